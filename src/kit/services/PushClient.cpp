/*
 * Keeps what the app asks of push messaging in memory and passes only the registration on to
 * NotificationService. An alias call stays open until answerAlias closes it.
 */
#include "kit/services/PushClient.h"

#include "kit/base/AppContext.h"
#include "kit/base/Configuration.h"
#include "kit/base/Digest.h"
#include "kit/services/NotificationService.h"

#include <nlohmann/json.hpp>

namespace kit {

PushClient::PushClient() : m_appKey(Configuration::shared()->value("push_app_key")) {}

std::shared_ptr<PushClient> PushClient::shared() {
    return AppContext::current().shared<PushClient>();
}

void PushClient::registerForRemoteNotificationTypes(unsigned types, const Value& /*categories*/) {
    m_types = types;
    auto service = NotificationService::shared();
    service->registerUserNotificationTypes(types);
    service->registerForRemoteNotifications();
}

void PushClient::setup(const Value& launchOptions) {
    m_launchOptions = serializeValue(launchOptions);
}

// A callback still waiting for its answer is replaced and never called; the history keeps both
// aliases.
void PushClient::setAlias(const std::string& alias, AliasCallback callback) {
    m_alias = alias;
    m_aliases.push_back(alias);
    m_aliasCallback = std::move(callback);
}

void PushClient::registerDeviceToken(const std::string& deviceToken) {
    m_deviceToken = deviceToken;
}

std::string PushClient::registrationID() const {
    if (m_deviceToken.empty()) {
        return {};
    }
    // SHA-1 gives 40 hex digits and the first 22 are kept, so the same key and token give the same
    // id.
    return sha1Hex(m_appKey + "|" + m_deviceToken).substr(0, 22);
}

void PushClient::handleRemoteNotification(const Value& payload) {
    m_payloads.push_back(serializeValue(payload));
}

void PushClient::answerAlias(int resultCode) {
    // Taken out of the member before the call, so a callback that sets another alias keeps its new
    // callback, and a second answer finds nothing to call.
    if (auto callback = std::move(m_aliasCallback)) {
        m_aliasCallback = nullptr;
        callback(resultCode, m_alias);
    }
}

} // namespace kit
