/*
 * Hands sign-in and share requests to the Weibo app, or sign-in to its web page, and reads what
 * comes back from a return URL whose scheme is "wb" and the app key. registerApp() must come
 * first, as nothing is sent without a key. A request that was handed over sets m_pending, and
 * handleOpenURL() ties the next answer to it and clears it. The answer methods play Weibo's side:
 * they build such return URLs and open them in the app, so answers take the same way in.
 */
#include "kit/services/WeiboClient.h"

#include "kit/base/AppContext.h"
#include "kit/base/Configuration.h"
#include "kit/base/Digest.h"
#include "kit/services/AppURLOpener.h"
#include "kit/services/OutsideReturnURL.h"
#include "kit/ui/Application.h"

#include <nlohmann/json.hpp>

namespace kit {

namespace {

// Marks a return URL in which Weibo asks the app for something, as against ResponseReturnKind for
// an answer.
constexpr const char* RequestKind = "request";

} // namespace

std::shared_ptr<WeiboClient> WeiboClient::shared() {
    return AppContext::current().shared<WeiboClient>();
}

std::string WeiboClient::configuredAppKey() {
    return Configuration::shared()->value("weibo_app_key");
}

bool WeiboClient::registerApp(const std::string& appKey) {
    // An empty key is refused and leaves an earlier one in place.
    if (appKey.empty()) {
        return false;
    }
    m_appKey = appKey;
    return true;
}

bool WeiboClient::isWeiboAppInstalled() const {
    return AppURLOpener::shared()->isInstalled("sinaweibo");
}

bool WeiboClient::sendAuthorizeRequest(const WeiboAuthorizeRequest& request) {
    if (m_appKey.empty()) {
        return false;
    }
    // The two values are encoded because an "&" or "=" in them would break the query apart.
    std::string query = "client_id=" + m_appKey + "&redirect_uri=" + percentEncode(request.redirectURI) +
                        "&scope=" + percentEncode(request.scope);
    auto opener = AppURLOpener::shared();
    bool handed = isWeiboAppInstalled() ? opener->handOver("sinaweibo://request?" + query)
                                        : opener->handOver("https://open.weibo.cn/oauth2/authorize?" + query);
    if (!handed) {
        return false;
    }
    // Recorded only once the opener has taken the request, so a failed attempt leaves an earlier
    // pending one as it was.
    m_authorizations.push_back(request);
    m_pending = WeiboResponseKind::Authorize;
    return true;
}

bool WeiboClient::sendMessage(const WeiboMessage& message) {
    // The hand-over stands last, so nothing is opened without a key and the app. Sharing has no
    // web page to fall back on.
    if (m_appKey.empty() || !isWeiboAppInstalled() || !AppURLOpener::shared()->handOver("sinaweibo://request?share")) {
        return false;
    }
    m_messages.push_back(message);
    m_pending = WeiboResponseKind::SendMessage;
    return true;
}

void WeiboClient::logout(const std::string& accessToken, std::weak_ptr<WeiboRequestDelegate> delegate,
                         const std::string& tag) {
    m_logouts.push_back(accessToken);
    // Only the latest logout's delegate and tag are kept, so answerLogout() answers that one.
    m_logoutDelegate = std::move(delegate);
    m_logoutTag = tag;
}

bool WeiboClient::handleOpenURL(const std::string& url, WeiboDelegate& receiver) {
    if (!m_pending) {
        return false;
    }
    std::string scheme = "wb" + m_appKey;
    if (auto request = readReturnURL(url, scheme, RequestKind)) {
        // Weibo's own request leaves m_pending set, so an answer still awaited finds its kind
        // later.
        receiver.didReceiveWeiboRequest(*request);
        return true;
    }
    auto answer = readReturnURL(url, scheme, ResponseReturnKind);
    if (!answer) {
        return false;
    }
    WeiboResponse response;
    response.kind = *m_pending;
    response.statusCode = int(readInteger(*answer, "statusCode"));
    response.userID = readText(*answer, "uid");
    response.accessToken = readText(*answer, "access_token");
    // Cleared before the receiver is called, so it can send a new request from there without
    // losing its pending kind.
    m_pending.reset();
    receiver.didReceiveWeiboResponse(response);
    return true;
}

bool WeiboClient::reopen(const std::string& kind, const Value& answer) {
    return ui::Application::shared().openIncomingURL(makeReturnURL("wb" + m_appKey, kind, answer), "com.sina.weibo");
}

bool WeiboClient::answerMessage(OutsideAnswer answer) {
    int status = answer == OutsideAnswer::Success  ? WeiboStatus::Success
                 : answer == OutsideAnswer::Cancel ? WeiboStatus::UserCancel
                                                   : WeiboStatus::SentFail;
    return reopen(ResponseReturnKind, {{"statusCode", status}});
}

bool WeiboClient::answerAuthorize(OutsideAnswer answer, const std::string& userID, const std::string& accessToken) {
    if (answer == OutsideAnswer::Success) {
        return reopen(ResponseReturnKind,
                      {{"statusCode", WeiboStatus::Success}, {"uid", userID}, {"access_token", accessToken}});
    }
    // Whatever is neither success nor cancel counts as denied, and no user or token goes with it.
    int status = answer == OutsideAnswer::Cancel ? WeiboStatus::UserCancel : WeiboStatus::AuthDeny;
    return reopen(ResponseReturnKind, {{"statusCode", status}});
}

bool WeiboClient::sendRequestFromWeibo() {
    return reopen(RequestKind, {{"type", "provide_message"}});
}

void WeiboClient::answerLogout(bool succeeded) {
    // The delegate is held weakly; if it has gone, the answer is dropped.
    auto delegate = m_logoutDelegate.lock();
    if (!delegate) {
        return;
    }
    if (succeeded) {
        delegate->didFinishLoading(m_logoutTag, R"({"result":"true"})");
    } else {
        delegate->didFailWithError(m_logoutTag, "logout failed");
    }
}

} // namespace kit
