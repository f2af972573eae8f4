#include "ToldLines.h"

#include <cstdio>

namespace devserver {

namespace {

// The line with every control character written out ("\n", "\x1b"), so that a text a request
// brought (a feedback's words) can neither break the line nor steer the terminal it is printed in.
std::string withoutControls(const std::string& line) {
    std::string shown;
    shown.reserve(line.size());
    for (size_t at = 0; at < line.size(); ++at) {
        auto byte = static_cast<unsigned char>(line[at]);
        // C1 controls (U+0080 to U+009F) are 0xC2 0x80 to 0xC2 0x9F in UTF-8.
        bool c1 = byte == 0xC2 && at + 1 < line.size() && static_cast<unsigned char>(line[at + 1]) < 0xA0 &&
                  static_cast<unsigned char>(line[at + 1]) >= 0x80;
        if (byte == '\n') {
            shown += "\\n";
        } else if (byte < 0x20 || byte == 0x7F || c1) {
            unsigned value = c1 ? static_cast<unsigned char>(line[++at]) : byte;
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", value);
            shown += escaped;
        } else {
            shown += line[at];
        }
    }
    return shown;
}

} // namespace

void ToldLines::tell(const std::string& line) {
    std::string shown = withoutControls(line);
    // Heard in the order kept.
    std::lock_guard lock(m_mutex);
    m_lines.push_back(shown);
    if (m_lines.size() > Kept) {
        m_lines.pop_front();
    }
    if (m_listener) {
        m_listener(shown);
    }
}

std::vector<std::string> ToldLines::latest() const {
    std::lock_guard lock(m_mutex);
    return {m_lines.begin(), m_lines.end()};
}

} // namespace devserver
