/*
 * Lays out a channel row and passes its touches to the host. make() places the title, the number
 * and the arrow, then puts two touch areas over them; setChannel fills the labels, and a tap hands
 * the cell itself to the delegate, which can read the channel from it. The row stores no fold
 * state: its arrow moves only when foldImageAction is called.
 */
#include "SiftHeadCell.h"

#include "SiftCell.h"

#include "store/ChannelModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

#include "kit/ui/Screen.h"

using namespace kit::ui;

std::shared_ptr<SiftHeadCell> SiftHeadCell::make() {
    auto cell = std::make_shared<SiftHeadCell>();
    cell->build();
    return cell;
}

SiftHeadCell::SiftHeadCell() : TableViewCell(TableViewCellStyle::Default, Identifier) {}

void SiftHeadCell::build() {
    double width = Screen::current().applicationFrame().width();
    double height = bounds().height();
    SiftCell::addTopLine(*this);
    Color text = Color::fromRGB(53, 53, 53);
    m_lbTitle = SiftCell::rowLabel({20, 0, width - 100, height}, text);
    contentView()->addSubview(m_lbTitle);
    m_lbNum = SiftCell::rowLabel({width - 100, 0, 68, height}, text);
    m_lbNum->setTextAlignment(TextAlignment::Right);
    contentView()->addSubview(m_lbNum);

    auto divider = std::make_shared<View>(Rect{width - 80, 6, 0.5, height - 12});
    divider->setBackgroundColor(Color::fromRGB(204, 204, 204));
    addSubview(divider);
    m_imgView = std::make_shared<ImageView>(bundlePicture(ArrowPicture));
    m_imgView->setCenter({width - 16, height / 2});
    contentView()->addSubview(m_imgView);

    std::weak_ptr<SiftHeadCell> weak = weakSelf<SiftHeadCell>();
    // The touch areas are added after the labels so that they lie above them and get the taps.
    // Their handlers hold the cell weakly because the cell owns the controls.
    m_titleArea = std::make_shared<Control>(m_lbTitle->frame());
    m_titleArea->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto cell = weak.lock()) {
            cell->selectAction();
        }
    });
    contentView()->addSubview(m_titleArea);
    // On a screen 320 wide this area covers 240 to 320, starting at the divider where the title
    // area ends. A tap on most of the number, which runs from 220 to 288, therefore folds.
    m_arrowArea = std::make_shared<Control>(Rect{width - 80, 0, 80, height});
    m_arrowArea->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto cell = weak.lock()) {
            cell->menuAction();
        }
    });
    contentView()->addSubview(m_arrowArea);

    setBackgroundColor(Color::white());
    contentView()->setBackgroundColor(Color::white());
}

// A null channel empties both labels, so a reused row does not go on showing its former channel.
void SiftHeadCell::setChannel(std::shared_ptr<ChannelModel> channel) {
    m_channel = std::move(channel);
    m_lbTitle->setText(m_channel ? m_channel->title : std::string());
    m_lbNum->setText(m_channel ? Utils::stringFromInteger(m_channel->valid_num) : std::string());
}

void SiftHeadCell::foldImageAction(bool unfolded) {
    std::weak_ptr<ImageView> arrow = m_imgView;
    View::animate(FoldDuration, [arrow, unfolded] {
        if (auto shown = arrow.lock()) {
            // The angle is set outright, not added to the present one, so repeating a call with
            // the same value leaves the arrow where it is.
            shown->setTransform(AffineTransform::rotation(unfolded ? UnfoldedAngle : 0));
        }
    });
}

void SiftHeadCell::selectAction() {
    if (auto host = delegate()) {
        host->selectedAction(*this);
    }
}

void SiftHeadCell::menuAction() {
    if (auto host = delegate()) {
        // The returned fold state is not used here; turning the arrow takes a separate call to
        // foldImageAction.
        host->foldActtion(*this);
    }
}
