/*
 * Computes SHA-1 and MD5 digests as hex text through OpenSSL, and converts bytes to and from
 * Base64 and percent escapes. The digest functions share one helper and differ in the algorithm
 * and digit table they hand it. Malformed input makes a decoder return nullopt, never the part
 * read so far. Form bodies are joined from percent-encoded keys and values, and no call leaves
 * state behind for the next.
 */
#include "kit/base/Digest.h"

#include <openssl/evp.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <memory>

namespace kit {

namespace {

// Writes the high half of each byte first, so 0xAF becomes "af"; `digits` must hold 16 characters.
std::string hexOf(const unsigned char* data, size_t size, const char* digits) {
    std::string text;
    text.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        text += digits[data[i] >> 4];
        text += digits[data[i] & 0x0f];
    }
    return text;
}

constexpr const char* LowerDigits = "0123456789abcdef";
constexpr const char* UpperDigits = "0123456789ABCDEF";

// Gives an empty text when any OpenSSL step fails, so callers can tell failure from a digest,
// which is never empty. The context is freed on every path. OpenSSL sets the size: 16 bytes for
// MD5 make 32 characters, 20 for SHA-1 make 40.
std::string digestHex(const EVP_MD* kind, std::string_view bytes, const char* digits) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), kind, nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest.data(), &size) != 1) {
        return {};
    }
    return hexOf(digest.data(), size, digits);
}

constexpr std::string_view Base64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// What each byte is to a Base64 text: its value, or one of these. Looked up once per byte, as a
// picture's megabytes of text are decoded.
constexpr int8_t NotBase64 = -1;
constexpr int8_t Space = -2;
// The markers are negative to stay apart from the values 0 to 63; once spaces and padding are
// handled, one test below zero finds every foreign character.
constexpr int8_t Padding = -3;

constexpr std::array<int8_t, 256> base64Values() {
    std::array<int8_t, 256> values{};
    values.fill(NotBase64);
    for (size_t index = 0; index < Base64Alphabet.size(); ++index) {
        values[static_cast<unsigned char>(Base64Alphabet[index])] = static_cast<int8_t>(index);
    }
    // What std::isspace takes for space in the C locale.
    for (char space : {' ', '\t', '\n', '\v', '\f', '\r'}) {
        values[static_cast<unsigned char>(space)] = Space;
    }
    values['='] = Padding;
    return values;
}

constexpr std::array<int8_t, 256> Base64Values = base64Values();

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Takes an unsigned char because std::isalnum is undefined for the negative values a plain char
// may have.
bool isUnreserved(unsigned char c) {
    return std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~';
}

} // namespace

std::string sha1Hex(std::string_view bytes) {
    return digestHex(EVP_sha1(), bytes, LowerDigits);
}

std::string md5Hex(std::string_view bytes) {
    return digestHex(EVP_md5(), bytes, LowerDigits);
}

std::string md5HexUpper(std::string_view bytes) {
    return digestHex(EVP_md5(), bytes, UpperDigits);
}

std::string base64Encode(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t group = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8) |
                         uint32_t(uint8_t(bytes[i + 2]));
        text += Base64Alphabet[(group >> 18) & 63];
        text += Base64Alphabet[(group >> 12) & 63];
        text += Base64Alphabet[(group >> 6) & 63];
        text += Base64Alphabet[group & 63];
    }
    // One or two bytes are left over, and the missing ones count as zero bits. "M" (0x4D) gives
    // the values 19 and 16, hence "TQ=="; "Ma" gives "TWE=".
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t group = uint32_t(uint8_t(bytes[i])) << 16;
        if (rest == 2) {
            group |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        }
        text += Base64Alphabet[(group >> 18) & 63];
        text += Base64Alphabet[(group >> 12) & 63];
        text += rest == 2 ? Base64Alphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

// Skips white space anywhere. Padding may be missing, but if present it must complete the last
// group: "TQ" and "TQ==" both give "M", while "TQ=" is refused.
std::optional<std::string> base64Decode(std::string_view text) {
    // Sized up front so that whole groups can be stored by index; they never need more than three
    // bytes per four characters of text. The unused end is cut off after the loop.
    std::string bytes(text.size() / 4 * 3 + 3, '\0');
    size_t written = 0;
    uint32_t group = 0;
    int count = 0;
    size_t padding = 0;
    for (char c : text) {
        int value = Base64Values[static_cast<unsigned char>(c)];
        if (value == Space) {
            continue;
        }
        if (value == Padding) {
            ++padding;
            continue;
        }
        // Once padding has begun no more data may follow, so two padded texts joined together are
        // refused.
        if (value < 0 || padding > 0) {
            return std::nullopt;
        }
        group = (group << 6) | uint32_t(value);
        if (++count == 4) {
            bytes[written++] = char((group >> 16) & 0xff);
            bytes[written++] = char((group >> 8) & 0xff);
            bytes[written++] = char(group & 0xff);
            group = 0;
            count = 0;
        }
    }
    bytes.resize(written);
    // A single leftover character carries fewer than 8 bits: not a valid encoding.
    if (count == 1 || padding > 2 || (padding > 0 && count + padding != 4)) {
        return std::nullopt;
    }
    // Two characters carry 12 bits, of which the upper 8 are the byte: for "TQ", 19 * 64 + 16 =
    // 1232, and 1232 >> 4 = 77, "M". Three carry 18 bits, two bytes and 2 bits to drop.
    if (count == 2) {
        bytes += char((group >> 4) & 0xff);
    } else if (count == 3) {
        bytes += char((group >> 10) & 0xff);
        bytes += char((group >> 2) & 0xff);
    }
    return bytes;
}

// Works byte by byte, so a Chinese character becomes three escapes: "中" is "%E4%B8%AD". "/", "&"
// and "=" are escaped too, so it suits a single part of an address, not a whole one.
std::string percentEncode(std::string_view utf8) {
    std::string text;
    text.reserve(utf8.size());
    for (char c : utf8) {
        auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte)) {
            text += c;
        } else {
            text += '%';
            text += UpperDigits[byte >> 4];
            text += UpperDigits[byte & 0x0f];
        }
    }
    return text;
}

// Leaves "+" as it is, and does not check that the result is valid UTF-8.
std::optional<std::string> percentDecode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        // Both hex digits must lie inside the text: "%41" passes, "%4" does not.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        int high = hexValue(text[i + 1]);
        int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes += char(high * 16 + low);
        // Steps over the two digits; the loop itself steps over the percent sign.
        i += 2;
    }
    return bytes;
}

// A space becomes "%20", not "+".
std::string formEncode(std::string_view value) {
    return percentEncode(value);
}

std::string formBody(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string body;
    for (const auto& [key, value] : pairs) {
        // Each pair adds at least "=", so the body is empty just before the first pair, even when
        // keys and values are empty. Order and repeated keys are kept.
        if (!body.empty()) {
            body += '&';
        }
        body += formEncode(key);
        body += '=';
        body += formEncode(value);
    }
    return body;
}

} // namespace kit
