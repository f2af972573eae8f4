#include "OpenOAuthManager.h"

#include "CountShareArticleDelegate.h"
#include "Utils.h"

#include "kit/base/AppContext.h"

#include <utility>

std::shared_ptr<OpenOAuthManager> OpenOAuthManager::sharedManager() {
    return kit::AppContext::current().shared<OpenOAuthManager>();
}

void OpenOAuthManager::hideShareStateLabelWithState(bool succeeded) {
    m_forShare = false;
    Utils::showCusRe(succeeded ? " 分享成功！" : " 分享失败！");
    // One answer counts once.
    bool counted = std::exchange(m_isShareArticle, false);
    if (succeeded && counted) {
        if (auto counter = delegate()) {
            counter->countShare(m_shareArticleType);
        }
    }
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
