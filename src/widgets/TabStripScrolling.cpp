/*
 * Works out the offset that brings a tab's button into view and shows or hides the two edge arrows
 * to match. keepInView moves the strip and then calls updateArrows, which can also be called alone
 * after a scroll by hand. The arrow views are the only state kept between calls.
 */
#include "TabStripScrolling.h"

#include "BundlePicture.h"

using namespace kit::ui;

void TabStripScrolling::keepInView(View& strip, ScrollView& scrollView, const View* button, bool isLast,
                                   bool animated) {
    double w = scrollView.bounds().size.width;
    double c = scrollView.contentSize().width;
    if (scrollView.contentOffset().x + w > c + 10 || !button) {
        return;
    }
    double x = button->frame().minX();
    // The offset that puts the button's middle at the middle of the strip: with w 320, a button at
    // x 300 and 80 wide gives 300 + 40 - 160 = 180.
    double centred = x + button->frame().size.width / 2 - w / 2;
    double offset;
    // With c 600 the offsets in range run from 0 to 280, so the 180 above is used.
    if (centred > 0 && centred < c - w && !isLast) {
        offset = centred;
    } else if (x <= w) {
        offset = 0;
    } else {
        // Two points short of the right end, which is within the 5-point margin of updateArrows,
        // so the right arrow hides there.
        offset = c - w - 2;
    }
    scrollView.setContentOffset({offset, 0}, animated);
    updateArrows(strip, scrollView);
}

void TabStripScrolling::updateArrows(View& strip, ScrollView& scrollView) {
    double offset = scrollView.contentOffset().x;
    double w = scrollView.bounds().size.width;
    double c = scrollView.contentSize().width;
    bool showLeft = offset > 5;
    bool showRight = offset + w < c - 5;
    std::shared_ptr<ScrollView> scroll = std::static_pointer_cast<ScrollView>(scrollView.sharedSelf());
    if (showLeft && !m_leftImage) {
        m_leftImage = std::make_shared<ImageView>(bundlePicture("top_left.png"));
        m_leftImage->setBackgroundColor(Color::clear());
        m_leftImage->setFrame({{0, 0}, m_leftImage->bounds().size});
        // The arrow is a sibling of the scroll view, not its child, so it stays at the edge while
        // the tabs move beneath it.
        strip.insertSubviewAbove(m_leftImage, scroll);
    }
    if (showRight && !m_rightImage) {
        m_rightImage = std::make_shared<ImageView>(bundlePicture("top_right.png"));
        m_rightImage->setBackgroundColor(Color::clear());
        Size size = m_rightImage->bounds().size;
        m_rightImage->setFrame({scrollView.frame().maxX() - size.width, 0, size.width, size.height});
        strip.insertSubviewAbove(m_rightImage, scroll);
    }
    if (m_leftImage) {
        m_leftImage->setHidden(!showLeft);
    }
    if (m_rightImage) {
        m_rightImage->setHidden(!showRight);
    }
}

std::shared_ptr<kit::ui::ScrollView> TabStripScrolling::pagesWithFrame(const kit::ui::Rect& frame) {
    auto pages = std::make_shared<kit::ui::ScrollView>(frame);
    pages->setAutoresizingMask(kit::ui::Autoresizing::FlexibleHeight);
    pages->setPagingEnabled(true);
    pages->setShowsHorizontalScrollIndicator(false);
    pages->setShowsVerticalScrollIndicator(false);
    pages->setBounces(false);
    pages->setBackgroundColor(kit::ui::Color::fromRGB(242, 242, 242));
    pages->setAutoresizesSubviews(true);
    return pages;
}
