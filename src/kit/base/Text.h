#pragma once
// UTF-8 text helpers for the app's character counts. The app counts characters as UTF-16 code
// units, as its limits and cut positions were set on a platform with UTF-16 strings; our texts are
// UTF-8, so every count, cut and edit range goes through these functions. Bytes that are not valid
// UTF-8 count as one unit each and are copied through unchanged.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

size_t utf16Length(std::string_view text);

// The characters lying wholly inside the UTF-16 range [start, start + length); a bound that falls
// inside a surrogate pair leaves that character out, so the result never exceeds the range.
// Ranges past the end are clamped to the text.
std::string utf16Substring(std::string_view text, size_t start, size_t length);
std::string utf16SubstringFrom(std::string_view text, size_t start);
// The first `end` UTF-16 units (fewer when `end` would split a surrogate pair).
std::string utf16SubstringTo(std::string_view text, size_t end);

// The byte offset of a UTF-16 index; the length of the text maps to its size. nullopt when the
// index lies inside a surrogate pair or past the end.
std::optional<size_t> utf8OffsetOfUtf16Index(std::string_view text, size_t index);

// The text after an edit of a text field: the UTF-16 range [location, location + length) replaced.
// A range that touches half of a surrogate pair takes in the whole character (deleting half an
// emoji deletes the emoji); an empty range inside a pair inserts before the character. Ranges past
// the end are clamped, so the replacement is appended.
std::string utf16ReplaceRange(std::string_view text, size_t location, size_t length, std::string_view replacement);

// Removes blanks (space, tab, no-break and the other Unicode space separators such as U+3000) from
// both ends.
std::string trimWhitespace(std::string_view text);
// Removes blanks and line breaks (LF, VT, FF, CR, U+0085, U+2028, U+2029) from both ends.
std::string trimWhitespaceAndNewlines(std::string_view text);
// Whether any character is one of the blanks trimWhitespace removes.
bool containsBlank(std::string_view text);

// The text cut into what a reader sees as one character: a base code point with its combining
// marks, variation selectors, skin-tone modifiers and emoji tags, ZWJ-joined sequences, a pair of
// regional indicators (a flag), a keycap sequence, and CR LF.
std::vector<std::string> composedCharacters(std::string_view text);

// True when any code point is pictographic: U+1F000-1FAFF, U+2600-27BF, U+2B00-2BFF, the emoji
// variation selector U+FE0F or the keycap U+20E3 (regional indicators lie in U+1F1E6-1F1FF).
bool containsEmoji(std::string_view text);

// True when the whole text matches the ECMAScript regular expression (matched on the UTF-8 bytes,
// so a character class like [0-9] or \d sees single bytes). An invalid pattern gives false.
bool wholeMatch(std::string_view text, const std::string& pattern);

// Strict UTF-8: no overlong forms, no surrogate code points, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);
// The text with each byte that does not begin a strictly valid UTF-8 sequence replaced by U+FFFD
// (stored texts are repaired this way on writing and on reading, so reading what was written gives
// the same text).
std::string repairedUtf8(std::string_view text);

// True when the texts are equal after folding letter case code point by code point (Latin, Greek
// and Cyrillic letters; other scripts have no case), as a case-insensitive comparison of names.
bool equalIgnoringCase(std::string_view first, std::string_view second);

// Every occurrence of `from` replaced by `to`, left to right; what is put in is not searched again.
// One pass however many there are (a reply of thousands of records, each naming an address).
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

// ASCII letters in lower case (hosts and schemes compare this way).
std::string asciiLower(std::string text);
// The lower-case scheme of a URL ("weixin://qr" -> "weixin"); empty when none.
std::string schemeOfURL(const std::string& url);
// Where the server part of an absolute URL lies ("user@host:port" in "https://user@host:port/a"):
// it starts right after "scheme://" and ends at the first "/", "?" or "#" (or the end).
struct URLAuthorityRange {
    size_t start = 0;
    size_t end = 0;
};
// nullopt unless "://" follows the scheme itself: "https:/evil.cn/?u=https://own.cn/" names no
// server here, although an HTTP library would still connect to evil.cn. Every reader of the parts
// of a URL starts from this one.
std::optional<URLAuthorityRange> authorityRangeOfURL(std::string_view url);
// True when the server part of an absolute URL (up to the first "/", "?" or "#") holds a "\". A
// browser ends the host at the "\" and the HTTP library reads what comes before an "@" after it as
// user information: "https://own.cn\@evil.cn/" is a page of own.cn to the one and a request to
// evil.cn for the other. So is a "%" in the host: the HTTP library decodes "own%2Ecn" to own.cn,
// a plain comparison does not. So is an http(s) address whose server does not follow "://" at once
// ("https:/evil.cn/"), which the HTTP library still sends to evil.cn. Such an address has no host,
// belongs to no server and is never sent.
bool hasAmbiguousAuthority(const std::string& url);
// The lower-case host of an absolute URL ("http://Example.com:80/x" -> "example.com"); empty
// when the URL has none (or an ambiguous one, see above).
std::string hostOfURL(const std::string& url);
// Where an http(s) URL's page comes from, as "scheme://host:port" in lower case with the scheme's
// default port filled in ("HTTP://Example.com/x" -> "http://example.com:80"); empty for other
// schemes and for URLs without a host, with an ambiguous one (see above) or with a port that is
// not a number.
std::string originOfURL(const std::string& url);
// The value of `name` in the query of a URL (or of a request's target, "/path?a=1"), percent-decoded;
// empty when absent. The fragment ("#...") is no part of the query.
std::string queryValueOfURL(const std::string& url, const std::string& name);
// True when `url` is an http(s) URL of the same scheme, host and port as one of `bases` (URLs or
// origins). The one check of whether a page or an address belongs to a trusted server.
bool hasOriginOf(const std::string& url, const std::vector<std::string>& bases);

} // namespace kit
