/*
 * Copies text byte by byte into one printable line, writing control characters as escapes and
 * leaving the other bytes, UTF-8 sequences included, as they are.
 */
#include "PlainLine.h"

#include <cstdio>

namespace devserver {

std::string plainLineOf(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        auto byte = static_cast<unsigned char>(text[at]);
        // C1 controls (U+0080 to U+009F) are 0xC2 0x80 to 0xC2 0x9F in UTF-8.
        bool c1 = byte == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) < 0xA0 &&
                  static_cast<unsigned char>(text[at + 1]) >= 0x80;
        if (byte == '\n') {
            shown += "\\n";
        } else if (byte < 0x20 || byte == 0x7F || c1) {
            // A C1 control takes two bytes, so the index moves on to the second, which equals its
            // code point: 0xC2 0x9B comes out as \x9b.
            unsigned value = c1 ? static_cast<unsigned char>(text[++at]) : byte;
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", value);
            shown += escaped;
        } else {
            shown += text[at];
        }
    }
    return shown;
}

} // namespace devserver
