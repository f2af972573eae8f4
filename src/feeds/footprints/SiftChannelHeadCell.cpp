/*
 * Builds the fixed heading row above the channel rows. make() creates the cell and then lays it
 * out a single time, taking the width from the screen and the height from the cell's own bounds at
 * that moment. No subview is kept in a field, so the row has nothing to update later.
 */
#include "SiftChannelHeadCell.h"

#include "SiftCell.h"

#include "widgets/BundlePicture.h"

#include "kit/ui/Button.h"
#include "kit/ui/Screen.h"

using namespace kit::ui;

std::shared_ptr<SiftChannelHeadCell> SiftChannelHeadCell::make() {
    auto cell = std::make_shared<SiftChannelHeadCell>();
    cell->build();
    return cell;
}

SiftChannelHeadCell::SiftChannelHeadCell() : TableViewCell(TableViewCellStyle::Default, Identifier) {}

void SiftChannelHeadCell::build() {
    double width = Screen::current().applicationFrame().width();
    double height = bounds().height();
    Color text = Color::fromRGB(85, 85, 85);
    SiftCell::addTopLine(*this);
    // A heading, not a control: the button only lays its picture beside its title.
    auto heading = Button::make(ButtonType::Custom, {10, 0.5, 60, height});
    heading->setImage(bundlePicture("sift_head_channel.png"), ControlState::Normal);
    heading->setTitle(Title, ControlState::Normal);
    heading->setTitleColor(text, ControlState::Normal);
    heading->titleLabel()->setFont(Font::system(15));
    contentView()->addSubview(heading);

    // The label ends 20 points short of the right edge: on a screen 320 wide it runs from 240 to
    // 300, with its text set against the right end.
    auto onSale = std::make_shared<Label>(Rect{width - 80, 0, 60, height});
    onSale->setBackgroundColor(Color::clear());
    onSale->setTextAlignment(TextAlignment::Right);
    onSale->setFont(Font::system(15));
    onSale->setTextColor(text);
    onSale->setText(OnSaleTitle);
    contentView()->addSubview(onSale);

    Color ground = Color::fromRGB(242, 242, 242);
    setBackgroundColor(ground);
    contentView()->setBackgroundColor(ground);
}
