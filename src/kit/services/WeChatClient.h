#pragma once
// The WeChat client: the app registers its id, asks whether WeChat is installed and hands over a
// web-page or text message for a chat (scene 0) or the timeline (scene 1). WeChat reopens the app
// with a URL of the app id's scheme; the application delegate hands that URL back here and the
// response (error code and text) goes to the receiver it names. The client records every request
// and, for tests, answers as WeChat would.

#include "kit/services/OutsideAnswer.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace kit {

struct WeChatWebPage {
    std::string title;
    std::string description;
    std::string thumbData; // picture bytes
    std::string webpageUrl;
};

namespace WeChatScene {
constexpr int Session = 0;
constexpr int Timeline = 1;
} // namespace WeChatScene

struct WeChatSendRequest {
    bool bText = false;
    std::string text;
    WeChatWebPage message;
    int scene = WeChatScene::Session;
};

struct WeChatResponse {
    static constexpr int Success = 0;
    static constexpr int Common = -1;
    static constexpr int UserCancel = -2;
    static constexpr int SentFail = -3;

    int errCode = Success;
    std::string errStr;
};

class WeChatDelegate {
public:
    virtual ~WeChatDelegate() = default;
    virtual void onResp(const WeChatResponse& response) = 0;
};

class WeChatClient {
public:
    // WeChat refuses a web-page message whose thumbnail is larger.
    static constexpr size_t MaxThumbDataBytes = 32 * 1024;

    static std::shared_ptr<WeChatClient> shared();

    // `appId` is the full id ("wx" + the configured id); it is also the scheme WeChat returns with.
    bool registerApp(const std::string& appId, const std::string& description);
    const std::string& appId() const { return m_appId; }
    const std::string& appDescription() const { return m_description; }
    // The id the app registers with: "wx" followed by the configured WeChat id.
    static std::string configuredAppId();

    bool isWXAppInstalled() const;
    // Hands the request to WeChat. False (nothing handed over) when the app is not registered,
    // WeChat is not installed or the thumbnail is too large.
    bool sendReq(const WeChatSendRequest& request);
    const std::vector<WeChatSendRequest>& sentRequests() const { return m_sent; }

    // A URL WeChat reopened the app with: answered to `receiver` only when a request is waiting and
    // the URL has the app id's scheme.
    bool handleOpenURL(const std::string& url, WeChatDelegate& receiver);

    // WeChat's side: the user finished in WeChat; the app is reopened with the answer's URL through
    // the application (and so its delegate). Returns what the app answered.
    bool answer(OutsideAnswer answer, const std::string& errorText = {});
    std::string returnURL(const WeChatResponse& response) const;

private:
    std::string m_appId;
    std::string m_description;
    std::vector<WeChatSendRequest> m_sent;
    bool m_pending = false;
};

} // namespace kit
