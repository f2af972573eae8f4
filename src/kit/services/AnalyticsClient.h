#pragma once
// The usage-analytics client: started with the app's key, told the app's version, the pages the
// user sees (begin and end, by name) and events. It keeps what it was told, in order, for the
// service and for tests.

#include <memory>
#include <string>
#include <vector>

namespace kit {

struct AnalyticsRecord {
    enum class Kind { Start, AppVersion, PageBegin, PageEnd, Event };
    Kind kind;
    std::string name; // key, version, page or event id
    std::string label;
    double time = 0; // the loop clock's seconds

    bool operator==(const AnalyticsRecord& other) const {
        return kind == other.kind && name == other.name && label == other.label;
    }
};

class AnalyticsClient {
public:
    static std::shared_ptr<AnalyticsClient> shared();
    static std::string configuredAppKey();

    void startWithAppKey(const std::string& appKey, const std::string& channel = {});
    bool isStarted() const { return !m_appKey.empty(); }
    const std::string& appKey() const { return m_appKey; }
    void setAppVersion(const std::string& version);
    void beginLogPageView(const std::string& page);
    void endLogPageView(const std::string& page);
    void event(const std::string& eventId, const std::string& label = {});

    const std::vector<AnalyticsRecord>& records() const { return m_records; }
    // Pages begun and not yet ended, oldest first.
    const std::vector<std::string>& openPages() const { return m_openPages; }

private:
    void record(AnalyticsRecord::Kind kind, const std::string& name, const std::string& label = {});

    std::string m_appKey;
    std::vector<AnalyticsRecord> m_records;
    std::vector<std::string> m_openPages;
};

} // namespace kit
