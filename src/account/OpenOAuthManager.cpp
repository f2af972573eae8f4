#include "OpenOAuthManager.h"

#include "AppDelegate.h"
#include "BundlePicture.h"
#include "Utils.h"

#include "kit/base/AppContext.h"
#include "kit/services/QQClient.h"
#include "kit/services/WeChatClient.h"
#include "kit/services/WeiboClient.h"

namespace {

constexpr const char* GoodsShareTitle = "“打折”被玩坏之后，我们还能相信什么？";
constexpr const char* GoodsShareDescription = "真实的价格！露米购物助手每天为你分析购物大数据...";

std::string sharePicture() {
    kit::ui::ImagePtr picture = bundlePicture("count_shareImage.png");
    return picture ? picture->pngData().value_or("") : std::string();
}

void waitFor(int64_t pending) {
    if (auto delegate = AppDelegate::current()) {
        delegate->OOType = pending;
    }
}

} // namespace

std::shared_ptr<OpenOAuthManager> OpenOAuthManager::sharedManager() {
    return kit::AppContext::current().shared<OpenOAuthManager>();
}

void OpenOAuthManager::hideShareStateLabelWithState(bool succeeded) {
    m_forShare = false;
    Utils::showCusRe(succeeded ? " 分享成功！" : " 分享失败！");
}

void OpenOAuthManager::onResp(const kit::QQResponse& response) {
    if (response.result == "-4") {
        return;
    }
    hideShareStateLabelWithState(response.errorDescription.empty() && response.extendInfo.empty());
}

void OpenOAuthManager::didReceiveWeiboResponse(const kit::WeiboResponse& response) {
    if (response.kind == kit::WeiboResponseKind::SendMessage && response.statusCode == kit::WeiboStatus::Success) {
        hideShareStateLabelWithState(true);
    }
}

void OpenOAuthManager::shareGoodsData(const std::string& link, int64_t shareType) {
    m_shareType = shareType;
    switch (shareType) {
    case WeChatMoments:
        shareToWeChat(link, kit::WeChatScene::Timeline);
        break;
    case WeChatChat:
        shareToWeChat(link, kit::WeChatScene::Session);
        break;
    case Weibo:
        shareToWeibo(link);
        break;
    case QZone:
        shareToQQ(link, true);
        break;
    case QQFriend:
        shareToQQ(link, false);
        break;
    default:
        break;
    }
}

void OpenOAuthManager::shareToWeChat(const std::string& link, int scene) {
    auto wechat = kit::WeChatClient::shared();
    if (!wechat->isWXAppInstalled()) {
        Utils::showCusRe("尚未安装微信客户端!");
        return;
    }
    waitFor(AppDelegate::WeChatPending);
    kit::WeChatSendRequest request;
    request.message = {GoodsShareTitle, GoodsShareDescription, sharePicture(), link};
    request.scene = scene;
    m_forShare = wechat->sendReq(request);
}

void OpenOAuthManager::shareToWeibo(const std::string& link) {
    waitFor(AppDelegate::WeiboPending);
    kit::WeiboMessage message;
    message.text = std::string(GoodsShareTitle) + link;
    message.imageData = sharePicture();
    m_forShare = kit::WeiboClient::shared()->sendMessage(message);
}

void OpenOAuthManager::shareToQQ(const std::string& link, bool zone) {
    waitFor(AppDelegate::QQPending);
    kit::QQNewsMessage news;
    news.url = link;
    news.title = GoodsShareTitle;
    news.description = GoodsShareDescription;
    news.previewImageData = sharePicture();
    auto qq = kit::QQClient::shared();
    kit::QQSendResult result = zone ? qq->sendToQZone(news) : qq->sendToFriend(news);
    m_forShare = result == kit::QQSendResult::Sent;
    if (result == kit::QQSendResult::QQNotInstalled) {
        Utils::showCusRe("尚未安装QQ客户端");
    }
}
