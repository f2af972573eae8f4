#pragma once
// A channel as a text-only button: its title in white, red while a finger is on it, and the
// owner's block when the finger lifts.

#include "kit/ui/Control.h"
#include "kit/ui/Label.h"

#include <functional>
#include <memory>

class ChannelModel;

class SiftChanelBtn : public kit::ui::Control {
public:
    using SelectBlock = std::function<void(SiftChanelBtn& button)>;

    static std::shared_ptr<SiftChanelBtn> init();
    SiftChanelBtn();

    void setChannel(std::shared_ptr<ChannelModel> channel);
    const std::shared_ptr<ChannelModel>& channel() const { return m_channel; }
    void setSelectBlock(SelectBlock block) { m_selectBlock = std::move(block); }
    const std::shared_ptr<kit::ui::Label>& titleLabel() const { return m_titleLabel; }

    void touchesBegan(const kit::ui::Touches& touches) override;
    void touchesEnded(const kit::ui::Touches& touches) override;
    void layoutSubviews() override;

private:
    void build();

    std::shared_ptr<ChannelModel> m_channel;
    SelectBlock m_selectBlock;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
};
