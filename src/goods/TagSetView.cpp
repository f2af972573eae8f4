/*
 * Turns a list of tags into buttons and flows them over lines. Tags have to come first, because
 * the later width pass measures the buttons that exist by then, places them and sets the row's own
 * frame. Placement and height use the same margin and the same GoodsTagWrap rules, so the frame
 * agrees with what heightForTagWidths gives for equal widths.
 */
#include "TagSetView.h"

#include "GoodsTagWrap.h"

#include "store/TagModel.h"

using namespace kit::ui;

TagSetView::TagSetView() {
    setBackgroundColor(Color::clear());
}

void TagSetView::setTagArray(std::vector<std::shared_ptr<TagModel>> tags) {
    // Old buttons leave the view before the array drops them, or they would stay on screen among
    // the new ones.
    for (const auto& button : m_tagBtnArray) {
        button->removeFromSuperview();
    }
    m_tagBtnArray.clear();
    m_tagArray = std::move(tags);
    for (const auto& tag : m_tagArray) {
        auto button = GoodsCellTagButton::initWithTagModel(tag);
        // The muted look is taken over at creation, so setShoWeak has no effect on buttons already
        // made.
        button->setShoWeak(m_shoWeak);
        // The buttons belong to the row alone, so their action never outlives it.
        button->addTarget(ControlEvent::TouchUpInside,
                          [this](Control& sender) { selecTagButton(static_cast<GoodsCellTagButton&>(sender)); });
        addSubview(button);
        m_tagBtnArray.push_back(std::move(button));
    }
}

double TagSetView::marginForStyle(int64_t cellMode) {
    return cellMode == 2 ? 8 : 12;
}

void TagSetView::setWidth(double width, int64_t cellMode) {
    m_cellMode = cellMode;
    std::vector<double> widths;
    widths.reserve(m_tagBtnArray.size());
    for (const auto& button : m_tagBtnArray) {
        widths.push_back(button->bounds().width());
    }
    double margin = marginForStyle(cellMode);
    // The margin counts on the right too: at width 320, style 2 passes a limit of 312, the other
    // styles 308.
    auto places = GoodsTagWrap::layout(widths, margin, width - margin);
    for (std::size_t i = 0; i < places.size(); ++i) {
        Size size = m_tagBtnArray[i]->bounds().size;
        m_tagBtnArray[i]->setFrame({places[i].x, places[i].line * GoodsCellTagButton::Height, size.width, size.height});
    }
    setFrame({frame().x(), 0, width, heightForTagWidths(widths, width, cellMode)});
}

double TagSetView::heightForTagWidths(std::span<const double> widths, double width, int64_t cellMode) {
    if (widths.empty()) {
        return 0;
    }
    double margin = marginForStyle(cellMode);
    return GoodsTagWrap::wraps(widths, margin, width - margin) * GoodsCellTagButton::Height + BottomSpace;
}

void TagSetView::selecTagButton(const GoodsCellTagButton& button) {
    if (m_selectTag && button.tagModel()) {
        m_selectTag(button.tagModel());
    }
}
