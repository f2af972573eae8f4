#pragma once
// Short setters the app's views use on buttons (one state each), the navigation bar's back button
// and the icon-over-title layout of the top and bottom bars.

#include "kit/ui/Button.h"

#include <functional>
#include <memory>
#include <string>

class UIButton_Utils {
public:
    // Touch-up-inside.
    static void addTarget(kit::ui::Button& button, std::function<void(kit::ui::Control&)> action);
    static void setNormalBackgroundImage(kit::ui::Button& button, kit::ui::ImagePtr image);
    static void setHighlightedBackgroundImage(kit::ui::Button& button, kit::ui::ImagePtr image);
    static void setNormalImage(kit::ui::Button& button, kit::ui::ImagePtr image);
    static void setHighlightedImage(kit::ui::Button& button, kit::ui::ImagePtr image);
    static void setTitle(kit::ui::Button& button, const std::string& title);
    static void setTitleColor(kit::ui::Button& button, const kit::ui::Color& color);
    // The picture above its title (11 pt, grey), both centred.
    static void setImage(kit::ui::Button& button, kit::ui::ImagePtr image, const std::string& title);

    // The left item of every screen's navigation bar: 30 × 30, "goBack.png", "goBack_h.png" while pressed.
    static std::shared_ptr<kit::ui::Button> navLeftBackButton();
    static std::shared_ptr<kit::ui::Button> navLeftBackBtnWithFrame(const kit::ui::Rect& frame);
};
