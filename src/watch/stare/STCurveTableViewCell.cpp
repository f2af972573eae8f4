/*
 * Shows one goods item's price curve with text lines stacked below it, and acts as the curve
 * view's data source. setStareGoods() copies the points and asks for a redraw; the curve view then
 * reads that copy back through the index methods while it draws. The label positions and
 * heightForGoods() follow the same line step, so a change to one needs the same change in the
 * other.
 */
#include "STCurveTableViewCell.h"

#include "StareGoodsModel.h"

#include "widgets/Utils.h"

#include "kit/ui/Screen.h"

#include <cstdio>

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

namespace {

// The curve's top offset of 5, its height of 100 and 5 below it.
constexpr double CurveOnlyHeight = 110;
constexpr double WithLinesHeight = 115;
// Between the curve and its first line.
constexpr double LinesTop = 5;
// The note sits a little below the last line.
constexpr double NoteGap = 3;

} // namespace

STCurveTableViewCell::STCurveTableViewCell(kit::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

// build() hands out a shared pointer to the cell, which cannot exist while the constructor runs,
// so it is called once make_shared has returned.
std::shared_ptr<STCurveTableViewCell> STCurveTableViewCell::initWithStyle(kit::ui::TableViewCellStyle style,
                                                                          const std::string& reuseIdentifier) {
    auto cell = std::make_shared<STCurveTableViewCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

// Two curve lines and a note give 115 + 3 * 18 = 169. In the layout the lines start at 110 and 128
// and the note runs from 149 to 164, which leaves 5 below it.
double STCurveTableViewCell::heightForGoods(const StareGoodsModel& goods) {
    size_t lines = goods.curveWordArray.size() + (goods.stareText.empty() ? 0 : 1);
    return lines == 0 ? CurveOnlyHeight : WithLinesHeight + LineStep * double(lines);
}

void STCurveTableViewCell::build() {
    double s = kit::ui::Screen::current().applicationFrame().size.width;
    setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
    m_curveView = STCurveView::initWithFrame({10, 5, s - 20, CurveHeight});
    m_curveView->setBackgroundColor(Color::fromRGB(229, 212, 195));
    m_curveView->setRectangleLineColor(Color::gray());
    m_curveView->setLineColor(Color::fromRGB(0, 0, 255));
    m_curveView->setDataSource(std::weak_ptr<STCurveViewDataSource>(sharedSelf<STCurveTableViewCell>()));
    addSubview(m_curveView);
    Rect curve = m_curveView->frame();
    // The y of 0 is provisional: setStareGoods() moves the note below the last curve line.
    m_stareLabel = std::make_shared<kit::ui::Label>(Rect{curve.x(), 0, curve.width(), 15});
    m_stareLabel->setBackgroundColor(Color::clear());
    m_stareLabel->setFont(Font::system(13));
    m_stareLabel->setTextColor(Color::fromRGB(228, 138, 33));
    contentView()->addSubview(m_stareLabel);
    Color background = Utils::getNightModeStatus() ? Color::fromRGB(43, 43, 43) : Color::fromRGB(245, 244, 243);
    setBackgroundColor(background);
    contentView()->setBackgroundColor(background);
}

void STCurveTableViewCell::setStareGoods(std::shared_ptr<StareGoodsModel> goods) {
    m_stareGoods = std::move(goods);
    // Null goods leave no points, so the redraw requested next clears the old curve.
    m_pointValues = m_stareGoods ? m_stareGoods->curvePointArray : std::vector<StarePoint>{};
    m_curveView->reloadData();
    // The cell is reused, so the labels of the previous goods go first. The array must be emptied
    // too, because its size gives the row of the next label.
    for (const auto& label : m_wordsArray) {
        label->removeFromSuperview();
    }
    m_wordsArray.clear();
    if (!m_stareGoods) {
        m_stareLabel->setHidden(true);
        return;
    }
    Rect curve = m_curveView->frame();
    double top = curve.maxY() + LinesTop;
    for (const std::string& line : m_stareGoods->curveWordArray) {
        auto label = std::make_shared<kit::ui::Label>(
            Rect{curve.x(), top + LineStep * double(m_wordsArray.size()), curve.width(), 15});
        label->setBackgroundColor(Color::clear());
        label->setFont(Font::boldSystem(12));
        label->setTextColor(Color::fromRGB(148, 137, 128));
        label->setText(line);
        contentView()->addSubview(label);
        m_wordsArray.push_back(std::move(label));
    }
    bool hasNote = !m_stareGoods->stareText.empty();
    m_stareLabel->setHidden(!hasNote);
    if (hasNote) {
        Rect note = m_stareLabel->frame();
        // The size now equals the number of curve lines, so the note takes the row after them, or
        // the first row if there are none.
        m_stareLabel->setFrame(
            {note.x(), top + LineStep * double(m_wordsArray.size()) + NoteGap, note.width(), note.height()});
        m_stareLabel->setText(m_stareGoods->stareText);
    }
}

int64_t STCurveTableViewCell::numberOfValueItemCountInCurveView(STCurveView&) {
    return int64_t(m_pointValues.size());
}

std::optional<StarePoint> STCurveTableViewCell::curveViewValueAtIndex(STCurveView&, int64_t index) {
    // The index is checked here for the description and title methods as well, which pass on the
    // empty result.
    if (index < 0 || index >= int64_t(m_pointValues.size())) {
        return std::nullopt;
    }
    return m_pointValues[size_t(index)];
}

std::shared_ptr<kit::ui::View> STCurveTableViewCell::curveViewDescriptionViewAtIndex(STCurveView&, int64_t index) {
    auto point = curveViewValueAtIndex(*m_curveView, index);
    if (!point) {
        return nullptr;
    }
    char text[96];
    std::snprintf(text, sizeof text, "index=%lld\nvalue=%.2f", static_cast<long long>(index), point->pointValue);
    auto label = std::make_shared<kit::ui::Label>(Rect{0, 0, 60, 40});
    // No line limit, since the text holds a line break: index 3 at 12.5 reads "index=3" above
    // "value=12.50".
    label->setNumberOfLines(0);
    label->setFont(Font::system(10));
    label->setText(text);
    return label;
}

std::optional<std::string> STCurveTableViewCell::curveViewHorizontalTitleAtIndex(STCurveView&, int64_t index) {
    auto point = curveViewValueAtIndex(*m_curveView, index);
    // Titles go to the first and last points; the days between get none.
    if (!point || (index != 0 && index != int64_t(m_pointValues.size()) - 1)) {
        return std::nullopt;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", point->pointValue);
    return std::string(text);
}

kit::ui::TextAlignment STCurveTableViewCell::curveViewHorizontalTitleAlignmentAtIndex(STCurveView&, int64_t index) {
    // The last title is right-aligned; with a single point, index 0 is also the last and gets
    // Right.
    return index == int64_t(m_pointValues.size()) - 1 ? kit::ui::TextAlignment::Right : kit::ui::TextAlignment::Center;
}
