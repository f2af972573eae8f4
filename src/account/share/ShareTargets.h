#pragma once
// What every share dispatcher of the share manager does alike: the choice of the outside client by
// share type, the note of the app the answer will come from, and the links and texts the messages
// of goods, the app and articles share.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kit {
struct QQNewsMessage;
struct WeChatSendRequest;
struct WeiboMessage;
} // namespace kit

namespace ShareTargets {

// The signature the app signs its shared texts with.
constexpr const char* AppName = "露米购物助手";
// The signature between the title and the link of an activity's or an article's Weibo post.
constexpr const char* WeiboSuffix = "  (分享自 @露米购物助手)";

struct Senders {
    std::function<void()> weChat;
    std::function<void()> weibo;
    std::function<void()> qq;
};

// 200 and 205 go to WeChat when it is installed (else the toast "尚未安装微信客户端!"), 201 to
// Weibo, 202 and 203 to QQ; any other type sends nothing and ends the share at once. The
// application delegate learns which app to expect back before the sender runs.
void applyTargetSwitch(int64_t shareType, const Senders& senders);
// Weibo senders first ask for Weibo; false (after the toast "尚未安装微博客户端") when it is missing.
bool weiboIsInstalled();
// QQ senders: 202 goes to QZone, 203 to a QQ friend when QQ is installed (else the toast
// "尚未安装QQ客户端"), any other type nowhere. True when the message was handed over.
bool sendByQQRule(const kit::QQNewsMessage& news, int64_t shareType);
// Sends a Weibo message with `picture` brought under the picture limit (the app's banner when
// there is no picture); true when it was handed over.
bool sendWeiboMessage(kit::WeiboMessage message, const std::string& picture);
// The same with a picture already brought under the limit (SharePicture::weiboPicture).
bool sendFittedWeiboMessage(kit::WeiboMessage message, std::string fitted);
// What hands a share over once its picture has been made off the loop: the Weibo message with its
// fitted picture, the WeChat request with its thumbnail (as sendWeChatRequest). `handedOver` runs
// when the client took it.
using PictureSender = std::function<void(std::optional<std::string> picture)>;
PictureSender weiboSender(kit::WeiboMessage message, std::function<void()> handedOver = {});
PictureSender weChatSender(kit::WeChatSendRequest request, const char* refusal, std::function<void()> handedOver = {});
// Sends a WeChat request with its thumbnail; a thumbnail that could not be made small enough
// (nullopt) shows "分享失败", a request WeChat refuses shows `refusal`. True when handed over.
bool sendWeChatRequest(kit::WeChatSendRequest request, const std::optional<std::string>& thumbnail,
                       const char* refusal);
// A share that reached no outside app (none installed, a refused or unsendable message) waits for no
// answer: the senders below call it on every such path.
void nothingHandedOver();
// Notes the outside app whose answer the app waits for (the application delegate's `OOType`).
void waitForOutsideApp(int64_t pending);

// The short link of a goods item for a target: 0 WeChat, 1 Weibo, 2 QQ and QZone.
std::string shortGoodsLink(int64_t feedId, int target);
// The app's download page, shared when no goods item or article is given.
std::string appDownloadLink();
// The avatar the server gives users who set none.
std::string defaultAvatarLink();

} // namespace ShareTargets
