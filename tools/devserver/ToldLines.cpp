/*
 * Keeps the latest told lines in a bounded queue and passes each to the listener.
 */
#include "ToldLines.h"

#include "PlainLine.h"

namespace devserver {

void ToldLines::tell(const std::string& line) {
    std::string shown = plainLineOf(line);
    // Heard in the order kept.
    std::lock_guard lock(m_mutex);
    m_lines.push_back(shown);
    if (m_lines.size() > Kept) {
        m_lines.pop_front();
    }
    // The mutex is still held, so the listener must not call tell() or latest().
    if (m_listener) {
        m_listener(shown);
    }
}

std::vector<std::string> ToldLines::latest() const {
    std::lock_guard lock(m_mutex);
    return {m_lines.begin(), m_lines.end()};
}

} // namespace devserver
