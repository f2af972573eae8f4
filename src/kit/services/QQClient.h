#pragma once
// The QQ client: an authorisation object made with the app's QQ id (authorise with permissions,
// access token, open id, log out) and the message interface (is QQ installed, a news message to a
// QQ friend or to QZone). QQ reopens the app with a URL of the "tencent<id>" scheme; the
// application delegate hands it to the message interface (share results) and to the authorisation
// object (logins). Everything asked is recorded; tests answer as QQ would.

#include "kit/base/Value.h"
#include "kit/services/OutsideAnswer.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {

class QQAuthorizationDelegate {
public:
    virtual ~QQAuthorizationDelegate() = default;
    virtual void tencentDidLogin() = 0;
    virtual void tencentDidNotLogin(bool cancelled) = 0;
    virtual void tencentDidNotNetWork() = 0;
    virtual void getUserInfoResponse(const Value& /*response*/) {}
    virtual void tencentDidLogout() {}
};

class QQAuthorization : public std::enable_shared_from_this<QQAuthorization> {
public:
    QQAuthorization(std::string appId, std::weak_ptr<QQAuthorizationDelegate> delegate);

    const std::string& appId() const { return m_appId; }
    // Starts a login in QQ (or its web page when QQ is missing). False when it could not start.
    bool authorize(const std::vector<std::string>& permissions);
    const std::vector<std::string>& permissions() const { return m_permissions; }
    const std::string& accessToken() const { return m_accessToken; }
    const std::string& openId() const { return m_openId; }
    void logout(std::weak_ptr<QQAuthorizationDelegate> delegate);
    int logoutCount() const { return m_logouts; }

    // Whether `url` is this object's login answer (and a login is waiting for it).
    bool canHandleOpenURL(const std::string& url) const;
    bool handleOpenURL(const std::string& url);

    std::string scheme() const { return "tencent" + m_appId; }

private:
    std::string m_appId;
    std::weak_ptr<QQAuthorizationDelegate> m_delegate;
    std::vector<std::string> m_permissions;
    std::string m_accessToken;
    std::string m_openId;
    bool m_pending = false;
    int m_logouts = 0;
};

struct QQNewsMessage {
    std::string url;
    std::string title;
    std::string description;
    std::string previewImageURL;
    std::string previewImageData; // picture bytes; used when no preview address is given
};

enum class QQTarget { Friend, QZone };

struct QQSentMessage {
    QQTarget target;
    QQNewsMessage news;
};

// Result of handing a message over.
enum class QQSendResult { Sent = 0, QQNotInstalled = 1, NotRegistered = 2 };

struct QQResponse {
    std::string result; // "0" success, "-4" the user cancelled, other codes failures
    std::string errorDescription;
    std::string extendInfo;
};

class QQMessageDelegate {
public:
    virtual ~QQMessageDelegate() = default;
    virtual void onResp(const QQResponse& response) = 0;
};

struct QQLoginAnswer {
    OutsideAnswer answer = OutsideAnswer::Success;
    std::string accessToken = "qq-token";
    std::string openId = "qq-open-id";
};

class QQClient {
public:
    static std::shared_ptr<QQClient> shared();
    // The app's QQ id of the configuration.
    static std::string configuredAppId();

    bool isQQInstalled() const;
    QQSendResult sendToFriend(const QQNewsMessage& news);
    // QZone takes messages through its web page when QQ is missing.
    QQSendResult sendToQZone(const QQNewsMessage& news);
    const std::vector<QQSentMessage>& sentMessages() const { return m_sent; }

    // A share answer from QQ: given to `receiver` only when a message is waiting and the URL is of
    // the app's QQ scheme.
    bool handleOpenURL(const std::string& url, QQMessageDelegate& receiver);

    // QQ's side. A share answer: Success "0", Cancel "-4", Failure "-1" with a description.
    bool answerMessage(OutsideAnswer answer);
    // A login answer for the authorisation object waiting for one; no network reaches its delegate
    // at once, as QQ's library reports it without leaving the app.
    bool answerLogin(const QQLoginAnswer& answer);
    void answerLoginWithoutNetwork();

    // Used by the authorisation objects.
    void loginStarted(std::weak_ptr<QQAuthorization> authorization) { m_authorizing = std::move(authorization); }

private:
    QQSendResult send(QQTarget target, const QQNewsMessage& news);

    std::vector<QQSentMessage> m_sent;
    std::weak_ptr<QQAuthorization> m_authorizing;
    bool m_pending = false;
};

} // namespace kit
