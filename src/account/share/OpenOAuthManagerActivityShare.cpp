// The share manager's activity and web-page shares: red-envelope activities to every target, pages
// of the micro-business menus to the WeChat timeline, and plain texts to WeChat. Their pictures may
// be pictures of the app's bundle named by a "local://hongbao" address.
#include "OpenOAuthManager.h"

#include "AppConfig.h"
#include "AppDelegate.h"
#include "MMUserInfoManager.h"
#include "SharePicture.h"
#include "ShareTargets.h"
#include "Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/base/Value.h"

#include "kit/services/QQClient.h"
#include "kit/services/WeChatClient.h"
#include "kit/services/WeiboClient.h"
#include "kit/ui/Image.h"
#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace {

constexpr std::string_view LocalPicturePrefix = "local://hongbao";
constexpr size_t LocalPictureNameLimit = 32;
constexpr const char* EmptyPageTitle = "这是标题";
constexpr const char* GroupLogo = "share_qun_logo.png";
constexpr const char* DefaultLogo = "share_default_logo.png";
// Menu ids of the page shares with their own thumbnails.
constexpr int64_t PublishingMenu = 100;
constexpr int64_t DefaultLogoMenu = 10;
// The entry of the stored activity configuration that carries the activity's code picture.
constexpr size_t CodePictureEntry = 6;
// Downloaded pictures are first encoded at the quality that brings them towards this size.
constexpr size_t DownloadTargetBytes = 32768;

bool isLocalPicture(const std::string& address) {
    return address.starts_with(LocalPicturePrefix);
}

// Names taken from a web page stay plain file names of the bundle.
bool isPlainName(std::string_view name) {
    if (name.empty() || name.size() > LocalPictureNameLimit) {
        return false;
    }
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain) {
            return false;
        }
    }
    return true;
}

std::string localPicturePNG(const std::string& address) {
    return SharePicture::bundlePNG(OpenOAuthManager::getImagName(address));
}

// A downloaded picture as JPEG at the quality that brings it near 32 KB; empty when it is none.
std::string downloadedAsJPEG(const std::string& data) {
    kit::ui::ImagePtr picture = kit::ui::Image::fromData(data);
    if (!picture) {
        return {};
    }
    return picture->jpegData(SharePicture::proportionalQuality(DownloadTargetBytes, data.size())).value_or("");
}

// The thumbnail of an activity or page share: the picture itself, or the picture redrawn at
// 90 × 90 when it holds 32,000 bytes or more. Empty without a picture (the share still goes out);
// nullopt when even the small picture is too large for WeChat.
std::optional<std::string> pageThumbnail(const std::string& data) {
    if (SharePicture::pictureOrNothing(data).empty()) {
        return std::string();
    }
    if (data.size() < SharePicture::MaxThumbnailBytes) {
        return data;
    }
    std::string thumbnail = SharePicture::fitWithin(SharePicture::scaledSquare(data, SharePicture::ThumbnailSide),
                                                    SharePicture::MaxThumbnailBytes, 0.9);
    if (thumbnail.empty()) {
        return std::nullopt;
    }
    return thumbnail;
}

std::optional<std::string> downloadedThumbnail(const std::string& data) {
    return pageThumbnail(downloadedAsJPEG(data));
}

// The code picture's address of the stored activity configuration. nullopt when the list is too
// short to have it: the page keeps the group logo. Without a stored list the address is empty.
std::optional<std::string> activityCodePicture() {
    kit::Value config = kit::AppContext::current().settings().objectForKey("activityConfig");
    if (!config.is_array()) {
        return std::string();
    }
    if (config.size() <= CodePictureEntry) {
        return std::nullopt;
    }
    return kit::readText(config[CodePictureEntry], "code_img_url");
}

} // namespace

std::string OpenOAuthManager::getImagName(const std::string& address) {
    if (isLocalPicture(address) && address.size() > LocalPicturePrefix.size()) {
        std::string_view name = std::string_view(address).substr(LocalPicturePrefix.size() + 1);
        if (isPlainName(name)) {
            return "icon_moneybag_" + std::string(name) + ".png";
        }
    }
    return "icon_moneybag.png";
}

void OpenOAuthManager::shareActivity(const kit::Value& activity, int64_t shareType) {
    std::string title = kit::readText(activity, "title");
    std::string content = kit::readText(activity, "content");
    std::string imageUrl = kit::readText(activity, "imageUrl");
    std::string targetUrl = kit::readText(activity, "targetUrl");
    ShareTargets::applyTargetSwitch(shareType,
                                    {
                                        [&] { shareToWechat(title, content, imageUrl, targetUrl, shareType); },
                                        [&] { shareActivityToSina(content, imageUrl, targetUrl); },
                                        [&] { shareToQQ(title, content, imageUrl, targetUrl, shareType); },
                                    });
}

void OpenOAuthManager::shareToWechat(const std::string& title, const std::string& content, const std::string& imageUrl,
                                     const std::string& shareUrl, int64_t shareType) {
    startUncountedShare(shareType);
    ShareTargets::waitForOutsideApp(AppDelegate::WeChatPending);
    kit::WeChatSendRequest request;
    request.scene = shareType == WeChatMoments ? kit::WeChatScene::Timeline : kit::WeChatScene::Session;
    request.message.title = title;
    request.message.description = content;
    request.message.webpageUrl = shareUrl;
    auto send = ShareTargets::weChatSender(request, "分享失败");
    if (isLocalPicture(imageUrl)) {
        makePicture(localPicturePNG(imageUrl), pageThumbnail, send);
    } else {
        fetchPicture(imageUrl, downloadedThumbnail, send);
    }
}

void OpenOAuthManager::shareToQQ(const std::string& title, const std::string& content, const std::string& imageUrl,
                                 const std::string& shareUrl, int64_t shareType) {
    startUncountedShare(shareType);
    if (shareType == QZone || shareType == QQFriend) {
        ShareTargets::waitForOutsideApp(AppDelegate::QQPending);
    }
    kit::QQNewsMessage news;
    news.url = shareUrl;
    news.title = title;
    news.description = content;
    if (isLocalPicture(imageUrl)) {
        news.previewImageData = SharePicture::bundleJPEG(getImagName(imageUrl), 1.0);
    } else {
        news.previewImageURL = imageUrl;
    }
    ShareTargets::sendByQQRule(news, shareType);
}

void OpenOAuthManager::shareActivityToSina(const std::string& content, const std::string& imageUrl,
                                           const std::string& shareUrl) {
    startUncountedShare(Weibo);
    if (!ShareTargets::weiboIsInstalled()) {
        return;
    }
    ShareTargets::waitForOutsideApp(AppDelegate::WeiboPending);
    kit::WeiboMessage message;
    message.text = content + ShareTargets::WeiboSuffix + shareUrl;
    if (isLocalPicture(imageUrl)) {
        ShareTargets::sendWeiboMessage(message, localPicturePNG(imageUrl));
    } else {
        fetchPicture(
            imageUrl, [](const std::string& data) { return SharePicture::weiboPicture(downloadedAsJPEG(data)); },
            ShareTargets::weiboSender(message));
    }
}

void OpenOAuthManager::shareToWechatFriends(const std::string& text, const std::string& shareUrl, int64_t menuId) {
    startUncountedShare(WeChatMoments);
    ShareTargets::waitForOutsideApp(AppDelegate::WeChatPending);
    kit::WeChatSendRequest request;
    request.scene = kit::WeChatScene::Timeline;
    request.message.title = text.empty() ? EmptyPageTitle : text;
    request.message.description = request.message.title;
    request.message.webpageUrl = shareUrl;
    auto send = ShareTargets::weChatSender(request, "尚未安装微信客户端");
    if (menuId == PublishingMenu) {
        if (std::optional<std::string> code = activityCodePicture()) {
            fetchPicture(*code, downloadedThumbnail, send);
            return;
        }
    }
    makePicture(SharePicture::bundlePNG(menuId == DefaultLogoMenu ? DefaultLogo : GroupLogo), pageThumbnail, send);
}

void OpenOAuthManager::gotoWeiXin(const std::string& text) {
    // One account of the team copies the text instead of sending it (configuration names it).
    std::string copyOnly = AppConfig::shared()->value("wechat_copy_only_uid");
    std::optional<kit::Value> user = MMUserInfoManager::sharedPaser()->curUserInfo();
    if (!copyOnly.empty() && user && kit::readText(*user, "uid") == copyOnly) {
        Utils::copyToPasteboard(text, true);
        return;
    }
    startUncountedShare(WeChatMoments);
    ShareTargets::waitForOutsideApp(AppDelegate::WeChatPending);
    kit::WeChatSendRequest request;
    request.bText = true;
    request.text = text;
    request.scene = kit::WeChatScene::Timeline;
    if (!kit::WeChatClient::shared()->sendReq(request)) {
        Utils::showCusRe("尚未安装微信客户端");
    }
}
