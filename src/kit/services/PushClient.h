#pragma once
// The push-notification client: registration for the alert types with launch options, the alias
// the service addresses this user by, the registration id the service gives once the device token
// is handed over, the badge kept by the service, and the payloads the app hands over. It records
// all of it; tests answer the alias call as the service would.

#include "kit/base/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class PushClient {
public:
    using AliasCallback = std::function<void(int resultCode, const std::string& alias)>;

    PushClient();
    static std::shared_ptr<PushClient> shared();

    const std::string& appKey() const { return m_appKey; }

    // Registers for the NotificationType bits (and asks the device for remote notifications).
    void registerForRemoteNotificationTypes(unsigned types, const Value& categories);
    unsigned registeredTypes() const { return m_types; }
    void setup(const Value& launchOptions);
    const std::optional<std::string>& launchOptionsSeen() const { return m_launchOptions; }

    // `callback` may be empty (the app asks for none).
    void setAlias(const std::string& alias, AliasCallback callback = {});
    const std::string& alias() const { return m_alias; }
    const std::vector<std::string>& aliasHistory() const { return m_aliases; }

    void registerDeviceToken(const std::string& deviceToken);
    // Empty until a device token was handed over.
    std::string registrationID() const;

    void handleRemoteNotification(const Value& payload);
    const std::vector<std::string>& handedPayloads() const { return m_payloads; }

    void setBadge(int64_t badge) { m_badge = badge; }
    void resetBadge() { m_badge = 0; }
    int64_t badge() const { return m_badge; }

    // The service's side: the last alias call is answered (0: set).
    void answerAlias(int resultCode = 0);

private:
    std::string m_appKey;
    unsigned m_types = 0;
    std::optional<std::string> m_launchOptions;
    std::string m_alias;
    std::vector<std::string> m_aliases;
    AliasCallback m_aliasCallback;
    std::string m_deviceToken;
    std::vector<std::string> m_payloads; // serialized, in order
    int64_t m_badge = 0;
};

} // namespace kit
