/*
 * Carries logins and shares to QQ as URLs through AppURLOpener and reads the answers from URLs
 * that come back under the app's own scheme. Logins belong to QQAuthorization and shares to
 * QQClient; each has its own pending flag, set after a successful hand-over and cleared by the
 * first matching answer. The answering methods play QQ's part by building such return URLs. Share
 * and ordinary login answers enter through Application, while the no-network case goes straight to
 * the login object.
 */
#include "kit/services/QQClient.h"

#include "kit/base/AppContext.h"
#include "kit/base/Configuration.h"
#include "kit/base/Digest.h"
#include "kit/services/AppURLOpener.h"
#include "kit/services/OutsideReturnURL.h"
#include "kit/ui/Application.h"

#include <nlohmann/json.hpp>

namespace kit {

namespace {

constexpr const char* LoginKind = "login";
constexpr const char* QQSource = "com.tencent.mqq";

std::string appScheme() {
    return "tencent" + QQClient::configuredAppId();
}

} // namespace

QQAuthorization::QQAuthorization(std::string appId, std::weak_ptr<QQAuthorizationDelegate> delegate)
    : m_appId(std::move(appId)), m_delegate(std::move(delegate)) {}

bool QQAuthorization::authorize(const std::vector<std::string>& permissions) {
    m_permissions = permissions;
    auto opener = AppURLOpener::shared();
    std::string scope;
    for (const auto& permission : permissions) {
        // The comma goes before each permission but the first: "a" and "b" give "a,b".
        scope += (scope.empty() ? "" : ",") + permission;
    }
    bool handed =
        opener->isInstalled("mqqapi")
            ? opener->handOver("mqqapi://qzapp/mqzone/0?client_id=" + m_appId + "&scope=" + percentEncode(scope))
            : opener->handOver("https://openmobile.qq.com/oauth2.0/m_authorize?client_id=" + m_appId +
                               "&scope=" + percentEncode(scope));
    if (!handed) {
        return false;
    }
    m_pending = true;
    // The client keeps only a weak reference, through which answerLogin finds this object's
    // scheme. The object must be owned by a shared_ptr, or that reference is empty.
    QQClient::shared()->loginStarted(weak_from_this());
    return true;
}

void QQAuthorization::logout(std::weak_ptr<QQAuthorizationDelegate> delegate) {
    ++m_logouts;
    m_accessToken.clear();
    m_openId.clear();
    // The delegate told is the one passed here, not the one given at construction.
    if (auto keep = delegate.lock()) {
        keep->tencentDidLogout();
    }
}

bool QQAuthorization::canHandleOpenURL(const std::string& url) const {
    return m_pending && readReturnURL(url, scheme(), LoginKind).has_value();
}

bool QQAuthorization::handleOpenURL(const std::string& url) {
    if (!canHandleOpenURL(url)) {
        return false;
    }
    Value answer = *readReturnURL(url, scheme(), LoginKind);
    // Cleared before the delegate is told, so a delegate that starts another login from its
    // callback keeps the new pending state.
    m_pending = false;
    auto delegate = m_delegate.lock();
    std::string outcome = readText(answer, "outcome");
    if (outcome == "success") {
        // Stored before the delegate hears of the login, so it can read both values in its
        // callback; they are kept even when the delegate is gone.
        m_accessToken = readText(answer, "access_token");
        m_openId = readText(answer, "openid");
        if (delegate) {
            delegate->tencentDidLogin();
        }
    } else if (delegate && outcome == "nonetwork") {
        delegate->tencentDidNotNetWork();
    } else if (delegate) {
        // Any outcome other than "success" and "nonetwork" ends here; only "cancel" counts as
        // cancelled.
        delegate->tencentDidNotLogin(outcome == "cancel");
    }
    return true;
}

std::shared_ptr<QQClient> QQClient::shared() {
    return AppContext::current().shared<QQClient>();
}

std::string QQClient::configuredAppId() {
    return Configuration::shared()->value("qq_app_id");
}

bool QQClient::isQQInstalled() const {
    auto opener = AppURLOpener::shared();
    return opener->isInstalled("mqq") && opener->isInstalled("mqqapi");
}

QQSendResult QQClient::sendToFriend(const QQNewsMessage& news) {
    // A message to a friend has no web fallback. This check comes before the one for the app id,
    // so with neither QQ nor an id the result is QQNotInstalled.
    if (!isQQInstalled()) {
        return QQSendResult::QQNotInstalled;
    }
    return send(QQTarget::Friend, news);
}

QQSendResult QQClient::sendToQZone(const QQNewsMessage& news) {
    return send(QQTarget::QZone, news);
}

QQSendResult QQClient::send(QQTarget target, const QQNewsMessage& news) {
    if (configuredAppId().empty()) {
        return QQSendResult::NotRegistered;
    }
    std::string kind = target == QQTarget::Friend ? "share/to_fri" : "share/to_qzone";
    // Only the message's address travels in the URL; the title, description and preview stay in
    // the record of sent messages.
    std::string url = isQQInstalled()
                          ? "mqqapi://" + kind + "?src_type=app&url=" + percentEncode(news.url)
                          : "https://openmobile.qq.com/api/check2?page=qzshare.html&url=" + percentEncode(news.url);
    if (!AppURLOpener::shared()->handOver(url)) {
        return QQSendResult::QQNotInstalled;
    }
    m_sent.push_back({target, news});
    m_pending = true;
    return QQSendResult::Sent;
}

bool QQClient::handleOpenURL(const std::string& url, QQMessageDelegate& receiver) {
    if (!m_pending) {
        return false;
    }
    auto answer = readReturnURL(url, appScheme(), ResponseReturnKind);
    if (!answer) {
        return false;
    }
    m_pending = false;
    receiver.onResp(
        {readText(*answer, "result"), readText(*answer, "errorDescription"), readText(*answer, "extendInfo")});
    return true;
}

bool QQClient::answerMessage(OutsideAnswer answer) {
    // Starts as a success: Cancel changes just the code to "-4", while Failure replaces the whole
    // answer.
    Value response = {{"result", "0"}, {"errorDescription", ""}, {"extendInfo", ""}};
    if (answer == OutsideAnswer::Cancel) {
        response["result"] = "-4";
    } else if (answer == OutsideAnswer::Failure) {
        response = {{"result", "-1"}, {"errorDescription", "分享失败"}, {"extendInfo", ""}};
    }
    return ui::Application::shared().openIncomingURL(makeReturnURL(appScheme(), ResponseReturnKind, response),
                                                     QQSource);
}

bool QQClient::answerLogin(const QQLoginAnswer& answer) {
    const char* outcome = answer.answer == OutsideAnswer::Success  ? "success"
                          : answer.answer == OutsideAnswer::Cancel ? "cancel"
                                                                   : "failure";
    Value response = {{"outcome", outcome}};
    if (answer.answer == OutsideAnswer::Success) {
        response["access_token"] = answer.accessToken;
        response["openid"] = answer.openId;
    }
    // The login object may have been made with another id than the configured one, so its own
    // scheme is used while it lives.
    auto authorization = m_authorizing.lock();
    std::string scheme = authorization ? authorization->scheme() : appScheme();
    return ui::Application::shared().openIncomingURL(makeReturnURL(scheme, LoginKind, response), QQSource);
}

// The reference to the login object is not dropped after an answer, so one already answered can
// still be found here; its own pending flag then makes it ignore the URL.
void QQClient::answerLoginWithoutNetwork() {
    // Stands for the login object's own delegate call; nothing returns from QQ in this case.
    auto authorization = m_authorizing.lock();
    if (!authorization) {
        return;
    }
    authorization->handleOpenURL(makeReturnURL(authorization->scheme(), LoginKind, {{"outcome", "nonetwork"}}));
}

} // namespace kit
