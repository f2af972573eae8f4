/*
 * Draws a bar of channel names in rows of five, marks one as selected and can fold to that one's
 * row. setTagsArray builds a button and a mark label for each channel it shows; m_btnArray and
 * m_lbArray share their index with the button's tag. A tap goes through selectNameButtonIndex and
 * then to the delegate. Sizes and offsets come from layoutRows, which works from the folded flag,
 * the selection and the button count, so a change to one of these has to be followed by a call to
 * it.
 */
#include "FirstTagView.h"

#include "store/TagModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

#include <algorithm>

using namespace kit::ui;

namespace {

const Color BarRed = Color::fromRGB(228, 44, 49);
const Color MarkPink = Color::fromRGB(247, 202, 204);
constexpr double RowsTop = 5;
// Neighbouring buttons overlap by this much, so that a tap between two names still lands.
constexpr double ButtonOverlap = 5;

size_t rowOf(size_t index) {
    return index / FirstTagView::TagsPerRow;
}

} // namespace

std::shared_ptr<FirstTagView> FirstTagView::initWithFrame(const Rect& frame) {
    auto bar = std::make_shared<FirstTagView>(frame);
    bar->build();
    return bar;
}

FirstTagView::FirstTagView(const Rect& frame) : View(frame) {}

// The caller's height is overridden: layoutRows sets the folded 40 points, since the bar starts
// folded.
void FirstTagView::build() {
    bool night = Utils::getNightModeStatus();
    ImagePtr nightPattern = night ? bundlePicture("night_nav_bg_7.png") : nullptr;
    setBackgroundColor(nightPattern ? Color::withPattern(nightPattern) : BarRed);
    m_scrollView = std::make_shared<ScrollView>(Rect{0, RowsTop, bounds().width(), RowHeight});
    m_scrollView->setBackgroundColor(Color::clear());
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setScrollEnabled(false);
    addSubview(m_scrollView);
    m_bottomLine = std::make_shared<View>();
    m_bottomLine->setBackgroundColor(night ? Color::grey(74) : Color::grey(204));
    addSubview(m_bottomLine);
    layoutRows();
}

void FirstTagView::setTagsArray(std::vector<std::shared_ptr<TagModel>> tags) {
    m_tagsArray = std::move(tags);
    for (const auto& subview : std::vector(m_scrollView->subviews())) {
        subview->removeFromSuperview();
    }
    m_btnArray.clear();
    m_lbArray.clear();
    // m_tagsArray keeps the full list and can be longer than the button arrays, so index checks go
    // by m_btnArray.
    size_t count = std::min(m_tagsArray.size(), MaxTags);
    for (size_t i = 0; i < count; ++i) {
        addNameButton(i, i + 1 == count);
    }
    m_selectedIndex = 0;
    for (size_t i = 0; i < count; ++i) {
        showMark(i, i == 0);
    }
    layoutRows();
}

void FirstTagView::addNameButton(size_t index, bool footprints) {
    // On a bar 320 points wide a step is 58: button 0 runs from 12.5 to 75.5 and button 1 starts
    // at 70.5, five points earlier.
    double step = (bounds().width() - 30) / double(TagsPerRow);
    Rect frame{15 + double(index % TagsPerRow) * step - ButtonOverlap / 2, double(rowOf(index)) * RowHeight,
               step + ButtonOverlap, RowHeight};
    // The selection mark: a rounded label under the name.
    auto mark = std::make_shared<Label>(frame.insetBy(ButtonOverlap / 2, 3));
    mark->setCornerRadius(3);
    mark->setClipsToBounds(true);
    // Goes in before its button, so that the button lies above it and shows its title over the
    // mark.
    m_scrollView->addSubview(mark);
    m_lbArray.push_back(mark);

    auto button = Button::make(ButtonType::Custom, frame);
    button->setTag(int64_t(index));
    button->titleLabel()->setFont(Font::system(15));
    button->setTitle(footprints ? std::string(FootprintsTitle) : m_tagsArray[index]->tagName);
    if (footprints) {
        button->setImage(bundlePicture("footer.png"));
    }
    std::weak_ptr<FirstTagView> weak = weakSelf<FirstTagView>();
    button->addTarget(ControlEvent::TouchUpInside, [weak, index](Control&) {
        auto bar = weak.lock();
        if (!bar) {
            return;
        }
        bar->selectNameButtonIndex(int64_t(index));
        if (auto delegate = bar->m_myDelegate.lock()) {
            delegate->didSelectNameButtonIndex(int64_t(index));
        }
    });
    m_scrollView->addSubview(button);
    m_btnArray.push_back(button);
}

void FirstTagView::selectNameButtonIndex(int64_t index) {
    if (index < 0 || size_t(index) >= m_btnArray.size()) {
        return;
    }
    // Clearing the old mark comes first: with the same index given twice, the other order would
    // leave it unmarked.
    showMark(size_t(m_selectedIndex), false);
    m_selectedIndex = index;
    showMark(size_t(index), true);
    layoutRows();
}

void FirstTagView::showMark(size_t index, bool marked) {
    if (index >= m_btnArray.size()) {
        return;
    }
    m_lbArray[index]->setBackgroundColor(marked ? MarkPink : Color::clear());
    m_btnArray[index]->setTitleColor(marked ? BarRed : Color::white());
    if (index + 1 == m_btnArray.size()) {
        m_btnArray[index]->setImage(bundlePicture(marked ? "footer_h.png" : "footer.png"));
    }
}

void FirstTagView::setFolded(bool folded) {
    m_folded = folded;
    layoutRows();
}

void FirstTagView::layoutRows() {
    double width = bounds().width();
    // Seven buttons give rowOf(6) + 1 = 2 rows. An empty bar counts as one row, as size() - 1
    // would wrap around.
    size_t rows = m_btnArray.empty() ? 1 : rowOf(m_btnArray.size() - 1) + 1;
    Rect bar = frame();
    bar.size.height = m_folded ? FoldedHeight : UnfoldedHeight;
    setFrame(bar);
    m_scrollView->setFrame({0, RowsTop, width, m_folded ? RowHeight : 2 * RowHeight});
    m_scrollView->setContentSize({width, double(rows) * RowHeight});
    // Folded with button 7 selected, the content moves up by one row, 30 points, and the second
    // row fills the window.
    double shownRow = m_folded ? double(rowOf(size_t(m_selectedIndex))) : 0;
    m_scrollView->setContentOffset({0, shownRow * RowHeight});
    m_bottomLine->setFrame({0, bar.size.height - 0.5, width, 0.5});
}
