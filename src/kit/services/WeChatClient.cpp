/*
 * Hands requests to WeChat as a URL and pairs the returning URL with a waiting request through one
 * pending flag. Registration has to come first, since an empty app id blocks sending and the id is
 * part of both the outgoing and the returning URL. Simulated answers take the same way back,
 * opened through the application as an incoming URL.
 */
#include "kit/services/WeChatClient.h"

#include "kit/base/AppContext.h"
#include "kit/base/Configuration.h"
#include "kit/services/AppURLOpener.h"
#include "kit/services/OutsideReturnURL.h"
#include "kit/ui/Application.h"

#include <nlohmann/json.hpp>

namespace kit {

std::shared_ptr<WeChatClient> WeChatClient::shared() {
    return AppContext::current().shared<WeChatClient>();
}

std::string WeChatClient::configuredAppId() {
    return "wx" + Configuration::shared()->value("wechat_app_id");
}

bool WeChatClient::registerApp(const std::string& appId, const std::string& description) {
    if (appId.empty()) {
        return false;
    }
    m_appId = appId;
    m_description = description;
    return true;
}

bool WeChatClient::isWXAppInstalled() const {
    return AppURLOpener::shared()->isInstalled("weixin");
}

bool WeChatClient::sendReq(const WeChatSendRequest& request) {
    // The limit itself passes: 32768 thumbnail bytes are accepted, 32769 are refused.
    if (m_appId.empty() || !isWXAppInstalled() || request.message.thumbData.size() > MaxThumbDataBytes) {
        return false;
    }
    if (!AppURLOpener::shared()->handOver("weixin://app/" + m_appId +
                                          "/sendreq/?scene=" + std::to_string(request.scene))) {
        return false;
    }
    // Reached only after a successful handover, so a failed one is neither recorded nor waits for
    // a reply.
    m_sent.push_back(request);
    m_pending = true;
    return true;
}

bool WeChatClient::handleOpenURL(const std::string& url, WeChatDelegate& receiver) {
    if (!m_pending) {
        return false;
    }
    // A URL that doesn't read as a reply leaves the request pending for a later one.
    auto answer = readReturnURL(url, m_appId, "sendresp");
    if (!answer) {
        return false;
    }
    // Cleared before the receiver runs, so a request sent from within onResp keeps its own pending
    // mark.
    m_pending = false;
    receiver.onResp({int(readInteger(*answer, "errCode")), readText(*answer, "errStr")});
    return true;
}

std::string WeChatClient::returnURL(const WeChatResponse& response) const {
    return makeReturnURL(m_appId, "sendresp", Value{{"errCode", response.errCode}, {"errStr", response.errStr}});
}

bool WeChatClient::answer(OutsideAnswer answer, const std::string& errorText) {
    WeChatResponse response;
    switch (answer) {
    case OutsideAnswer::Success:
        response = {WeChatResponse::Success, errorText};
        break;
    case OutsideAnswer::Cancel:
        response = {WeChatResponse::UserCancel, errorText};
        break;
    case OutsideAnswer::Failure:
        // Only a failure gets a default text; success and cancel pass errorText on as given, even
        // empty.
        response = {WeChatResponse::SentFail, errorText.empty() ? std::string("发送失败") : errorText};
        break;
    }
    return ui::Application::shared().openIncomingURL(returnURL(response), "com.tencent.xin");
}

} // namespace kit
