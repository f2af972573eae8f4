/*
 * Reads UTF-8 text one code point at a time through decodeAt and builds on it the UTF-16 counts,
 * cuts and edits, the trimming, splitting into characters, case folding and repair. decodeAt moves
 * on by at least one byte even over invalid input, so the loops built on it end. The second half
 * takes URLs apart: schemeOfURL and authorityRangeOfURL find the parts, and hasAmbiguousAuthority
 * decides whether authorityOfURL gives anything to hostOfURL and originOfURL. hasOriginOf then
 * compares the normalized origins. The functions share no state and work on their arguments alone.
 */
#include "kit/base/Text.h"

#include "kit/base/Digest.h"

#include <algorithm>
#include <cctype>
#include <limits>
// GCC 12 with the sanitizers warns of an uninitialized std::function inside <regex>'s compiler,
// a false positive in the standard library that would stop the warnings-as-errors build.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#include <utility>

namespace kit {

namespace {

constexpr char32_t Replacement = 0xFFFD;
constexpr char32_t ZeroWidthJoiner = 0x200D;

// One code point of a UTF-8 text; an invalid byte is a code point of its own (U+FFFD, one byte).
struct CodePoint {
    char32_t value;
    size_t offset;
    size_t size;
    // Code points from U+10000 up take a surrogate pair in UTF-16; an invalid byte, held as
    // U+FFFD, counts as one unit.
    size_t units() const { return value >= 0x10000 ? 2 : 1; }
};

// The length a lead byte announces, or 0 for a byte that cannot lead: a continuation byte
// (0x80-0xBF), 0xC0 and 0xC1, which could only begin overlong forms, and 0xF5 and above, which
// would pass U+10FFFF.
size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

// The offset must lie inside the text, as the lead byte is read unchecked. A failure of any kind
// gives U+FFFD with size 1, while a U+FFFD really written in the text has size 3; isValidUtf8 and
// repairedUtf8 tell the two apart by that size.
CodePoint decodeAt(std::string_view text, size_t offset) {
    auto lead = static_cast<unsigned char>(text[offset]);
    size_t size = sequenceLength(lead);
    if (size == 0 || offset + size > text.size()) {
        return {Replacement, offset, 1};
    }
    if (size == 1) {
        return {lead, offset, 1};
    }
    // Keeps the payload bits of the lead byte. For E2 82 AC the size is 3 and the mask 0x0F, which
    // leaves 2; the next bytes add six bits each, giving 0x82 and then 0x20AC.
    char32_t value = lead & (0xFF >> (size + 1));
    for (size_t i = 1; i < size; ++i) {
        auto next = static_cast<unsigned char>(text[offset + i]);
        // Only the lead byte is given up here, so the byte that broke the sequence is decoded
        // afresh and may start a valid character.
        if ((next & 0xC0) != 0x80) {
            return {Replacement, offset, 1};
        }
        value = (value << 6) | (next & 0x3F);
    }
    // Two-byte overlong forms need no test, as sequenceLength already refuses 0xC0 and 0xC1.
    bool overlong = (size == 3 && value < 0x800) || (size == 4 && value < 0x10000);
    bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (overlong || surrogate || value > 0x10FFFF) {
        return {Replacement, offset, 1};
    }
    return {value, offset, size};
}

std::vector<CodePoint> decode(std::string_view text) {
    std::vector<CodePoint> points;
    // A code point takes at least one byte, so the byte count is enough room and the vector never
    // regrows.
    points.reserve(text.size());
    for (size_t offset = 0; offset < text.size();) {
        CodePoint point = decodeAt(text, offset);
        points.push_back(point);
        offset += point.size;
    }
    return points;
}

// Stops at the largest size_t instead of wrapping. utf16SubstringFrom passes that maximum as the
// length, and a wrapped sum would put the end of the range before its start.
size_t saturatingAdd(size_t a, size_t b) {
    return b > std::numeric_limits<size_t>::max() - a ? std::numeric_limits<size_t>::max() : a + b;
}

// The bytes of the UTF-16 range [start, end), clamped to the text. Inward keeps only the characters
// lying wholly inside; outward takes in every character the range touches.
std::pair<size_t, size_t> byteRange(std::string_view text, size_t start, size_t end, bool outward) {
    size_t begin = text.size();
    size_t finish = text.size();
    size_t units = 0;
    bool begun = false;
    for (size_t offset = 0; offset < text.size();) {
        CodePoint point = decodeAt(text, offset);
        size_t next = units + point.units();
        // In "a😀b" the emoji holds units 1 and 2 and bytes 1 to 4. For the range [2, 4) the inward
        // reading begins at "b" (byte 5), since the emoji starts before unit 2; the outward one
        // begins at byte 1, since the emoji ends after unit 2.
        if (!begun && (outward ? next > start : units >= start)) {
            begin = offset;
            begun = true;
        }
        if (outward ? units >= end : next > end) {
            finish = offset;
            break;
        }
        units = next;
        offset += point.size;
    }
    // An empty inward range inside a pair, such as [2, 2) in "a😀b", finds its finish at byte 1
    // while begin still stands at the end of the text. Without the maximum, finish - begin would
    // wrap in the callers.
    return {begin, std::max(begin, finish)};
}

bool isBlank(char32_t c) {
    return c == ' ' || c == '\t' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool isLineBreak(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Tests whole code points rather than bytes, so a multi-byte blank such as U+3000 is removed
// entire. What lies between the ends is copied byte for byte, invalid bytes included.
template <typename Predicate> std::string trimWhere(std::string_view text, Predicate trimmed) {
    std::vector<CodePoint> points = decode(text);
    auto first = std::find_if_not(points.begin(), points.end(), [&](const CodePoint& p) { return trimmed(p.value); });
    if (first == points.end()) {
        return {};
    }
    // The backward search is sure to stop, because the forward one has already found a code point
    // to keep.
    auto last = std::find_if_not(points.rbegin(), points.rend(), [&](const CodePoint& p) { return trimmed(p.value); });
    size_t begin = first->offset;
    size_t end = last->offset + last->size;
    return std::string(text.substr(begin, end - begin));
}

bool isRegionalIndicator(char32_t c) {
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// Code points that never start a character of their own but attach to the one before.
bool isExtender(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0489) || (c >= 0x0591 && c <= 0x05BD) ||
           (c >= 0x064B && c <= 0x065F) || c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) ||
           (c >= 0x0E47 && c <= 0x0E4E) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           c == 0x200C || c == ZeroWidthJoiner || (c >= 0x20D0 && c <= 0x20FF) || c == 0x3099 || c == 0x309A ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0x1F3FB && c <= 0x1F3FF) ||
           (c >= 0xE0020 && c <= 0xE007F) || (c >= 0xE0100 && c <= 0xE01EF);
}

// The first range also covers the regional indicators, so a flag counts; a plain digit does not,
// but a keycap sequence does through its U+FE0F or U+20E3.
bool isPictographic(char32_t c) {
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF) ||
           c == 0xFE0F || c == 0x20E3;
}

} // namespace

size_t utf16Length(std::string_view text) {
    size_t length = 0;
    for (size_t offset = 0; offset < text.size();) {
        CodePoint point = decodeAt(text, offset);
        length += point.units();
        offset += point.size;
    }
    return length;
}

std::string utf16Substring(std::string_view text, size_t start, size_t length) {
    auto [begin, finish] = byteRange(text, start, saturatingAdd(start, length), false);
    return std::string(text.substr(begin, finish - begin));
}

std::string utf16SubstringFrom(std::string_view text, size_t start) {
    return utf16Substring(text, start, std::numeric_limits<size_t>::max());
}

std::string utf16SubstringTo(std::string_view text, size_t end) {
    return utf16Substring(text, 0, end);
}

std::optional<size_t> utf8OffsetOfUtf16Index(std::string_view text, size_t index) {
    size_t units = 0;
    for (size_t offset = 0; offset < text.size();) {
        if (units == index) {
            return offset;
        }
        // A surrogate pair moves the count by two, so it can step over the index. If the pair is
        // the last character the loop ends first, and the comparison after it gives nullopt.
        if (units > index) {
            return std::nullopt;
        }
        CodePoint point = decodeAt(text, offset);
        units += point.units();
        offset += point.size;
    }
    return units == index ? std::optional<size_t>(text.size()) : std::nullopt;
}

std::string utf16ReplaceRange(std::string_view text, size_t location, size_t length, std::string_view replacement) {
    auto [begin, finish] = byteRange(text, location, saturatingAdd(location, length), true);
    // For an empty range inside a pair, the outward reading still spans the whole character.
    // Pulling finish back to begin makes the edit a pure insertion that deletes nothing.
    if (length == 0) {
        finish = begin;
    }
    std::string result(text.substr(0, begin));
    result += replacement;
    result += text.substr(finish);
    return result;
}

std::string trimWhitespace(std::string_view text) {
    return trimWhere(text, isBlank);
}

std::string trimWhitespaceAndNewlines(std::string_view text) {
    return trimWhere(text, [](char32_t c) { return isBlank(c) || isLineBreak(c); });
}

bool containsBlank(std::string_view text) {
    std::vector<CodePoint> points = decode(text);
    return std::any_of(points.begin(), points.end(), [](const CodePoint& p) { return isBlank(p.value); });
}

// Each round takes one base code point, whatever it is, and then what attaches to it, so an
// extender at the very start of the text becomes a character by itself.
std::vector<std::string> composedCharacters(std::string_view text) {
    std::vector<std::string> characters;
    std::vector<CodePoint> points = decode(text);
    size_t i = 0;
    while (i < points.size()) {
        size_t begin = i;
        char32_t base = points[i].value;
        ++i;
        if (base == '\r' && i < points.size() && points[i].value == '\n') {
            ++i;
        } else if (isRegionalIndicator(base) && i < points.size() && isRegionalIndicator(points[i].value)) {
            ++i;
        }
        // Nothing attaches to a line break: a combining mark after CR or LF starts a new
        // character.
        if (base != '\r' && base != '\n') {
            while (i < points.size() && isExtender(points[i].value)) {
                bool joiner = points[i].value == ZeroWidthJoiner;
                ++i;
                // A joiner also takes in the code point after it, whatever that is, and the loop
                // goes on from there. Three emoji linked by two joiners therefore come out as one
                // string. The bounds check covers a joiner that ends the text.
                if (joiner && i < points.size()) {
                    ++i;
                }
            }
        }
        size_t from = points[begin].offset;
        size_t to = points[i - 1].offset + points[i - 1].size;
        characters.emplace_back(text.substr(from, to - from));
    }
    return characters;
}

bool containsEmoji(std::string_view text) {
    for (size_t offset = 0; offset < text.size();) {
        CodePoint point = decodeAt(text, offset);
        if (isPictographic(point.value)) {
            return true;
        }
        offset += point.size;
    }
    return false;
}

// The pattern is compiled anew on each call, which costs more than the match for short texts used
// often. The match must span the whole text, so the pattern needs no anchors.
bool wholeMatch(std::string_view text, const std::string& pattern) {
    try {
        std::regex expression(pattern, std::regex::ECMAScript);
        return std::regex_match(text.begin(), text.end(), expression);
    } catch (...) {
        // An invalid pattern, or one too complex for the matcher, matches nothing.
        return false;
    }
}
#pragma GCC diagnostic pop

bool isValidUtf8(std::string_view text) {
    for (size_t offset = 0; offset < text.size();) {
        CodePoint point = decodeAt(text, offset);
        if (point.value == Replacement && point.size == 1) {
            return false;
        }
        offset += point.size;
    }
    return true;
}

namespace {

// Adding 0x20 maps "A" to "a", U+00C0 to U+00E0 and U+0410 to U+0430; U+0400-040F lie 0x50 below
// their small letters. U+00D7 is left out because it is the multiplication sign, not a letter.
char32_t foldCase(char32_t c) {
    bool latin1Upper = c >= 0xC0 && c <= 0xDE && c != 0xD7;
    if ((c >= 'A' && c <= 'Z') || latin1Upper || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F)) {
        return c + 0x20;
    }
    if (c >= 0x400 && c <= 0x40F) {
        return c + 0x50;
    }
    // Latin Extended-A pairs its capitals and small letters as even and odd neighbours.
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149) {
        // In these two stretches the capital is the odd one: U+0141 folds to U+0142, whereas
        // elsewhere U+0100 folds to U+0101.
        bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        return oddCapitals ? (c % 2 == 1 ? c + 1 : c) : (c % 2 == 0 ? c + 1 : c);
    }
    return c;
}

} // namespace

bool equalIgnoringCase(std::string_view first, std::string_view second) {
    size_t left = 0;
    size_t right = 0;
    while (left < first.size() && right < second.size()) {
        CodePoint a = decodeAt(first, left);
        CodePoint b = decodeAt(second, right);
        if (foldCase(a.value) != foldCase(b.value)) {
            return false;
        }
        left += a.size;
        right += b.size;
    }
    // Both texts must be used up, or a text would equal any longer one that begins with it.
    return left == first.size() && right == second.size();
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty search text would be found at every position without moving start, and the loop
    // would never end.
    if (from.empty()) {
        return std::string(text);
    }
    std::string replaced;
    replaced.reserve(text.size());
    size_t start = 0;
    for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
        replaced.append(text.substr(start, at - start));
        replaced.append(to);
        // The search goes on after the match, so matches do not overlap: replacing "aa" by "b" in
        // "aaa" gives "ba".
        start = at + from.size();
    }
    replaced.append(text.substr(start));
    return replaced;
}

std::string asciiLower(std::string text) {
    // The parameter is an unsigned char because std::tolower is undefined for negative values,
    // which bytes above 0x7F would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Takes what stands before the first colon if it holds only scheme characters. "example.com:80/x"
// thus gives "example.com", so a caller that wants a server must also look for "://", as
// authorityRangeOfURL and originOfURL do.
std::string schemeOfURL(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) {
        return {};
    }
    for (size_t i = 0; i < colon; ++i) {
        unsigned char c = url[i];
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') {
            return {};
        }
    }
    return asciiLower(url.substr(0, colon));
}

std::optional<URLAuthorityRange> authorityRangeOfURL(std::string_view url) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos || schemeOfURL(std::string(url.substr(0, colon + 1))).empty() ||
        url.compare(colon, 3, "://") != 0) {
        return std::nullopt;
    }
    size_t start = colon + 3;
    return URLAuthorityRange{start, std::min(url.find_first_of("/?#", start), url.size())};
}

namespace {

// The authority of an absolute URL with its user part; nullopt when the URL has none.
std::optional<std::string> fullAuthorityOfURL(const std::string& url) {
    auto range = authorityRangeOfURL(url);
    if (!range) {
        return std::nullopt;
    }
    return url.substr(range->start, range->end - range->start);
}

// The authority of an absolute URL without its user part; nullopt when the URL has none or when
// readers would differ on which server it names.
std::optional<std::string> authorityOfURL(const std::string& url) {
    auto authority = fullAuthorityOfURL(url);
    if (!authority || hasAmbiguousAuthority(url)) {
        return std::nullopt;
    }
    if (auto at = authority->rfind('@'); at != std::string::npos) {
        return authority->substr(at + 1);
    }
    return authority;
}

// The host of an authority and where its port text starts (npos: no port).
std::pair<std::string, size_t> splitAuthority(const std::string& authority) {
    size_t hostEnd = authority.find(':');
    // A bracketed IPv6 host holds colons of its own, so the port is looked for only after the "]":
    // "[::1]:8080" gives the host "[::1]" and port text starting at 6. Without a closing bracket
    // the whole authority is the host.
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        hostEnd = close == std::string::npos ? authority.size() : close + 1;
    }
    std::string host = asciiLower(authority.substr(0, std::min(hostEnd, authority.size())));
    size_t portStart = hostEnd < authority.size() && authority[hostEnd] == ':' ? hostEnd + 1 : std::string::npos;
    return {host, portStart};
}

} // namespace

bool hasAmbiguousAuthority(const std::string& url) {
    // Must use the full authority: authorityOfURL calls this function, and the two would recurse
    // without end.
    auto authority = fullAuthorityOfURL(url);
    if (!authority || authority->empty()) {
        // "https:/evil.cn/", "https:evil.cn", "https:///evil.cn": the HTTP library still finds a
        // server there, where every reader of the app finds none.
        std::string scheme = schemeOfURL(url);
        return scheme == "http" || scheme == "https";
    }
    auto at = authority->rfind('@');
    std::string_view server = std::string_view(*authority).substr(at == std::string::npos ? 0 : at + 1);
    // The backslash is refused anywhere in the authority, the percent sign only after the last
    // "@", since a user part may be percent-encoded.
    return authority->find('\\') != std::string::npos || server.find('%') != std::string_view::npos;
}

std::string hostOfURL(const std::string& url) {
    auto authority = authorityOfURL(url);
    return authority ? splitAuthority(*authority).first : std::string();
}

std::string queryValueOfURL(const std::string& url, const std::string& name) {
    size_t query = url.find('?');
    if (query == std::string::npos) {
        return {};
    }
    size_t fragment = url.find('#', query);
    std::string rest = url.substr(query + 1, fragment == std::string::npos ? std::string::npos : fragment - query - 1);
    size_t at = 0;
    // After a trailing "&", at equals the size of rest; substr still accepts that position and
    // gives an empty field.
    while (at <= rest.size()) {
        size_t end = rest.find('&', at);
        std::string field = rest.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // The name is compared as written in the URL, without decoding, and the "=" is required:
        // "ab=1" does not answer for "a", nor does a bare "a". The first match wins, and a value
        // that cannot be decoded is returned as it stands.
        if (field.rfind(name + "=", 0) == 0) {
            std::string value = field.substr(name.size() + 1);
            return percentDecode(value).value_or(value);
        }
        if (end == std::string::npos) {
            break;
        }
        at = end + 1;
    }
    return {};
}

std::string originOfURL(const std::string& url) {
    std::string scheme = schemeOfURL(url);
    if ((scheme != "http" && scheme != "https") || url.compare(scheme.size(), 3, "://") != 0) {
        return {};
    }
    auto authority = authorityOfURL(url);
    if (!authority) {
        return {};
    }
    auto [host, portStart] = splitAuthority(*authority);
    // An authority such as ":80" is not empty but has no host, so it is refused here.
    if (host.empty() || host == "[]") {
        return {};
    }
    std::string portText = portStart == std::string::npos ? std::string() : authority->substr(portStart);
    long port = scheme == "https" ? 443 : 80;
    if (!portText.empty()) {
        // Five digits at most keep std::stol from overflowing, and the digit test keeps it from
        // throwing. Leading zeros vanish in the conversion, so port "0443" gives the same origin
        // as 443; an empty port text, as in "a.com:", keeps the default.
        if (portText.size() > 5 ||
            !std::all_of(portText.begin(), portText.end(), [](unsigned char c) { return std::isdigit(c); })) {
            return {};
        }
        port = std::stol(portText);
        if (port < 1 || port > 65535) {
            return {};
        }
    }
    return scheme + "://" + host + ":" + std::to_string(port);
}

bool hasOriginOf(const std::string& url, const std::vector<std::string>& bases) {
    std::string origin = originOfURL(url);
    // Without the empty check, a URL that has no origin would match a base that has none either.
    return !origin.empty() && std::any_of(bases.begin(), bases.end(),
                                          [&](const std::string& base) { return originOfURL(base) == origin; });
}

std::string repairedUtf8(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (size_t offset = 0; offset < text.size();) {
        CodePoint point = decodeAt(text, offset);
        // Each bad byte gets its own U+FFFD, so a three-byte sequence cut after two bytes becomes
        // two of them and the result can outgrow the reserved size.
        bool invalid = point.value == Replacement && point.size == 1;
        result.append(invalid ? std::string_view("\xEF\xBF\xBD") : text.substr(offset, point.size));
        offset += point.size;
    }
    return result;
}

} // namespace kit
