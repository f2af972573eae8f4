/*
 * Builds the whole panel in the constructor and removes it in the destructor, so the object's
 * lifetime is the panel's time on screen. Everything hangs on one screen-sized layer, with the
 * overlay at the back and the panel in front. Buttons and back action alike report a tag through
 * the one callback; none of them closes the panel, which is left to the owner.
 */
#include "UnionSharePanel.h"

#include "widgets/BundlePicture.h"
#include "widgets/UIButton_Utils.h"
#include "widgets/Utils.h"

#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

namespace {

const Color DividerGrey = Color::fromRGB(187, 187, 187);

std::shared_ptr<View> divider(const Rect& frame) {
    auto view = std::make_shared<View>(frame);
    view->setBackgroundColor(DividerGrey);
    return view;
}

} // namespace

UnionSharePanel::UnionSharePanel(const Layout& layout, std::function<void(int64_t tag)> onButton)
    : m_onButton(std::move(onButton)) {
    Rect screen = Screen::current().bounds();
    Rect app = Screen::current().applicationFrame();
    m_layer = std::make_shared<View>(screen);
    m_overlay = Utils::nightModeImageViewWithFrame(screen);
    m_layer->addSubview(m_overlay);

    // An application frame of 320 by 460 gives a panel of 256 by 322 whose left edge is at 32.
    double w = app.width() * 0.8;
    double h = app.height() * 0.7;
    m_panel = std::make_shared<View>(Rect{app.width() * 0.1, layout.top, w, h});
    // Centring replaces the position set above, so the layout's top counts only for a panel that
    // is not centred.
    if (layout.centred) {
        m_panel->setCenter({screen.width() / 2, screen.height() / 2});
    }
    m_panel->setBackgroundColor(Color::white());
    m_panel->setBorderWidth(1);
    m_panel->setBorderColor(Color::fromRGB(228, 228, 228));
    m_panel->setCornerRadius(5);
    m_panel->setClipsToBounds(true);
    m_layer->addSubview(m_panel);

    double buttons = layout.buttonHeight;
    // The inset picture always ends 65 points above the panel's bottom: with h = 322 it starts at
    // 16.1 and is 240.9 high, ending at 257, which leaves 20 points above buttons of 45. The other
    // form fills everything down to the buttons.
    Rect pictureFrame =
        layout.insetPicture ? Rect{w * 0.1, h * 0.05, w * 0.8, h - 65 - h * 0.05} : Rect{0, 0, w, h - buttons};
    m_picture = std::make_shared<ImageView>(pictureFrame);
    m_picture->setImage(bundlePicture("share_image.png"));
    m_panel->addSubview(m_picture);
    m_panel->addSubview(divider({0, h - buttons - 0.5, w, 0.5}));
    addButton({0, h - buttons, w / 2, buttons}, "关闭", CloseTag)->setTitleColor(Color::fromRGB(170, 170, 170));
    addButton({w / 2, h - buttons, w / 2, buttons}, "立即打开微信", OpenWeChatTag);
    // Added after the buttons so that it is drawn over them, half its width on either side of
    // their seam.
    m_panel->addSubview(divider({w / 2 - layout.dividerWidth / 2, h - buttons, layout.dividerWidth, buttons}));

    // The window's back is its "关闭". The callback is copied: the owner may close the panel in it.
    m_layer->setBackAction([onButton = m_onButton] {
        if (onButton) {
            onButton(CloseTag);
        }
    });
    // With no key window the panel object exists but is shown nowhere.
    if (auto window = Window::keyWindow()) {
        window->addSubview(m_layer);
    }
}

UnionSharePanel::~UnionSharePanel() {
    // The window holds the layer too, so releasing the members alone would leave the panel on
    // screen.
    m_layer->removeFromSuperview();
}

// Titles start out black; the button is returned so that the caller can change it, as "关闭" does
// with its grey.
std::shared_ptr<Button> UnionSharePanel::addButton(const Rect& frame, const std::string& title, int64_t tag) {
    auto button = Button::make(ButtonType::Custom, frame);
    button->setTag(tag);
    UIButton_Utils::setTitle(*button, title);
    UIButton_Utils::setTitleColor(*button, Color::black());
    button->titleLabel()->setFont(Font::system(16));
    // The panel's owner may close the panel from the callback: the callback is copied first.
    UIButton_Utils::addTarget(*button, [onButton = m_onButton, tag](Control&) {
        if (onButton) {
            onButton(tag);
        }
    });
    m_panel->addSubview(button);
    return button;
}
