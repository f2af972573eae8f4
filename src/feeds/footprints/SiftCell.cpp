/*
 * Builds a row with a title at the left and a right-aligned number, both filled by setSubChannel.
 * Cells must come from make: the constructor adds no labels, and setSubChannel writes to them
 * without a check.
 */
#include "SiftCell.h"

#include "store/SubChannelModel.h"
#include "widgets/UILabel_Utils.h"
#include "widgets/Utils.h"

#include "kit/ui/Screen.h"

using namespace kit::ui;

namespace {

const Color SeparatorGrey = Color::fromRGB(204, 204, 204);

} // namespace

std::shared_ptr<SiftCell> SiftCell::make() {
    auto cell = std::make_shared<SiftCell>();
    cell->build();
    return cell;
}

SiftCell::SiftCell() : TableViewCell(TableViewCellStyle::Default, Identifier) {}

void SiftCell::addTopLine(TableViewCell& cell) {
    // Takes its width from the screen, so it does not depend on the size the cell has when the
    // line is added.
    auto line = std::make_shared<View>(Rect{0, 0, Screen::current().applicationFrame().width(), 0.5});
    line->setBackgroundColor(SeparatorGrey);
    cell.addSubview(line);
}

std::shared_ptr<Label> SiftCell::rowLabel(const Rect& frame, const Color& color) {
    auto label = UILabel_Utils::defLabelWithFrame(frame, Font::system(14));
    label->setTextColor(color);
    return label;
}

void SiftCell::build() {
    double width = Screen::current().applicationFrame().width();
    double height = bounds().height();
    addTopLine(*this);
    Color text = Color::fromRGB(136, 136, 136);
    // On a screen 320 wide the title runs from 44 to 214 and the number from 220 to 288, which
    // leaves 6 pt between them and 32 pt at the right.
    m_lbTitle = rowLabel({44, 0, width - 150, height}, text);
    contentView()->addSubview(m_lbTitle);
    m_lbNum = rowLabel({width - 100, 0, 68, height}, text);
    m_lbNum->setTextAlignment(TextAlignment::Right);
    contentView()->addSubview(m_lbNum);
    Color ground = Color::fromRGB(247, 246, 246);
    setBackgroundColor(ground);
    contentView()->setBackgroundColor(ground);
}

void SiftCell::setSubChannel(std::shared_ptr<SubChannelModel> subChannel) {
    m_subChannel = std::move(subChannel);
    // A null sub-channel empties both labels, so a reused row keeps no text from its last use.
    m_lbTitle->setText(m_subChannel ? m_subChannel->title : std::string());
    m_lbNum->setText(m_subChannel ? Utils::stringFromInteger(m_subChannel->valid_num) : std::string());
}
