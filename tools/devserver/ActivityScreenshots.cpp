#include "ActivityScreenshots.h"

namespace devserver {

void ActivityScreenshots::seed(const std::string& activity, std::vector<std::string> screenshots) {
    std::lock_guard lock(m_mutex);
    m_byActivity.try_emplace(activity, std::move(screenshots));
}

std::vector<std::string> ActivityScreenshots::add(const std::string& activity, const std::vector<std::string>& uploaded,
                                                  bool clearFirst) {
    std::lock_guard lock(m_mutex);
    std::vector<std::string>& list = m_byActivity[activity];
    if (clearFirst) {
        list.clear();
    }
    list.insert(list.end(), uploaded.begin(), uploaded.end());
    return list;
}

std::vector<std::string> ActivityScreenshots::of(const std::string& activity) const {
    std::lock_guard lock(m_mutex);
    auto found = m_byActivity.find(activity);
    return found == m_byActivity.end() ? std::vector<std::string>() : found->second;
}

} // namespace devserver
