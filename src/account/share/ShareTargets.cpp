/*
 * Sends a share to WeChat, Weibo or QQ according to its type. applyTargetSwitch notes in the
 * application delegate which app should answer, then runs the matching sender, and the sender
 * passes its finished message to one of the send functions here. Those report whether the client
 * took the message. On each failure they call nothingHandedOver, which lowers the share flag of
 * the shared OpenOAuthManager. weiboSender and weChatSender wrap the same sends as callbacks for
 * pictures that are made later.
 */
#include "ShareTargets.h"

#include "AppConfig.h"
#include "AppDelegate.h"
#include "OpenOAuthManager.h"
#include "SharePicture.h"
#include "Utils.h"

#include "kit/services/QQClient.h"
#include "kit/services/WeChatClient.h"
#include "kit/services/WeiboClient.h"

namespace ShareTargets {

void nothingHandedOver() {
    OpenOAuthManager::sharedManager()->setForShare(false);
}

void applyTargetSwitch(int64_t shareType, const Senders& senders) {
    switch (shareType) {
    case OpenOAuthManager::WeChatMoments:
    case OpenOAuthManager::WeChatChat:
        // WeChat is looked for here, before the wait is noted. Weibo and QQ are looked for in
        // weiboIsInstalled and sendByQQRule, by which time their wait is already set.
        if (!kit::WeChatClient::shared()->isWXAppInstalled()) {
            Utils::showCusRe("尚未安装微信客户端!");
            nothingHandedOver();
            return;
        }
        waitForOutsideApp(AppDelegate::WeChatPending);
        // The sender for the chosen type must be set, because calling an empty std::function
        // throws.
        senders.weChat();
        return;
    case OpenOAuthManager::Weibo:
        waitForOutsideApp(AppDelegate::WeiboPending);
        senders.weibo();
        return;
    case OpenOAuthManager::QZone:
    case OpenOAuthManager::QQFriend:
        waitForOutsideApp(AppDelegate::QQPending);
        senders.qq();
        return;
    default:
        // No outside app answers a share of another kind: the wait for one ends here.
        nothingHandedOver();
        return;
    }
}

bool weiboIsInstalled() {
    if (kit::WeiboClient::shared()->isWeiboAppInstalled()) {
        return true;
    }
    Utils::showCusRe("尚未安装微博客户端");
    nothingHandedOver();
    return false;
}

bool sendByQQRule(const kit::QQNewsMessage& news, int64_t shareType) {
    auto qq = kit::QQClient::shared();
    bool sent = false;
    if (shareType == OpenOAuthManager::QZone) {
        sent = qq->sendToQZone(news) == kit::QQSendResult::Sent;
    } else if (shareType == OpenOAuthManager::QQFriend) {
        if (qq->isQQInstalled()) {
            sent = qq->sendToFriend(news) == kit::QQSendResult::Sent;
        } else {
            Utils::showCusRe("尚未安装QQ客户端");
        }
    }
    // Three cases meet here: a refused send, a missing QQ client and a type that is neither QZone
    // nor QQ friend.
    if (!sent) {
        nothingHandedOver();
    }
    return sent;
}

bool sendWeiboMessage(kit::WeiboMessage message, const std::string& picture) {
    // The fitting runs on the calling thread and may encode several times. A 200000 byte picture
    // starts at quality 0.5, since the limit is 100000.
    return sendFittedWeiboMessage(std::move(message), SharePicture::weiboPicture(picture));
}

bool sendFittedWeiboMessage(kit::WeiboMessage message, std::string fitted) {
    message.imageData = std::move(fitted);
    // Empty covers no picture, unreadable data and a picture that would not fit. The banner goes
    // out as PNG without being fitted.
    if (message.imageData.empty()) {
        message.imageData = SharePicture::bundlePNG("QR_banner.png");
    }
    if (!kit::WeiboClient::shared()->sendMessage(message)) {
        nothingHandedOver();
        return false;
    }
    return true;
}

bool sendWeChatRequest(kit::WeChatSendRequest request, const std::optional<std::string>& thumbnail,
                       const char* refusal) {
    // Only nullopt counts as failure. An empty string passes and is sent as an empty thumbnail.
    if (!thumbnail) {
        Utils::showCusRe("分享失败");
        nothingHandedOver();
        return false;
    }
    request.message.thumbData = *thumbnail;
    if (!kit::WeChatClient::shared()->sendReq(request)) {
        Utils::showCusRe(refusal);
        nothingHandedOver();
        return false;
    }
    return true;
}

PictureSender weiboSender(kit::WeiboMessage message, std::function<void()> handedOver) {
    // A missing picture becomes an empty string, so the banner replaces it, whereas weChatSender
    // treats nullopt as a failed share.
    return [message = std::move(message), handedOver = std::move(handedOver)](std::optional<std::string> picture) {
        if (sendFittedWeiboMessage(message, picture.value_or("")) && handedOver) {
            handedOver();
        }
    };
}

PictureSender weChatSender(kit::WeChatSendRequest request, const char* refusal, std::function<void()> handedOver) {
    // `refusal` is held as a bare pointer, so its text must outlive the returned sender; a string
    // literal does.
    return [request = std::move(request), refusal,
            handedOver = std::move(handedOver)](std::optional<std::string> thumbnail) {
        if (sendWeChatRequest(request, thumbnail, refusal) && handedOver) {
            handedOver();
        }
    };
}

void waitForOutsideApp(int64_t pending) {
    if (auto delegate = AppDelegate::current()) {
        delegate->OOType = pending;
    }
}

std::string shortGoodsLink(int64_t feedId, int target) {
    // For feed 42 and target 1 the configured base is followed by "/s/42/a/1".
    return AppConfig::shared()->value("share_link_base") + "/s/" + std::to_string(feedId) + "/a/" +
           std::to_string(target);
}

std::string appDownloadLink() {
    return AppConfig::shared()->value("app_download_url");
}

std::string defaultAvatarLink() {
    return AppConfig::shared()->value("default_avatar_url");
}

} // namespace ShareTargets
