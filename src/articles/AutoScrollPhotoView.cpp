/*
 * Builds a scrolling banner from a list of addresses and keeps its place through swipes, timer
 * steps and taps. setDataSource does the whole build in a fixed order: the old parts go, the lists
 * are filled and wrapped, then the pages, bars and page control are made and the timer starts.
 * During scrolling, scrollViewDidScroll turns the offset into m_curPage, which recoverColor and
 * imageClicked read, and passes it to the page control, from which the timer takes its next page.
 */
#include "AutoScrollPhotoView.h"

#include "BundlePicture.h"
#include "UIImageView_WebCache.h"
#include "Utils.h"

#include "kit/base/AppContext.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/Screen.h"

#include <algorithm>
#include <cmath>

using kit::ui::Color;
using kit::ui::Rect;

AutoScrollPhotoView::AutoScrollPhotoView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::clear());
    setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
}

// The repeating task holds only a weak pointer, so it would not keep the view alive, but without
// the cancel it would go on firing for nothing.
AutoScrollPhotoView::~AutoScrollPhotoView() {
    if (m_timer) {
        kit::AppContext::current().loop().cancel(*m_timer);
    }
}

void AutoScrollPhotoView::setDataSource(std::vector<std::string> addresses) {
    // A new list replaces the banner built for the last one, its advancing included.
    removeBanner();
    m_dataSource = std::move(addresses);
    m_curPage = 0;
    initImageArray();
    if (m_dataSource.size() >= 2) {
        handleImages();
    }
    getPhotoView();
    layOutBars();
    recoverColor();
    buildPageControl();
    std::weak_ptr<AutoScrollPhotoView> weak = weakSelf<AutoScrollPhotoView>();
    m_timer = kit::AppContext::current().loop().scheduleRepeating(AdvanceSeconds, [weak] {
        if (auto banner = weak.lock()) {
            banner->changeImage();
        }
    });
    // Added last, so that it lies over the pages and the bars.
    if (Utils::getNightModeStatus()) {
        m_nightOverlay = Utils::nightModeImageViewWithFrame({0, 0, bounds().width() + 1, bounds().height()});
        addSubview(m_nightOverlay);
    }
}

// Has to run while m_labelArray still holds the old bars: initImageArray empties that list, and
// bars not taken off by then would stay in the view. Before the first banner the pointers are null
// and the list is empty, so nothing happens.
void AutoScrollPhotoView::removeBanner() {
    if (m_timer) {
        kit::AppContext::current().loop().cancel(*m_timer);
        m_timer.reset();
    }
    for (const auto& bar : m_labelArray) {
        bar->removeFromSuperview();
    }
    for (const auto& part : {std::shared_ptr<View>(m_scroll), m_nightOverlay}) {
        if (part) {
            part->removeFromSuperview();
        }
    }
    m_scroll.reset();
    m_nightOverlay.reset();
}

void AutoScrollPhotoView::initImageArray() {
    m_imagesArray.clear();
    m_labelArray.clear();
    for (const std::string& address : m_dataSource) {
        m_imagesArray.push_back(address);
        auto bar = std::make_shared<kit::ui::Label>();
        bar->setBackgroundColor(Color::white());
        m_labelArray.push_back(bar);
    }
}

// Turns A, B, C into C, A, B, C, A. The first insert moves A to index 1, which is why the second
// copy is taken from there. The bar list is wrapped the same way, but it copies pointers, so both
// ends share their bars with the real entries.
void AutoScrollPhotoView::handleImages() {
    m_imagesArray.insert(m_imagesArray.begin(), m_imagesArray.back());
    m_imagesArray.push_back(m_imagesArray[1]);
    m_labelArray.insert(m_labelArray.begin(), m_labelArray.back());
    m_labelArray.push_back(m_labelArray[1]);
}

void AutoScrollPhotoView::getPhotoView() {
    Rect f = frame();
    m_scroll = std::make_shared<kit::ui::ScrollView>(f);
    m_scroll->setBackgroundColor(Color::white());
    m_scroll->setContentSize({f.width() * double(m_imagesArray.size()), f.height()});
    m_scroll->setShowsHorizontalScrollIndicator(false);
    m_scroll->setPagingEnabled(true);
    m_scroll->setDelegate(weakSelf<AutoScrollPhotoView>());
    addSubview(m_scroll);
    // With the copies in place the first real picture lies one page in; a single picture has no
    // copy before it and starts at 0.
    m_scroll->setContentOffset({m_dataSource.size() < 2 ? 0 : bounds().width(), 0});
    // The banner owns the pages and they own these handlers, so a strong pointer here would close
    // a cycle.
    std::weak_ptr<AutoScrollPhotoView> weak = weakSelf<AutoScrollPhotoView>();
    for (size_t i = 0; i < m_imagesArray.size(); ++i) {
        auto picture = std::make_shared<kit::ui::ImageView>(
            Rect{f.x() + double(i) * f.width(), f.y(), f.width(), f.height() + 0.5});
        UIImageView_WebCache::setImageWithURL(picture, m_imagesArray[i], bundlePicture(Placeholder));
        picture->setBackgroundColor(Color::fromRGB(242, 242, 242));
        picture->setUserInteractionEnabled(true);
        picture->addGestureRecognizer(
            std::make_shared<kit::ui::TapGestureRecognizer>([weak](kit::ui::GestureRecognizer&) {
                if (auto banner = weak.lock()) {
                    banner->imageClicked();
                }
            }));
        m_scroll->addSubview(picture);
    }
}

void AutoScrollPhotoView::layOutBars() {
    double screenWidth = kit::ui::Screen::current().applicationFrame().width();
    double count = double(m_dataSource.size());
    // Only the first n entries are placed. After the wrap, C, A, B are still three different bars,
    // and a bar's place follows its index, not the picture it was made for. On a 320-point screen
    // three bars start at 130, 150 and 170.
    for (size_t i = 0; i < m_dataSource.size(); ++i) {
        m_labelArray[i]->setFrame({(screenWidth - count * 20) * 0.5 + double(i) * 20, frame().height() - 8, 15, 2});
        addSubview(m_labelArray[i]);
    }
}

void AutoScrollPhotoView::buildPageControl() {
    double screenWidth = kit::ui::Screen::current().applicationFrame().width();
    m_pageControl = std::make_shared<kit::ui::PageControl>(Rect{30, frame().height() - 30, screenWidth - 60, 20});
    m_pageControl->setNumberOfPages(int(m_dataSource.size()));
    m_pageControl->setPageIndicatorTintColor(Color::black());
    m_pageControl->setCurrentPageIndicatorTintColor(Color::fromRGB(255, 0, 0));
    std::weak_ptr<AutoScrollPhotoView> weak = weakSelf<AutoScrollPhotoView>();
    m_pageControl->addTarget(kit::ui::ControlEvent::ValueChanged, [weak](kit::ui::Control&) {
        if (auto banner = weak.lock()) {
            banner->changePage();
        }
    });
}

// Picture k lies at offset (k + 1) × w: the page is k from half a page before it to half a page
// after it, the copy of the first picture at the end giving n.
void AutoScrollPhotoView::scrollViewDidScroll(kit::ui::ScrollView& scrollView) {
    double w = scrollView.bounds().width();
    if (w <= 0) {
        return;
    }
    double x = scrollView.contentOffset().x;
    // With w = 320, x = 479 gives 0.997 and so page 0, while x = 480 gives exactly 1. At x = 0, on
    // the copy of the last picture, the result is -0.5, which truncates to 0 until the jump to the
    // real picture.
    m_curPage = int64_t(std::trunc((x - w - std::trunc(w * 0.5)) / w + 1));
    if (m_pageControl) {
        m_pageControl->setCurrentPage(int(m_curPage));
    }
    recoverColor();
}

void AutoScrollPhotoView::scrollViewDidEndDecelerating(kit::ui::ScrollView& scrollView) {
    double w = scrollView.bounds().width();
    double entries = double(m_imagesArray.size());
    // With three pictures there are five pages of, say, 320 points: resting at 1280 jumps to 320,
    // and resting at 0 jumps to 960. The jump is not animated, and both pages show the same
    // picture.
    if (scrollView.contentOffset().x >= w * (entries - 1)) {
        scrollView.setContentOffset({w, 0});
    }
    if (scrollView.contentOffset().x <= 0) {
        scrollView.setContentOffset({w * (entries - 2), 0});
    }
}

void AutoScrollPhotoView::changeImage() {
    if (!m_pageControl || !m_scroll) {
        return;
    }
    m_curPage = m_pageControl->currentPage() + 1;
    // The remainder takes the last page back to 0 (2 + 1 = 3, and 3 % 3 = 0); an empty list must
    // skip it, as it would divide by zero.
    if (!m_dataSource.empty()) {
        m_curPage %= int64_t(m_dataSource.size());
    }
    m_pageControl->setCurrentPage(int(m_curPage));
    double width = bounds().width();
    m_scroll->scrollRectToVisible({(width - 1) * double(m_curPage + 1), 0, width, bounds().height()}, true);
    recoverColor();
}

void AutoScrollPhotoView::changePage() {
    if (!m_pageControl || !m_scroll) {
        return;
    }
    // One page is added to pass the copy at the front.
    m_scroll->setContentOffset({double(m_pageControl->currentPage() + 1) * m_scroll->bounds().width(), 0}, true);
}

void AutoScrollPhotoView::imageClicked() {
    if (!m_clickBlock || m_dataSource.empty()) {
        return;
    }
    // m_curPage can equal n at the trailing copy, so it is clamped into the list. The empty check
    // above matters here too: clamp needs an upper bound that is not below 0.
    m_clickBlock(std::clamp<int64_t>(m_curPage, 0, int64_t(m_dataSource.size()) - 1));
}

void AutoScrollPhotoView::recoverColor() {
    for (const auto& bar : m_labelArray) {
        bar->setBackgroundColor(Color::white());
    }
    // Entry n is the same bar as entry 0, so reaching the copy of the first picture already lights
    // the first bar.
    if (m_curPage >= 0 && size_t(m_curPage) < m_labelArray.size()) {
        m_labelArray[size_t(m_curPage)]->setBackgroundColor(Color::fromRGB(255, 0, 0));
    }
}
