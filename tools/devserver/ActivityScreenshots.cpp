/*
 * Keeps one JSON array of screenshots per activity in the shared kept state. Both writers open a
 * KeptState::Change before they read and commit it after writing.
 */
#include "ActivityScreenshots.h"

#include "KeptState.h"

namespace devserver {

namespace {

constexpr const char* ScreenshotsKind = "activity screenshots";

} // namespace

void ActivityScreenshots::seed(const std::string& activity, std::vector<std::string> screenshots) {
    KeptState::Change change(*m_kept);
    // Tests for a record, not for entries: a list that was emptied still counts and is not seeded
    // again.
    if (!m_kept->get(ScreenshotsKind, activity)) {
        m_kept->put(ScreenshotsKind, activity, screenshots);
    }
    change.commit();
}

std::vector<std::string> ActivityScreenshots::add(const std::string& activity, const std::vector<std::string>& uploaded,
                                                  bool clearFirst) {
    KeptState::Change change(*m_kept);
    // Read inside the change, so the list extended here is the one the write below replaces.
    std::vector<std::string> list = clearFirst ? std::vector<std::string>() : of(activity);
    list.insert(list.end(), uploaded.begin(), uploaded.end());
    m_kept->put(ScreenshotsKind, activity, list);
    change.commit();
    return list;
}

std::vector<std::string> ActivityScreenshots::of(const std::string& activity) const {
    std::optional<nlohmann::json> list = m_kept->get(ScreenshotsKind, activity);
    std::vector<std::string> screenshots;
    // A record that is no array reads as empty, and entries that are not strings are skipped.
    for (const auto& entry : list && list->is_array() ? *list : nlohmann::json::array()) {
        if (entry.is_string()) {
            screenshots.push_back(entry.get<std::string>());
        }
    }
    return screenshots;
}

} // namespace devserver
