/*
 * Lays out a download code near the top of the screen and a row of share buttons measured up from
 * the bottom, then passes a tapped button's channel to the share manager. Each button carries its
 * own share type, so one handler serves the whole row. The text that goes with the share is put
 * together at the time of the tap, from the user information held then.
 */
#include "ShareAppViewController.h"

#include "BundlePicture.h"
#include "MMUserInfoManager.h"
#include "OpenOAuthManager.h"
#include "ShareAppButton.h"
#include "ShareTargetGrid.h"
#include "UIImageView_SeperateLine.h"
#include "Utils.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>

using kit::ui::Color;
using kit::ui::Rect;

namespace {

// The order is the order on screen, left to right. The first entry's picture also sets the height
// of every button.
constexpr ShareTarget Channels[] = {share_target::WeChatMoments, share_target::Weibo, share_target::WeChatChat,
                                    share_target::QQFriend};
constexpr int ChannelsPerRow = 4;
// Phones of at most this height (points of the application frame) get the compact layout.
constexpr double CompactFrameMaxHeight = 480;
constexpr const char* Recommendation = "给小伙伴们推荐『露米购物助手』，网购省钱必备";

std::shared_ptr<kit::ui::Label> greyCaption(const Rect& frame, const std::string& text) {
    auto caption = std::make_shared<kit::ui::Label>(frame);
    caption->setText(text);
    caption->setTextAlignment(kit::ui::TextAlignment::Center);
    caption->setTextColor(Color::fromRGB(110, 110, 110));
    caption->setBackgroundColor(Color::clear());
    return caption;
}

bool isCompact() {
    return kit::ui::Screen::current().applicationFrame().size.height <= CompactFrameMaxHeight;
}

} // namespace

void ShareAppViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle("推荐应用给好友");
    Rect screen = kit::ui::Screen::current().applicationFrame();
    // The scale stretches only the vertical gaps, not the picture. A 375-point width gives about
    // 1.17, so the code starts near 35 points; the compact layout's 0.1 puts it at 3.
    buildCode(isCompact() ? 0.1 : screen.size.width / 320);
    buildChannels();
    if (Utils::getNightModeStatus()) {
        // The night overlay is added last so that it lies over the code, the captions and the
        // buttons.
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
}

std::string ShareAppViewController::codePictureName(double screenWidth) {
    // Both bounds are exclusive: 375 selects share_code_6.png, while 320 and 414 keep
    // share_code.png.
    return screenWidth > 320 && screenWidth < 414 ? "share_code_6.png" : "share_code.png";
}

void ShareAppViewController::buildCode(double scale) {
    double width = viewWidth();
    kit::ui::ImagePtr picture =
        bundlePicture(codePictureName(kit::ui::Screen::current().applicationFrame().size.width));
    // If the picture can't be loaded, the size is zero and the caption moves up into its place.
    kit::ui::Size size = picture ? picture->size() : kit::ui::Size{};
    auto code =
        std::make_shared<kit::ui::ImageView>(Rect{(width - size.width) / 2, 30 * scale, size.width, size.height});
    code->setImage(picture);
    view()->addSubview(code);
    view()->addSubview(greyCaption({0, code->frame().maxY() + 20 * scale, width, 25}, "扫描二维码下载一个小助手"));
}

void ShareAppViewController::buildChannels() {
    double width = viewWidth();
    kit::ui::ImagePtr firstPicture = bundlePicture(Channels[0].picture);
    double height = (firstPicture ? firstPicture->size().height : 0) + (isCompact() ? 30 : 50);
    // Room for two rows is kept although four channels fill one. With a 60-point picture in the
    // normal layout a row is 110 high, so in a 667-point view the buttons start at 447, or at 383
    // after the 64 taken off from system version 7.
    double top = viewHeight() - 2 * height;
    if (kit::ui::Screen::current().systemVersionNumber() >= 7) {
        top -= 64;
    }
    auto line = UIImageView_SeperateLine::briefSeperateLineWithFrame({25, top - 45, width - 50, 0.5});
    view()->addSubview(line);
    view()->addSubview(greyCaption({0, line->frame().maxY(), width, 40}, "~把我们的产品分享给更多好友~"));

    // The row keeps 5 points free at each side: a width of 320 gives buttons of 77.5, and the
    // fourth runs from 237.5 to 315.
    double buttonWidth = (width - 10) / ChannelsPerRow;
    auto weak = weakSelf<ShareAppViewController>();
    for (int i = 0; i < int(std::size(Channels)); ++i) {
        auto button = ShareAppButton::initWithFrame(
            {5 + (i % ChannelsPerRow) * buttonWidth, top + (i / ChannelsPerRow) * height, buttonWidth, height});
        button->setImage(bundlePicture(Channels[i].picture), Channels[i].caption);
        button->setShareChannel(Channels[i].shareType);
        // The view owns the button and the button owns this closure, so a strong reference to the
        // screen would keep it alive for good.
        button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control& sender) {
            if (auto screen = weak.lock()) {
                screen->shareTo(sender);
            }
        });
        view()->addSubview(button);
    }
}

std::string ShareAppViewController::recommendationText() {
    std::string text;
    // User information may be absent, may not be an object, or may lack a non-empty string name;
    // in each case the recommendation goes out unsigned.
    std::optional<kit::Value> user = MMUserInfoManager::sharedPaser()->curUserInfo();
    if (user && user->is_object()) {
        auto name = user->find("user_name");
        if (name != user->end() && name->is_string() && !name->get<std::string>().empty()) {
            text = "“" + name->get<std::string>() + "”";
        }
    }
    return text + Recommendation;
}

void ShareAppViewController::shareTo(kit::ui::Control& sender) {
    // The handler accepts any control, so a sender that is not a ShareAppButton is ignored.
    auto* button = dynamic_cast<ShareAppButton*>(&sender);
    if (!button) {
        return;
    }
    OpenOAuthManager::sharedManager()->shareAppWithDescription(recommendationText(), button->shareChannel());
}
