/*
 * Starts logins at QQ, Weibo and Taobao and turns the answers of QQ and Weibo into a user login, a
 * finished share or a failure toast. Each start method notes the awaited outside app and sets
 * m_forShare before it hands over, because the answer arrives later through a callback that knows
 * nothing of the request. Failures and QQ logins are then routed by m_forShare: a share ends in
 * the share toast, a login goes to the user manager. The noted app outlives the answer, since
 * logoutAction uses it to pick the service to leave. Taobao has no callback here; its part ends
 * with opening the page.
 */
#include "OpenOAuthManager.h"

#include "AppConfig.h"
#include "AppDelegate.h"
#include "CountShareArticleDelegate.h"
#include "MMUserInfoManager.h"
#include "ShareTargets.h"
#include "Utils.h"
#include "WebViewController.h"

#include "kit/base/AppContext.h"
#include "kit/base/Digest.h"
#include "kit/net/HttpCookieStorage.h"
#include "kit/ui/NavigationController.h"

#include <optional>
#include <utility>

namespace {

// QQ's result text of a share the user cancelled.
constexpr const char* QQShareCancelled = "-4";
constexpr const char* WeiboLogoutTag = "user1";

// Without an application delegate this reads as no pending login, so logoutAction then contacts no
// service.
int64_t pendingOutsideApp() {
    auto delegate = AppDelegate::current();
    return delegate ? delegate->OOType : AppDelegate::NoPendingLogin;
}

// Empties the whole shared cookie store, not just one site's cookies, so web sessions of other
// sites kept there end too.
void clearCookies() {
    auto store = kit::HttpCookieStorage::shared();
    for (const kit::HttpCookie& cookie : store->cookies()) {
        store->deleteCookie(cookie);
    }
}

} // namespace

std::shared_ptr<OpenOAuthManager> OpenOAuthManager::sharedManager() {
    return kit::AppContext::current().shared<OpenOAuthManager>([] {
        auto manager = std::make_shared<OpenOAuthManager>();
        // Done after make_shared rather than in a constructor, because the authorization takes the
        // manager itself as its delegate and a shared pointer to it exists only from here on.
        manager->m_tencentOAuth = std::make_shared<kit::QQAuthorization>(kit::QQClient::configuredAppId(), manager);
        return manager;
    });
}

void OpenOAuthManager::qqLoginActionForShare(bool forShare) {
    ShareTargets::waitForOutsideApp(AppDelegate::QQPending);
    m_forShare = forShare;
    m_tencentOAuth->authorize({"get_user_info", "get_info", "add_share", "get_simple_userinfo"});
}

void OpenOAuthManager::weiboLoginActionForShare(bool forShare) {
    ShareTargets::waitForOutsideApp(AppDelegate::WeiboPending);
    m_forShare = forShare;
    kit::WeiboClient::shared()->sendAuthorizeRequest({AppConfig::shared()->value("weibo_redirect_uri"), "all"});
}

void OpenOAuthManager::taobaoLoginAction() {
    ShareTargets::waitForOutsideApp(AppDelegate::TaobaoPending);
    m_forShare = false;
    auto config = AppConfig::shared();
    auto page = WebViewController::create();
    // The key and the redirect address are percent-encoded so that a "&", ":" or "/" inside them
    // cannot split or end the query parameter they stand in.
    page->setUrlStr(config->value("taobao_oauth_base") +
                    "/authorize?response_type=code&client_id=" + kit::percentEncode(config->value("taobao_app_key")) +
                    "&redirect_uri=" + kit::percentEncode(config->value("taobao_redirect_uri")) + "&state=1&view=wap");
    auto delegate = AppDelegate::current();
    // With no navigation controller the page is simply dropped, though the wait for Taobao has
    // already been noted.
    if (delegate && delegate->nav()) {
        delegate->nav()->pushViewController(page, true);
    }
}

void OpenOAuthManager::logoutAction() {
    m_forShare = false;
    // The pending app must be read before the last line resets it. A second logout in a row
    // therefore lands in the default branch and does nothing.
    switch (pendingOutsideApp()) {
    case AppDelegate::WeiboPending:
        kit::WeiboClient::shared()->logout(m_wbtoken, weak_from_this(), WeiboLogoutTag);
        break;
    case AppDelegate::QQPending:
        m_tencentOAuth->logout(weak_from_this());
        break;
    case AppDelegate::TaobaoPending:
        clearCookies();
        break;
    default:
        break;
    }
    ShareTargets::waitForOutsideApp(AppDelegate::NoPendingLogin);
}

void OpenOAuthManager::hideShareStateLabelWithState(bool succeeded) {
    m_forShare = false;
    Utils::showCusRe(succeeded ? " 分享成功！" : " 分享失败！");
    // One answer counts once.
    bool counted = std::exchange(m_isShareArticle, false);
    // The flag was cleared above even for a failed share, so a failure cannot leave a count behind
    // for the next one. For example, a success with the flag set and code 3 calls countShare(3)
    // once; a repeated answer shows the toast again but counts nothing. If the article page is
    // gone, the weak delegate yields null and the count is skipped.
    if (succeeded && counted) {
        if (auto counter = delegate()) {
            counter->countShare(m_shareArticleType);
        }
    }
}

// Shared end of the failing paths. Only a real login has to end the first-launch login at the user
// manager; a share just gets its failure toast.
void OpenOAuthManager::loginFailed() {
    if (m_forShare) {
        hideShareStateLabelWithState(false);
    } else {
        MMUserInfoManager::sharedPaser()->endFirstLaunchLogin();
        showCusRe("登录失败!");
    }
}

void OpenOAuthManager::showCusRe(const std::string& text) {
    Utils::showCusRe(text);
}

void OpenOAuthManager::tencentDidLogin() {
    std::string token = m_tencentOAuth->accessToken();
    // An answer without a token is treated as a failure, although QQ reported a login.
    if (token.empty()) {
        loginFailed();
        return;
    }
    if (m_forShare) {
        // The login was only a step towards a share, so the goods, text and type remembered in the
        // members are sent now and the user manager is not told of a login.
        shareToQzoneWithOneGoods(m_shareGoods, m_description, m_shareType);
        return;
    }
    MMUserInfoManager::sharedPaser()->loginWithOpenIDOAuthType("qq", m_tencentOAuth->openId(), token, std::nullopt);
}

// A cancelled login shows no toast, but the first-launch login must still be ended.
void OpenOAuthManager::tencentDidNotLogin(bool cancelled) {
    if (!cancelled) {
        loginFailed();
    } else if (!m_forShare) {
        MMUserInfoManager::sharedPaser()->endFirstLaunchLogin();
    }
}

void OpenOAuthManager::tencentDidNotNetWork() {
    loginFailed();
}

void OpenOAuthManager::getUserInfoResponse(const kit::Value& response) {
    // Nothing asks QQ for the user's profile; only a refusal would have an effect.
    if (kit::readInteger(response, "ret") != 0) {
        loginFailed();
    }
}

void OpenOAuthManager::onResp(const kit::QQResponse& response) {
    if (response.result == QQShareCancelled) {
        // The answer ends the wait even though it says nothing.
        m_forShare = false;
        return;
    }
    // QQ's answer counts as a success only when both texts are empty; text in either one gives the
    // failure toast.
    hideShareStateLabelWithState(response.errorDescription.empty() && response.extendInfo.empty());
}

void OpenOAuthManager::didReceiveWeiboRequest(const kit::Value&) {
    loginFailed();
}

void OpenOAuthManager::didReceiveWeiboResponse(const kit::WeiboResponse& response) {
    if (response.kind == kit::WeiboResponseKind::SendMessage) {
        if (response.statusCode == kit::WeiboStatus::Success) {
            hideShareStateLabelWithState(true);
        } else {
            // Any status other than success, a cancelled message included, ends the wait without a
            // toast.
            m_forShare = false;
        }
        return;
    }
    // Tested before the general check below, which would otherwise report the user's own
    // cancelling as a failed login.
    if (response.statusCode == kit::WeiboStatus::UserCancel) {
        if (!m_forShare) {
            MMUserInfoManager::sharedPaser()->endFirstLaunchLogin();
        }
        return;
    }
    // Only a granted authorisation that names the user and carries a token logs in; a denied one
    // (or one without them) is a failed login.
    if (response.statusCode != kit::WeiboStatus::Success || response.accessToken.empty() || response.userID.empty()) {
        loginFailed();
        return;
    }
    // Kept beyond this login because logoutAction has to present the same token to Weibo.
    m_wbtoken = response.accessToken;
    MMUserInfoManager::sharedPaser()->loginWithOpenIDOAuthType("sina", response.userID, m_wbtoken, std::nullopt);
}
