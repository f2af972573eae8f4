/*
 * Builds a three-column table row once, in the constructor, and afterwards changes only its
 * contents, so a cell can serve one row after another. createUI makes the labels and lines without
 * frames, layoutSubviews places them from the content view's current size, and setIndex switches
 * between the head look and the figure look. The two strings are set apart from the index.
 */
#include "StatisticsCell.h"

#include "ActivityStyle.h"
#include "BundlePicture.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

using kit::ui::Rect;

namespace {

constexpr double LineWidth = 0.5;
// The wide phone shares the row in thirds.
constexpr double ThirdsWidth = 414;

kit::ui::Color headTint() {
    return kit::ui::Color::fromRGB(251, 251, 251);
}

std::shared_ptr<kit::ui::View> frameLine() {
    auto made = std::make_shared<kit::ui::View>();
    made->setBackgroundColor(activity_style::frameGrey());
    return made;
}

} // namespace

StatisticsCell::StatisticsCell(kit::ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {
    contentView()->setBackgroundColor(kit::ui::Color::clear());
    setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
    createUI();
}

void StatisticsCell::createUI() {
    m_leftLabel = activity_style::label({}, "", kit::ui::Font::system(14), activity_style::lightText());
    m_leftLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    // The title column keeps this tint in every row; setIndex recolours only the other two
    // columns.
    m_leftLabel->setBackgroundColor(headTint());
    m_firstLine = frameLine();
    m_centerLabel = activity_style::label({}, "", kit::ui::Font::boldSystem(14), activity_style::darkText());
    m_centerLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    m_secondLine = frameLine();
    m_rightLabel = activity_style::label({}, "", kit::ui::Font::system(14), activity_style::lightText());
    m_topLine = frameLine();
    // Made here but not added to the row: setIndex puts it in or takes it out.
    m_devImage = std::make_shared<kit::ui::ImageView>(bundlePicture("activity_dev.png"));
    // The list type is spelled out because labels and plain views are different pointer types,
    // from which no common element type could be deduced.
    for (const std::shared_ptr<kit::ui::View>& part : std::initializer_list<std::shared_ptr<kit::ui::View>>{
             m_leftLabel, m_firstLine, m_centerLabel, m_secondLine, m_rightLabel, m_topLine}) {
        contentView()->addSubview(part);
    }
}

void StatisticsCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    Rect area = contentView()->bounds();
    double width = area.size.width;
    // A row 40 high gives columns of 39 that run from 0.5 to 39.5, which leaves the upper half
    // point to the top line.
    double height = area.size.height - 1;
    // The screen's width decides the split, while the columns themselves are measured from the
    // cell's width.
    bool thirds = kit::ui::Screen::current().bounds().size.width == ThirdsWidth;
    double leftWidth = thirds ? width / 3 : width * 0.4;
    // At a width of 375 the columns are 150, 112.5 and 112.5. Each part starts where the one
    // before it ends, so the centre column begins at 150.5, after the first line.
    double sideWidth = thirds ? width / 3 : width * 0.3;
    m_leftLabel->setFrame({0, 0.5, leftWidth, height});
    m_firstLine->setFrame({leftWidth, 0.5, LineWidth, height});
    m_centerLabel->setFrame({m_firstLine->frame().maxX(), 0.5, sideWidth, height});
    m_secondLine->setFrame({m_centerLabel->frame().maxX(), 0.5, LineWidth, height});
    m_rightLabel->setFrame({m_secondLine->frame().maxX(), 0.5, sideWidth, height});
    m_topLine->setFrame({0, 0, width, LineWidth});
    // Measured from the second line, so the picture follows the right column under either split.
    // In a row 40 high it sits at y = 14.
    m_devImage->setFrame({m_secondLine->frame().maxX() + 44, (area.size.height - 12) / 2, 35, 12});
}

// A reused cell takes the look of its new row.
void StatisticsCell::setIndex(int64_t index) {
    m_index = index;
    bool head = index == 0;
    kit::ui::Color tint = head ? headTint() : kit::ui::Color::white();
    m_centerLabel->setBackgroundColor(tint);
    m_rightLabel->setBackgroundColor(tint);
    // This label is not centred like the other two; the leading spaces move its text in from the
    // column's edge.
    m_rightLabel->setText(head ? "   冠军" : "      _");
    if (head) {
        contentView()->addSubview(m_devImage);
    } else {
        // A cell that last served as the head row would otherwise carry the picture into a figure
        // row.
        m_devImage->removeFromSuperview();
    }
}

void StatisticsCell::setLeftString(const std::string& text) {
    m_leftString = text;
    m_leftLabel->setText(text);
}

void StatisticsCell::setCenterString(const std::string& text) {
    m_centerString = text;
    m_centerLabel->setText(text);
}
