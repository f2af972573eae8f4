/*
 * Holds one process-wide text, or passes reads and writes to connected functions instead, counting
 * each setString() either way.
 */
#include "kit/services/Pasteboard.h"

namespace kit {

Pasteboard& Pasteboard::general() {
    static Pasteboard board;
    return board;
}

std::optional<std::string> Pasteboard::string() const {
    return m_read ? m_read() : m_text;
}

void Pasteboard::setString(const std::string& text) {
    ++m_changeCount;
    // With a writer connected m_text keeps its earlier value, which string() returns again after
    // disconnect().
    if (m_write) {
        m_write(text);
    } else {
        m_text = text;
    }
}

void Pasteboard::connect(std::function<std::optional<std::string>()> read,
                         std::function<void(const std::string&)> write) {
    m_read = std::move(read);
    m_write = std::move(write);
}

void Pasteboard::disconnect() {
    m_read = nullptr;
    m_write = nullptr;
}

void Pasteboard::clear() {
    m_text.reset();
    m_changeCount = 0;
}

} // namespace kit
