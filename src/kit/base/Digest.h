#pragma once
// Digests and text encodings the app needs for request signing, cache keys and form bodies:
// SHA-1 and MD5 as hexadecimal text, Base64, percent-encoding of UTF-8 and form-body building.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

// 40 lower-case hexadecimal digits.
std::string sha1Hex(std::string_view bytes);
// 32 lower-case hexadecimal digits.
std::string md5Hex(std::string_view bytes);
// 32 upper-case hexadecimal digits (some signatures are compared in upper case).
std::string md5HexUpper(std::string_view bytes);

// Standard alphabet with "=" padding, no line breaks.
std::string base64Encode(std::string_view bytes);
// Accepts padded or unpadded input; whitespace is ignored. nullopt for any other stray character.
std::optional<std::string> base64Decode(std::string_view text);

// Keeps the unreserved characters (A-Z a-z 0-9 - . _ ~); every other byte becomes %XX (upper case).
std::string percentEncode(std::string_view utf8);
// nullopt when a "%" is not followed by two hexadecimal digits. "+" stays "+".
std::optional<std::string> percentDecode(std::string_view text);

// One value of an application/x-www-form-urlencoded body: like percentEncode, so "+" is sent as
// "%2B" and a space as "%20", and "&", "=", "/" and "%" can never change the pairs.
std::string formEncode(std::string_view value);
// "k=v&k2=v2" with each key and value form-encoded, in the given order.
std::string formBody(const std::vector<std::pair<std::string, std::string>>& pairs);

} // namespace kit
