/*
 * Makes a fixed row of channel buttons once and refills them through setChannelArray whenever the
 * cell is used again. A tap goes from the button to didSelectChannel, which opens the goods list
 * of the button's channel.
 */
#include "SiftChannelCell.h"

#include "SiftChannelBtn.h"

#include "feeds/sift/SiftView.h"
#include "goods/NavUniPush.h"
#include "store/ChannelModel.h"
#include "store/FootprintsModel.h"
#include "widgets/UIImageView_SeperateLine.h"

#include "kit/ui/Screen.h"

using namespace kit::ui;

std::shared_ptr<SiftChannelCell> SiftChannelCell::make(std::string reuseIdentifier) {
    auto cell = std::make_shared<SiftChannelCell>(std::move(reuseIdentifier));
    cell->build();
    return cell;
}

SiftChannelCell::SiftChannelCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

void SiftChannelCell::build() {
    setBackgroundColor(Color::white());
    contentView()->setBackgroundColor(Color::white());
    setSelectionStyle(TableViewCellSelectionStyle::None);
    // Leaves 2 pt free at each side. With three buttons on a 320 pt screen each is 316 / 3, about
    // 105.3 wide, and they start at about 2, 107.3 and 212.7.
    double width = (Screen::current().applicationFrame().width() - 4) / double(ButtonCount);
    std::weak_ptr<SiftChannelCell> weak = weakSelf<SiftChannelCell>();
    for (size_t i = 0; i < ButtonCount; ++i) {
        double x = 2 + width * double(i);
        auto button = SiftChannelBtn::initWithFrame({x, 0, width, ButtonHeight});
        // The cell owns the buttons, so the block holds it weakly. The cast holds because the
        // block is added to no control but a SiftChannelBtn.
        button->addTarget(ControlEvent::TouchUpInside, [weak](Control& sender) {
            if (auto cell = weak.lock()) {
                cell->didSelectChannel(static_cast<const SiftChannelBtn&>(sender));
            }
        });
        // Lines stand between buttons only, so the first has none at its left.
        if (i > 0) {
            contentView()->addSubview(UIImageView_SeperateLine::briefSeperateLineWithFrame({x, 0, 0.5, 110}));
        }
        contentView()->addSubview(button);
        m_siftBtnArray.push_back(button);
    }
}

void SiftChannelCell::setChannelArray(Channels channels) {
    m_channelArray = std::move(channels);
    for (size_t i = 0; i < m_siftBtnArray.size(); ++i) {
        bool shows = i < m_channelArray.size();
        if (shows) {
            m_siftBtnArray[i]->setChannel(m_channelArray[i]);
        }
        // Set in both cases, so a button hidden in a short row comes back when the cell is reused.
        // With two channels the third button is hidden but keeps its former channel; channels
        // beyond the last button are not shown.
        m_siftBtnArray[i]->setHidden(!shows);
    }
}

void SiftChannelCell::didSelectChannel(const SiftChannelBtn& button) {
    // A button that was never given a channel holds null, which must not be dereferenced below.
    if (button.channel()) {
        NavUniPush::sharedUniPush()->gotoGoodsListWithFPModel(SiftView::channelFootprint(*button.channel()), "");
    }
}
