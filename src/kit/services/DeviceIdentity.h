#pragma once
// The identifiers the platform hands an app for its device: the advertising identifier and the
// identifier for the app's vendor, as upper-case UUID texts. On Linux both are derived from the
// machine id (never the machine id itself); a host or a test may put its own values in place.

#include <memory>
#include <optional>
#include <string>

namespace kit {

class DeviceIdentity {
public:
    DeviceIdentity();

    // The running app's instance.
    static std::shared_ptr<DeviceIdentity> shared();

    // Empty when the platform gives none.
    std::string advertisingIdentifier();
    std::string identifierForVendor();

    // nullopt: back to the platform's value. An empty text stands for "none".
    void setAdvertisingIdentifier(std::optional<std::string> identifier);
    void setIdentifierForVendor(std::optional<std::string> identifier);

    // How often the advertising identifier was asked for (tests check it is left alone).
    int advertisingIdentifierReads() const { return m_advertisingReads; }

private:
    std::optional<std::string> m_advertisingOverride;
    std::optional<std::string> m_vendorOverride;
    std::string m_fallbackVendor; // when the machine has no id: one per app run
    int m_advertisingReads = 0;
};

} // namespace kit
