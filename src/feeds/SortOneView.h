#pragma once
// One tile of the category page: a followed channel's icon, its name and its count of goods
// ("%@件"). A row of the page (SortOntCell) lays out three of them and answers their taps.

#include "kit/net/ImageLoader.h"
#include "kit/ui/Control.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <cstdint>
#include <memory>

class ChannelModel;

class SortOneView : public kit::ui::Control {
public:
    static constexpr const char* StartPicture = "channel_1.png";

    static std::shared_ptr<SortOneView> initWithFrame(const kit::ui::Rect& frame);
    explicit SortOneView(const kit::ui::Rect& frame);

    // The icon from the channel's picture URL, its bundle picture "channel_<id>.png" until then.
    void setChannel(std::shared_ptr<ChannelModel> channel);
    const std::shared_ptr<ChannelModel>& channel() const { return m_channel; }
    // Kept for the owner only.
    void setChannelSection(int64_t section) { m_channelSection = section; }
    int64_t channelSection() const { return m_channelSection; }

    const std::shared_ptr<kit::ui::ImageView>& logoIcon() const { return m_logoIcon; }
    const std::shared_ptr<kit::ui::Label>& channelNameLabel() const { return m_channelNameLabel; }
    const std::shared_ptr<kit::ui::Label>& numLabel() const { return m_numLabel; }

private:
    void build();

    std::shared_ptr<ChannelModel> m_channel;
    int64_t m_channelSection = 0;
    std::shared_ptr<kit::ui::ImageView> m_logoIcon;
    std::shared_ptr<kit::ui::Label> m_channelNameLabel;
    std::shared_ptr<kit::ui::Label> m_numLabel;
    std::shared_ptr<kit::ImageLoad> m_iconLoad;
};
