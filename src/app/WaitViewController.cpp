/*
 * Builds a paged scroll view of full-width pictures with page dots, and leaves the navigation
 * stack once the user drags beyond the last picture. Views are created once on load, while every
 * size-dependent frame is set in layoutPages, which runs again when the view's size changes. The
 * end of a scroll, with or without deceleration, leads to one handler that updates the dots and
 * decides whether to leave.
 */
#include "WaitViewController.h"

#include "BundlePicture.h"
#include "UIImage_Util.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

#include <string>

void WaitViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    const bool system7 = kit::ui::Screen::current().systemVersionNumber() >= 7;
    if (system7) {
        setAutomaticallyAdjustsScrollViewInsets(false);
    }
    kit::ui::Rect bounds = view()->bounds();
    m_scroll = std::make_shared<kit::ui::ScrollView>(bounds);
    m_scroll->setBackgroundColor(kit::ui::Color::fromRGB(228, 44, 49));
    m_scroll->setDelegate(weakSelf<WaitViewController>());
    m_scroll->setShowsHorizontalScrollIndicator(false);
    m_scroll->setShowsVerticalScrollIndicator(false);
    m_scroll->setPagingEnabled(true);
    m_scroll->setBounces(false);
    const bool shortScreen = kit::ui::Screen::current().bounds().size.height == 480;
    for (int i = 0; i < PageCount; ++i) {
        kit::ui::ImagePtr picture = bundlePicture("move_" + std::to_string(i) + ".png");
        // The cut height is halved to get the page height in points: 960 gives 480, 940 gives 470.
        // It stays 0 if no picture is cut, and layoutPages then uses the view's height.
        if (shortScreen && picture) {
            // The pictures are drawn for taller screens: a 3.5-inch screen shows their middle.
            kit::ui::Rect cut = system7 ? kit::ui::Rect{0, 70, 640, 960} : kit::ui::Rect{0, 80, 640, 940};
            picture = UIImage_Util::imageFromRect(*picture, cut);
            m_cutHeight = cut.size.height / 2;
        }
        auto page = std::make_shared<kit::ui::ImageView>(kit::ui::Rect{});
        page->setImage(picture);
        page->setBackgroundColor(kit::ui::Color::clear());
        m_scroll->addSubview(page);
        m_pages.push_back(page);
    }
    view()->addSubview(m_scroll);
    m_pageControl = std::make_shared<kit::ui::PageControl>(kit::ui::Rect{});
    m_pageControl->setNumberOfPages(PageCount);
    m_pageControl->setCurrentPage(0);
    view()->addSubview(m_pageControl);
    // Has to come last, since it sets frames on the scroll view, the pages and the dots created
    // above.
    layoutPages();
}

void WaitViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    layoutPages();
}

void WaitViewController::layoutPages() {
    // The view is made at the application frame's size and the stack gives it the window's later.
    const kit::ui::Rect bounds = view()->bounds();
    // An unchanged size must stop here: going on would snap the offset back to a page edge, even
    // in the middle of a swipe.
    if (bounds.size == m_laidOutSize) {
        return;
    }
    m_laidOutSize = bounds.size;
    const double width = bounds.size.width;
    const double height = bounds.size.height;
    const double oldWidth = m_scroll->bounds().size.width;
    // The page is worked out from the old width, so this must precede setFrame. Adding 0.5 rounds
    // to the nearest page: offset 641 at width 320 gives 2.5, cut to 2, and the new offset becomes
    // twice the new width.
    const int page = oldWidth > 0 ? static_cast<int>(m_scroll->contentOffset().x / oldWidth + 0.5) : 0;
    m_scroll->setFrame(bounds);
    for (size_t i = 0; i < m_pages.size(); ++i) {
        m_pages[i]->setFrame({static_cast<double>(i) * width, 0, width, m_cutHeight > 0 ? m_cutHeight : height});
    }
    // One point wider than the pages, so that a swipe can go past the last one.
    m_scroll->setContentSize({PageCount * width + 1, height});
    m_scroll->setContentOffset({page * width, 0});
    m_pageControl->setFrame({0, height - 50, width, 20});
}

void WaitViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(true, false);
    }
}

void WaitViewController::scrollViewDidEndDecelerating(kit::ui::ScrollView& scrollView) {
    const double width = scrollView.bounds().size.width;
    const double x = scrollView.contentOffset().x;
    m_pageControl->setCurrentPage(static_cast<int>(x / width));
    // At width 320 the last page rests at 640 and the content is 961 wide, so the offset can reach
    // 641. Only that extra point passes this test; 2 is the last page's index and has to follow
    // PageCount.
    if (x > 2 * width) {
        swipeAction();
    }
}

void WaitViewController::scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate) {
    if (!willDecelerate) {
        scrollViewDidEndDecelerating(scrollView);
    }
}

void WaitViewController::swipeAction() {
    if (auto nav = navigationController()) {
        // Once this screen is off the top, a repeated call does nothing instead of popping the
        // screen below it.
        if (nav->topViewController().get() == this) {
            nav->popViewController(false);
        }
    }
}
