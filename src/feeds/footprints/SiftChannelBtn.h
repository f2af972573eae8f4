#pragma once
// A channel as a picture button: the channel's picture over its title. SiftChannelCell shows
// three in a row.

#include "kit/net/ImageLoader.h"
#include "kit/ui/Control.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>

class ChannelModel;

class SiftChannelBtn : public kit::ui::Control {
public:
    static std::shared_ptr<SiftChannelBtn> initWithFrame(const kit::ui::Rect& frame);
    explicit SiftChannelBtn(const kit::ui::Rect& frame);

    // The picture from the channel's URL ("goods_cell_place.png" until it loads) and its title.
    void setChannel(std::shared_ptr<ChannelModel> channel);
    const std::shared_ptr<ChannelModel>& channel() const { return m_channel; }
    const std::shared_ptr<kit::ui::ImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<kit::ui::Label>& label() const { return m_label; }

private:
    void build();

    std::shared_ptr<ChannelModel> m_channel;
    std::shared_ptr<kit::ui::ImageView> m_imageView;
    std::shared_ptr<kit::ui::Label> m_label;
    std::shared_ptr<kit::ImageLoad> m_pictureLoad;
};
