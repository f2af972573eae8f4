/*
 * Checks the hashes and text encodings against fixed results, round trips and malformed input.
 * Hashes and encoders work on the bytes of the text, so Chinese characters count as their UTF-8
 * bytes. The decoders return an optional, which keeps a failure apart from a valid empty result.
 */
#include "kit/base/Digest.h"

#include <gtest/gtest.h>

namespace digest_test {

TEST(Digest, KnownVectors) {
    struct Case {
        const char* text;
        const char* sha1;
        const char* md5;
    };
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d", "900150983cd24fb0d6963f7d28e17f72"},
        {"中文", "7be2d2d20c106eee0836c9bc2b939890a78e8fb3", "a7bac2239fcdcb3a067903d8077c4a07"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::sha1Hex(c.text), c.sha1) << c.text;
        EXPECT_EQ(kit::md5Hex(c.text), c.md5) << c.text;
    }
    EXPECT_EQ(kit::md5HexUpper("abc"), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(Digest, Base64RoundTripsEveryPaddingLength) {
    EXPECT_EQ(kit::base64Encode("中文 ok"), "5Lit5paHIG9r");
    // The length is given because the text starts with a zero byte, where a plain literal would
    // end.
    const std::string binary("\0\xff\x10z", 4);
    // Lengths 0 to 4 bring out no padding, two signs and one sign.
    for (const std::string& bytes : {std::string(), std::string("a"), std::string("ab"), std::string("abc"), binary}) {
        std::string encoded = kit::base64Encode(bytes);
        EXPECT_EQ(encoded.size() % 4, 0u) << bytes;
        EXPECT_EQ(kit::base64Decode(encoded), bytes) << encoded;
    }
    // Line breaks are skipped and missing padding is accepted.
    EXPECT_EQ(kit::base64Decode("YW\nJj"), "abc");
    EXPECT_EQ(kit::base64Decode("YQ"), "a");
}

TEST(Digest, Base64RejectsBadInput) {
    // A lone "Y" carries only 6 bits, too few for one byte.
    for (const char* text : {"YW*j", "Y", "YQ=a", "YQ===", "Y===", "é"}) {
        EXPECT_FALSE(kit::base64Decode(text).has_value()) << text;
    }
}

TEST(Digest, PercentAndFormEncodingEscapeEverythingThatCouldShiftPairs) {
    const char* value = "a b&c=d/e+f%中";
    EXPECT_EQ(kit::percentEncode(value), "a%20b%26c%3Dd%2Fe%2Bf%25%E4%B8%AD");
    EXPECT_EQ(kit::formEncode(value), "a%20b%26c%3Dd%2Fe%2Bf%25%E4%B8%AD");
    EXPECT_EQ(kit::percentEncode("Az09-._~"), "Az09-._~");
    EXPECT_EQ(kit::percentDecode(kit::percentEncode(value)), value);
    // Keys are escaped like values, and pairs keep their order.
    EXPECT_EQ(kit::formBody({{"q", value}, {"k&=", ""}, {"page", "2"}}),
              "q=a%20b%26c%3Dd%2Fe%2Bf%25%E4%B8%AD&k%26%3D=&page=2");
    EXPECT_EQ(kit::formBody({}), "");
}

TEST(Digest, PercentDecodeRejectsBadEscapes) {
    // A plus stays a plus, matching the encoders, which write a space as %20.
    EXPECT_EQ(kit::percentDecode("a+b%2b"), "a+b+");
    for (const char* text : {"%", "%2", "a%zz", "%G0", "abc%4"}) {
        EXPECT_FALSE(kit::percentDecode(text).has_value()) << text;
    }
}

} // namespace digest_test
