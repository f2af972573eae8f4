#pragma once
// What the local server received, as far as someone asked to keep it: the latest requests up to a
// bound, and the count of every one. However many requests a server answers (`make run` open for
// days), the log holds no more than its bound. The server guards it with its own lock.

#include "ServerMessages.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

namespace devserver {

class RequestLog {
public:
    explicit RequestLog(size_t bound) : m_bound(bound) {}

    void add(const ReceivedRequest& request);
    // Keeps the latest `bound` requests from now on; older ones kept beyond it go at once.
    void keep(size_t bound);
    // The kept requests, oldest first.
    std::vector<ReceivedRequest> kept() const { return {m_kept.begin(), m_kept.end()}; }
    std::optional<ReceivedRequest> last() const;
    // Every request added since the log was made or cleared, those no longer kept included.
    size_t count() const { return m_count; }
    void clear();

private:
    void trim();

    size_t m_bound;
    std::deque<ReceivedRequest> m_kept;
    size_t m_count = 0;
};

} // namespace devserver
