#pragma once
// "推荐应用给好友", pushed by the Mine page: the app's download code to scan and a row of channels
// (WeChat timeline, Weibo, WeChat chat, QQ). A tapped channel shares the app with a recommendation
// text, signed with the user's name when there is one, through the share manager.

#include "MMViewController.h"

#include <string>

class ShareAppButton;

namespace kit::ui {
class Control;
}

class ShareAppViewController : public MMViewController {
public:
    void viewDidLoad() override;
    // The action of every channel button: `sender` is the tapped ShareAppButton.
    void shareTo(kit::ui::Control& sender);
    // What the user recommends the app with.
    static std::string recommendationText();
    // The download code's picture for a screen of this width.
    static std::string codePictureName(double screenWidth);

private:
    // `scale`: how far the code and its caption move down on larger phones.
    void buildCode(double scale);
    void buildChannels();
};
