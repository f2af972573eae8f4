/*
 * Shows a list of any length with just three pages. setCurIndex settles the current index,
 * imgListFromIndex picks its neighbours, and setAllImgVContentFromImage loads the three pictures
 * into the fixed pages. The pages themselves never change places: after a move the pictures change
 * and the middle page comes back into view. Only that middle page zooms, with this view as its
 * delegate.
 */
#include "MRImgShowView.h"

#include "widgets/UIImageView_WebCache.h"

#include "kit/net/ImageLoader.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Screen.h"

#include <cmath>

using namespace kit::ui;

namespace {

// In page order from left to right; the position in this array is also the index into m_pages and
// m_loads.
constexpr const char* PageKeys[] = {"imgLeft", "imgCenter", "imgRight"};
// The pages leave the height of the status and navigation bars.
constexpr double BarsHeight = 64;

} // namespace

// The order matters: the pages must exist before pictures are loaded into them, and the list must
// be set before the index, which is checked against its length.
std::shared_ptr<MRImgShowView> MRImgShowView::initWithFrame(const Rect& frame, std::vector<std::string> sourceData,
                                                            int64_t index, std::string desc) {
    auto view = std::make_shared<MRImgShowView>(frame);
    view->m_desc = std::move(desc);
    view->initScrollView();
    view->setImgSource(std::move(sourceData));
    view->setCurIndex(index);
    return view;
}

MRImgShowView::MRImgShowView(const Rect& frame) : ScrollView(frame) {}

MRImgShowView::~MRImgShowView() {
    // Loads still running are stopped so that they do not go on after the view is gone.
    for (auto& load : m_loads) {
        if (load) {
            load->cancel();
        }
    }
}

void MRImgShowView::initScrollView() {
    setDelegate(weakSelf<MRImgShowView>());
    setScrollEnabled(false);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setPagingEnabled(true);
    setBackgroundColor(Color::clear());
    initImgViewDic();
}

void MRImgShowView::initImgViewDic() {
    for (int position = 0; position < 3; ++position) {
        auto imgView = creatImageView();
        m_imgViewDic[PageKeys[position]] = imgView;
        m_pages.push_back(scrollViewWithPosition(position, imgView));
    }
    // initScrollCenter uses this page, so it has to be set first.
    m_scrCenter = m_pages[1];
    initScrollCenter();
    // The view owns the recognizer, so a strong reference in its callback would keep both alive
    // for good.
    auto weak = weakSelf<MRImgShowView>();
    m_doubleTap = std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto view = weak.lock()) {
            view->doubleTapClick();
        }
    });
    m_doubleTap->setNumberOfTapsRequired(2);
    addGestureRecognizer(m_doubleTap);
    for (const auto& page : m_pages) {
        addSubview(page);
    }
}

std::shared_ptr<ImageView> MRImgShowView::creatImageView() const {
    auto imgView = std::make_shared<ImageView>(Rect{0, 0, frame().width(), frame().height() - BarsHeight});
    imgView->setContentMode(ContentMode::ScaleAspectFit);
    return imgView;
}

std::shared_ptr<ScrollView> MRImgShowView::scrollViewWithPosition(int position,
                                                                  const std::shared_ptr<ImageView>& imgView) {
    double w = frame().width();
    auto page = std::make_shared<ScrollView>(Rect{position * w, 0, w, frame().height() - BarsHeight});
    page->setBackgroundColor(Color::clear());
    page->setShowsHorizontalScrollIndicator(false);
    page->setShowsVerticalScrollIndicator(false);
    page->addSubview(imgView);
    return page;
}

// The outer pages get no zoom range and no delegate; they are out of view at rest.
void MRImgShowView::initScrollCenter() {
    m_scrCenter->setMinimumZoomScale(MinimumZoom);
    m_scrCenter->setMaximumZoomScale(MaximumZoom);
    m_scrCenter->setDelegate(weakSelf<MRImgShowView>());
}

// Three pages lie side by side and the second is in view: at width 320 the content is 960 wide and
// the offset 320.
void MRImgShowView::setConSize() {
    double w = frame().width();
    setContentSize({3 * w, frame().height()});
    setContentOffset({w, 0});
}

void MRImgShowView::setImgSource(std::vector<std::string> source) {
    // An unchanged list is skipped, but a first empty list equals the initial empty one, so the
    // content width also tells whether the pages have been laid out. The index and the pictures
    // are not touched here; setCurIndex has to follow.
    if (source == m_imgSource && !m_pages.empty() && contentSize().width > 0) {
        return;
    }
    m_imgSource = std::move(source);
    setConSize();
}

// Wraps by one step at either end: with 5 pictures -1 becomes 4 and 5 becomes 0, while 7 leaves
// the index as it is. The three pictures are loaded again in each case unless the list is empty.
void MRImgShowView::setCurIndex(int64_t index) {
    auto count = static_cast<int64_t>(m_imgSource.size());
    if (index >= 0 && index < count) {
        m_curIndex = index;
    } else if (index == -1) {
        m_curIndex = count - 1;
    } else if (index == count) {
        m_curIndex = 0;
    }
    if (count == 0) {
        return;
    }
    setAllImgVContentFromImage(imgListFromIndex(m_imgSource, m_curIndex));
}

std::array<std::string, 3> MRImgShowView::imgListFromIndex(const std::vector<std::string>& source, int64_t index) {
    auto count = static_cast<int64_t>(source.size());
    if (count == 0 || index < 0 || index >= count) {
        return {};
    }
    auto at = [&](int64_t i) {
        // Adding count first keeps the left operand from being negative: with 5 pictures, -1
        // becomes 4 % 5 = 4 and 5 becomes 10 % 5 = 0. With a single picture all three pages show
        // it.
        return source[static_cast<size_t>((i + count) % count)];
    };
    return {at(index - 1), at(index), at(index + 1)};
}

// Each page shows its own picture of the triple, so the middle one is the current picture.
void MRImgShowView::setAllImgVContentFromImage(const std::array<std::string, 3>& pictures) {
    for (size_t position = 0; position < 3; ++position) {
        // The page's earlier load is stopped first, or its picture could arrive after the new one
        // and replace it.
        if (m_loads[position]) {
            m_loads[position]->cancel();
        }
        m_loads[position] =
            UIImageView_WebCache::setImageWithURL(imgView(PageKeys[position]), pictures[position], nullptr);
    }
}

std::shared_ptr<ImageView> MRImgShowView::imgView(const std::string& key) const {
    auto found = m_imgViewDic.find(key);
    return found == m_imgViewDic.end() ? nullptr : found->second;
}

// Without this a single tap of the owner would fire on the first tap of a double tap.
void MRImgShowView::requireDoubleGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (recognizer && m_doubleTap) {
        recognizer->requireGestureRecognizerToFail(m_doubleTap);
    }
}

std::shared_ptr<Label> MRImgShowView::createLabel() const {
    auto label = std::make_shared<Label>(Rect{20, 150, Screen::current().applicationFrame().width() - 40, 40});
    label->setFont(Font::system(12));
    label->setNumberOfLines(0);
    label->setBackgroundColor(Color::fromRGB(255, 128, 0));
    if (!m_desc.empty()) {
        label->setText(m_desc);
    }
    return label;
}

void MRImgShowView::doubleTapClick() {
    // Any zoom above the minimum, also one reached by pinching, goes back to it; only an unzoomed
    // page goes to the maximum.
    m_scrCenter->setZoomScale(m_scrCenter->zoomScale() > MinimumZoom ? MinimumZoom : MaximumZoom, true);
}

// Returns the picture for the middle page only; null means that nothing is zoomed.
std::shared_ptr<View> MRImgShowView::viewForZooming(ScrollView& scrollView) {
    return &scrollView == m_scrCenter.get() ? imgView("imgCenter") : nullptr;
}

void MRImgShowView::scrollViewDidEndDecelerating(ScrollView& scrollView) {
    // This view is the delegate of the middle page as well, whose own scrolling must not change
    // the picture.
    if (&scrollView != this) {
        return;
    }
    double w = frame().width();
    // Turns the resting offset into a step: at width 320, offset 640 gives 1, 320 gives 0 and 0
    // gives -1. An offset between two pages, such as 500, is cut towards 0 and counts as no move.
    auto step = static_cast<int64_t>(std::trunc(contentOffset().x / w - 1));
    setCurIndex(m_curIndex + step);
    // The new picture now sits in the middle page, so the view jumps back there without animation,
    // and the zoom of the former picture is dropped.
    setContentOffset({w, 0});
    m_scrCenter->setZoomScale(MinimumZoom, false);
}
