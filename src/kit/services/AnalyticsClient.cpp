/*
 * Appends each report to one in-memory list, stamped with the loop clock, so the records stand in
 * call order. Page views also maintain m_openPages, which begin adds to and end takes from.
 */
#include "kit/services/AnalyticsClient.h"

#include "kit/base/AppContext.h"
#include "kit/base/Configuration.h"

#include <algorithm>

namespace kit {

std::shared_ptr<AnalyticsClient> AnalyticsClient::shared() {
    return AppContext::current().shared<AnalyticsClient>();
}

std::string AnalyticsClient::configuredAppKey() {
    return Configuration::shared()->value("analytics_app_key");
}

void AnalyticsClient::record(AnalyticsRecord::Kind kind, const std::string& name, const std::string& label) {
    m_records.push_back({kind, name, label, AppContext::current().now()});
}

void AnalyticsClient::startWithAppKey(const std::string& appKey, const std::string& channel) {
    // An empty key is recorded as a start too, but leaves isStarted() false.
    m_appKey = appKey;
    // The key itself stays out of the records (they may be printed by tests and tools).
    record(AnalyticsRecord::Kind::Start, appKey.empty() ? "" : "key", channel);
}

void AnalyticsClient::setAppVersion(const std::string& version) {
    record(AnalyticsRecord::Kind::AppVersion, version);
}

void AnalyticsClient::beginLogPageView(const std::string& page) {
    m_openPages.push_back(page);
    record(AnalyticsRecord::Kind::PageBegin, page);
}

void AnalyticsClient::endLogPageView(const std::string& page) {
    // Only the oldest open entry of that name goes: with A, B, A open, ending A leaves B, A.
    // Ending a page that was not open changes nothing here, yet is still recorded below.
    if (auto found = std::find(m_openPages.begin(), m_openPages.end(), page); found != m_openPages.end()) {
        m_openPages.erase(found);
    }
    record(AnalyticsRecord::Kind::PageEnd, page);
}

void AnalyticsClient::event(const std::string& eventId, const std::string& label) {
    record(AnalyticsRecord::Kind::Event, eventId, label);
}

} // namespace kit
