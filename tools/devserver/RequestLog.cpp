/*
 * Counts every request added and holds only the latest ones up to the bound, dropping the oldest
 * from the front.
 */
#include "RequestLog.h"

namespace devserver {

void RequestLog::add(const ReceivedRequest& request) {
    ++m_count;
    // With a bound of 0 a request is counted but never copied.
    if (m_bound > 0) {
        m_kept.push_back(request);
        trim();
    }
}

void RequestLog::keep(size_t bound) {
    m_bound = bound;
    trim();
}

std::optional<ReceivedRequest> RequestLog::last() const {
    if (m_kept.empty()) {
        return std::nullopt;
    }
    return m_kept.back();
}

void RequestLog::clear() {
    m_kept.clear();
    m_count = 0;
}

void RequestLog::trim() {
    while (m_kept.size() > m_bound) {
        m_kept.pop_front();
    }
}

} // namespace devserver
