#pragma once
// One channel of the recommend-the-app screen: the channel's picture with its name under it, and
// the share type the screen hands to the share manager when the button is tapped.

#include "kit/ui/Control.h"
#include "kit/ui/Image.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kit::ui {
class ImageView;
class Label;
} // namespace kit::ui

class ShareAppButton : public kit::ui::Control {
public:
    static std::shared_ptr<ShareAppButton> initWithFrame(const kit::ui::Rect& frame);
    explicit ShareAppButton(const kit::ui::Rect& frame) : Control(frame) {}
    std::string className() const override { return "ShareAppButton"; }

    void setImage(kit::ui::ImagePtr image, const std::string& title);
    int64_t shareChannel() const { return m_shareChannel; }
    void setShareChannel(int64_t shareChannel) { m_shareChannel = shareChannel; }

    const std::shared_ptr<kit::ui::ImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<kit::ui::Label>& titleLabel() const { return m_titleLabel; }

private:
    void build();
    // The picture keeps its own size, centred, 10 points below the top; the name 10 points under it.
    void layoutPicture();

    std::shared_ptr<kit::ui::ImageView> m_imageView;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    int64_t m_shareChannel = 0;
};
