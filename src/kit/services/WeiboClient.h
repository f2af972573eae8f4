#pragma once
// The Weibo client: the app registers its key, asks whether Weibo is installed, starts an
// authorisation (redirect address, scope) and sends a message with a text and one picture; a
// logout is a request whose outcome goes to a request delegate. Weibo reopens the app with a URL of
// the "wb<key>" scheme, which the application delegate hands back here; the response goes to the
// receiver it names. Everything asked is recorded; tests answer as Weibo would.

#include "kit/base/Value.h"
#include "kit/services/OutsideAnswer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

struct WeiboMessage {
    std::string text;
    std::string imageData; // picture bytes
};

enum class WeiboResponseKind { SendMessage, Authorize };

namespace WeiboStatus {
constexpr int Success = 0;
constexpr int UserCancel = -1;
constexpr int SentFail = -2;
constexpr int AuthDeny = -3;
} // namespace WeiboStatus

struct WeiboResponse {
    WeiboResponseKind kind = WeiboResponseKind::SendMessage;
    int statusCode = WeiboStatus::Success;
    std::string userID;      // authorisations
    std::string accessToken; // authorisations
};

class WeiboDelegate {
public:
    virtual ~WeiboDelegate() = default;
    virtual void didReceiveWeiboRequest(const Value& /*request*/) {}
    virtual void didReceiveWeiboResponse(const WeiboResponse& response) = 0;
};

class WeiboRequestDelegate {
public:
    virtual ~WeiboRequestDelegate() = default;
    virtual void didFinishLoading(const std::string& /*tag*/, const std::string& /*result*/) {}
    virtual void didFailWithError(const std::string& /*tag*/, const std::string& /*error*/) {}
};

struct WeiboAuthorizeRequest {
    std::string redirectURI;
    std::string scope;
};

class WeiboClient {
public:
    static std::shared_ptr<WeiboClient> shared();
    static std::string configuredAppKey();

    bool registerApp(const std::string& appKey);
    const std::string& appKey() const { return m_appKey; }
    bool isWeiboAppInstalled() const;

    // Opens Weibo (or its web page when Weibo is missing) for a login.
    bool sendAuthorizeRequest(const WeiboAuthorizeRequest& request);
    // Hands a message to Weibo; false when it is missing or the app is not registered.
    bool sendMessage(const WeiboMessage& message);
    void logout(const std::string& accessToken, std::weak_ptr<WeiboRequestDelegate> delegate, const std::string& tag);

    const std::vector<WeiboAuthorizeRequest>& authorizeRequests() const { return m_authorizations; }
    const std::vector<WeiboMessage>& sentMessages() const { return m_messages; }
    const std::vector<std::string>& loggedOutTokens() const { return m_logouts; }

    // A URL Weibo reopened the app with; answered to `receiver` only when something is waiting for
    // it and the URL has the "wb<key>" scheme.
    bool handleOpenURL(const std::string& url, WeiboDelegate& receiver);

    // Weibo's side.
    bool answerMessage(OutsideAnswer answer);
    // Success gives the user id and token; Cancel the status -1; Failure the status -3 (denied).
    bool answerAuthorize(OutsideAnswer answer, const std::string& userID = "1234567890",
                         const std::string& accessToken = "weibo-token");
    // Weibo itself asks the app for something (the app treats it as a failed login or share).
    bool sendRequestFromWeibo();
    // The logout request ends.
    void answerLogout(bool succeeded);

private:
    bool reopen(const std::string& kind, const Value& answer);

    std::string m_appKey;
    std::vector<WeiboAuthorizeRequest> m_authorizations;
    std::vector<WeiboMessage> m_messages;
    std::vector<std::string> m_logouts;
    std::weak_ptr<WeiboRequestDelegate> m_logoutDelegate;
    std::string m_logoutTag;
    std::optional<WeiboResponseKind> m_pending;
};

} // namespace kit
