/*
 * Pins the text helpers of kit, which take UTF-8 strings but count positions and lengths in UTF-16
 * units, and the ones that match, fold and read web addresses. The tests call the helpers directly
 * on literals and share only two constant strings, so they run alone or in any order. Rows of
 * cases are checked with EXPECT, so a bad row does not hide the rows after it. The address tests
 * hang together: an address whose host can be read two ways has no origin and no host, and belongs
 * to no base.
 */
#include "kit/base/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace text_test {

namespace {
// In UTF-8 this is 4 * 4 + 3 * 3 = 25 bytes against 4 * 2 + 3 = 11 UTF-16 units, so a helper that
// counted bytes, or code points (7), would fail the rows that use it.
const std::string Family = "👨‍👩‍👧‍👦"; // man ZWJ woman ZWJ girl ZWJ boy: 4 surrogate pairs, 3 joiners
const std::string Flag = "🇨🇳";
} // namespace

TEST(Text, Utf16LengthCountsSurrogatePairsAsTwo) {
    struct Case {
        std::string text;
        size_t length;
    };
    // Nothing is composed before counting: "e" and its combining accent are two units. The cut-off
    // sequence "\xe4\xb8" is two bad bytes and so counts two, not one for the character it began.
    const Case cases[] = {{"", 0},   {"abc", 3},     {"中文", 2}, {"😀", 2},       {"a😀b", 4}, {Family, 11},
                          {Flag, 4}, {"e\u0301", 2}, {"\xff", 1}, {"\xe4\xb8", 2}}; // invalid bytes count one each
    for (const Case& c : cases) {
        EXPECT_EQ(kit::utf16Length(c.text), c.length) << c.text;
    }
}

TEST(Text, SubstringNeverSplitsASurrogatePair) {
    struct Case {
        size_t start, length;
        const char* expected;
    };
    const std::string text = "a😀b中";
    // Units of the text: a is 0, the emoji 1 and 2, b 3, 中 4, so it is 5 long. A range that cuts
    // the pair leaves the whole emoji out at either end: 0+2 ends inside it and gives "a", 2+2
    // starts inside it and gives "b". A length past the end is clamped, and a start at or past the
    // end gives an empty text.
    const Case cases[] = {
        {0, 1, "a"},     {0, 2, "a"},       {0, 3, "a😀"}, {1, 2, "😀"}, {2, 2, "b"},
        {2, 100, "b中"}, {0, 100, "a😀b中"}, {5, 1, ""},   {9, 1, ""},  {0, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::utf16Substring(text, c.start, c.length), c.expected) << c.start << "+" << c.length;
    }
    // The emoji takes units 2 and 3, so a cut at 3 falls inside it, and both halves of the split
    // lose it: the text up to 3 stops before it and the text from 3 is empty.
    EXPECT_EQ(kit::utf16SubstringTo("我的😀", 3), "我的");
    EXPECT_EQ(kit::utf16SubstringTo("我的😀", 4), "我的😀");
    EXPECT_EQ(kit::utf16SubstringFrom("我的😀", 2), "😀");
    EXPECT_EQ(kit::utf16SubstringFrom("我的😀", 3), "");
}

TEST(Text, Utf8OffsetOfUtf16Index) {
    // Bytes start at 0 for a, 1 for the emoji and 5 for 中, and the text ends at 8. Unit 2 is the
    // middle of the pair and has no byte offset; unit 4 is the end, which is a valid position,
    // while 5 is past it.
    const std::string text = "a😀中";
    EXPECT_EQ(kit::utf8OffsetOfUtf16Index(text, 0), 0u);
    EXPECT_EQ(kit::utf8OffsetOfUtf16Index(text, 1), 1u);
    EXPECT_EQ(kit::utf8OffsetOfUtf16Index(text, 2), std::nullopt);
    EXPECT_EQ(kit::utf8OffsetOfUtf16Index(text, 3), 5u);
    EXPECT_EQ(kit::utf8OffsetOfUtf16Index(text, 4), 8u);
    EXPECT_EQ(kit::utf8OffsetOfUtf16Index(text, 5), std::nullopt);
    EXPECT_EQ(kit::utf8OffsetOfUtf16Index("", 0), 0u);
}

TEST(Text, ReplaceRangeAppliesTextFieldEdits) {
    struct Case {
        std::string text;
        size_t location, length;
        std::string replacement, expected;
    };
    // A cut pair is settled the other way round from utf16Substring: a range that removes half an
    // emoji grows to take all of it, so that no lone surrogate stays behind. In "中😀文" the emoji is
    // units 1 and 2, so 2+1 removes 1+2.
    const Case cases[] = {
        {"中文", 1, 0, "😀", "中😀文"},     // insert between
        {"中😀文", 1, 2, "", "中文"},      // delete an emoji
        {"中😀文", 2, 1, "", "中文"},      // delete half a pair takes the whole emoji
        {"中😀文", 2, 0, "x", "中x😀文"},   // insert inside a pair goes before it
        {"中文", 2, 0, "字", "中文字"},   // append
        {"中文", 10, 3, "字", "中文字"},  // past the end is clamped
        {"a😀b", 0, 4, "全部", "全部"},    // replace all
        {Family + "x", 0, 11, "y", "yx"}, // the whole ZWJ family
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::utf16ReplaceRange(c.text, c.location, c.length, c.replacement), c.expected)
            << c.text << " @" << c.location << "+" << c.length;
    }
}

TEST(Text, ReplaceAllReplacesLeftToRightAndNeverSearchesWhatItPutIn) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* replaced;
    };
    // Matches are taken from the left without overlap: "aaa" gives "b" for its first two letters
    // and keeps the last. Searching the replacement again would never end for "a" to "aa". An
    // empty search text matches nothing and leaves the text as it is.
    const Case cases[] = {
        {"a/b/c", "/", "_a", "a_ab_ac"},
        {"a_ab_ac", "_a", "/", "a/b/c"},
        {"aaa", "aa", "b", "ba"},
        {"ab", "a", "aa", "aab"},
        {"x{{BASE}}y{{BASE}}", "{{BASE}}", "http://h", "xhttp://hyhttp://h"},
        {"nothing here", "zz", "y", "nothing here"},
        {"kept whole", "", "y", "kept whole"},
        {"", "a", "b", ""},
        {"天 3 天 ", "天 ", "", "3 "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::replaceAll(c.text, c.from, c.to), c.replaced) << c.text;
    }
}

TEST(Text, TrimmingKeepsInnerBlanks) {
    EXPECT_EQ(kit::trimWhitespace(" \t\u3000a b\u00a0 "), "a b");
    // Newlines are not blanks to trimWhitespace, so one at either end stops the trimming there;
    // only trimWhitespaceAndNewlines takes them, the line separator U+2028 included.
    EXPECT_EQ(kit::trimWhitespace("\na b\n"), "\na b\n");
    EXPECT_EQ(kit::trimWhitespaceAndNewlines("\n a b\r\n\t"), "a b");
    EXPECT_EQ(kit::trimWhitespaceAndNewlines(" \u2028 "), "");
    EXPECT_EQ(kit::trimWhitespaceAndNewlines("中 文"), "中 文");
}

TEST(Text, ComposedCharactersKeepSequencesWhole) {
    using List = std::vector<std::string>;
    EXPECT_EQ(kit::composedCharacters(""), List{});
    EXPECT_EQ(kit::composedCharacters("a中😀"), (List{"a", "中", "😀"}));
    EXPECT_EQ(kit::composedCharacters("x" + Family + "y"), (List{"x", Family, "y"}));
    // Regional indicators pair up from the left, so five of them make two flags and one left over,
    // which stands alone.
    EXPECT_EQ(kit::composedCharacters(Flag + "🇺🇸🇯"), (List{Flag, "🇺🇸", "🇯"}));
    EXPECT_EQ(kit::composedCharacters("e\u0301a"), (List{"e\u0301", "a"}));
    EXPECT_EQ(kit::composedCharacters("1\uFE0F\u20E3!"), (List{"1\uFE0F\u20E3", "!"}));
    // A skin tone modifier belongs to the emoji before it; the plain thumb that follows starts a
    // character of its own. In the next line a carriage return and its line feed stay together
    // too.
    EXPECT_EQ(kit::composedCharacters("👍🏽👍"), (List{"👍🏽", "👍"}));
    EXPECT_EQ(kit::composedCharacters("❤\uFE0F\r\n"), (List{"❤\uFE0F", "\r\n"}));
}

TEST(Text, ContainsEmoji) {
    struct Case {
        std::string text;
        bool emoji;
    };
    // Old symbols such as ☀ and ✂ count without a variation selector, and a digit counts once a
    // keycap mark follows it, but the circled digit ① does not.
    const Case cases[] = {
        {"", false},    {"abc", false}, {"中文，。", false}, {"e\u0301", false}, {"😀", true},
        {"中😀", true},  {"☀", true},    {"✂", true},         {"1\u20E3", true},  {Flag, true},
        {Family, true}, {"🤔", true}, {"⭐", true},         {"①", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::containsEmoji(c.text), c.emoji) << c.text;
    }
}

TEST(Text, WholeMatchAnchorsAndNeverThrows) {
    const std::string mobile = R"(^1(3[0-9]|4[0-9]|5[0-9]|7[0-9]|8[0-9])\d{8}$)";
    EXPECT_TRUE(kit::wholeMatch("13812345678", mobile));
    EXPECT_FALSE(kit::wholeMatch("12812345678", mobile));
    EXPECT_FALSE(kit::wholeMatch(" 13812345678", mobile));
    // This pattern has no anchors of its own, so the two refusals after it, one digit too many and
    // a letter in front, show that the helper demands a match of the whole text.
    EXPECT_TRUE(kit::wholeMatch("123456", "[0-9]{6}"));
    EXPECT_FALSE(kit::wholeMatch("1234567", "[0-9]{6}"));
    EXPECT_FALSE(kit::wholeMatch("a123456", "[0-9]{6}"));
    // A pattern that cannot be compiled, here an open group and then a reversed range, counts as
    // no match instead of throwing.
    EXPECT_FALSE(kit::wholeMatch("abc", "(unclosed"));
    EXPECT_FALSE(kit::wholeMatch("abc", "[z-a]"));
}

TEST(Text, Utf8Validity) {
    // The last text is U+FFFD itself, which is valid: finding a replacement character in decoded
    // text does not prove the input was broken.
    for (const char* valid : {"", "abc", "中文", "😀", "\xef\xbf\xbd"}) {
        EXPECT_TRUE(kit::isValidUtf8(valid)) << valid;
    }
    // In order: a byte UTF-8 never uses, two overlong forms of "/", a surrogate, a code point
    // above U+10FFFF, a sequence cut short and a continuation byte with no lead.
    for (const char* invalid :
         {"\xff", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe4\xb8", "a\x80"}) {
        EXPECT_FALSE(kit::isValidUtf8(invalid)) << invalid;
    }
}

TEST(Text, EqualIgnoringCaseFoldsLettersOfCasedScripts) {
    for (auto [first, second] : std::vector<std::pair<const char*, const char*>>{{"Dress", "dRESS"},
                                                                                 {"ÉTÉ", "été"},
                                                                                 {"ŁÓDŹ", "łódź"},
                                                                                 {"ΑΒΓ", "αβγ"},
                                                                                 {"МОСКВА", "москва"},
                                                                                 {"ЁЖ", "ёж"},
                                                                                 {"连衣裙 A", "连衣裙 a"},
                                                                                 {"", ""}}) {
        EXPECT_TRUE(kit::equalIgnoringCase(first, second)) << first << " / " << second;
    }
    // × and ÷ lie 0x20 apart, just as Latin capitals and their small letters do, so folding by a
    // fixed offset would wrongly join them. ß is not unfolded to "ss".
    for (auto [first, second] : std::vector<std::pair<const char*, const char*>>{
             {"dress", "dresses"}, {"dress", "dreß"}, {"a", "b"}, {"×", "÷"}, {"连衣裙", "羽绒服"}, {"", " "}}) {
        EXPECT_FALSE(kit::equalIgnoringCase(first, second)) << first << " / " << second;
    }
}

TEST(Text, OriginIsSchemeHostAndPortWithTheUsualPortFilledIn) {
    struct Case {
        const char* url;
        const char* origin;
    };
    // An empty result means no origin could be read. Ports are compared as numbers, so "08088"
    // becomes 8088, an empty port takes the scheme's usual one, and 65536 is one above the highest
    // port. A backslash matters only before the path starts.
    const Case cases[] = {
        {"http://Example.CN/a?b#c", "http://example.cn:80"},
        {"HTTPS://example.cn", "https://example.cn:443"},
        {"https://example.cn:8443/x", "https://example.cn:8443"},
        {"http://example.cn:/x", "http://example.cn:80"},
        {"http://127.0.0.1:08088/", "http://127.0.0.1:8088"},
        {"http://[::1]:81/", "http://[::1]:81"},
        {"http://user:pw@example.cn/", "http://example.cn:80"},
        // A browser ends the host at "\", the HTTP library reads "evil.cn\" as a user name: an
        // address read two ways belongs to no server.
        {"http://evil.cn\\@example.cn/", ""},
        {"https://own.cn\\@evil.cn/x?u={i}", ""},
        {"http://own.cn\\x/", ""},
        {"http://own.cn/a\\@b?c=\\#\\", "http://own.cn:80"},
        {"http://example.cn:80x/", ""},
        {"http://example.cn:65536/", ""},
        {"http:///x", ""},
        {"http:example.cn", ""},
        {"ftp://example.cn/", ""},
        {"weixin://qr", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::originOfURL(c.url), c.origin) << c.url;
    }
}

TEST(Text, AQueryValueIsReadDecodedUpToTheFragment) {
    struct Case {
        const char* url;
        const char* name;
        const char* value;
    };
    // A name must match whole, so "xid" does not answer for "id". A broken escape such as "%zz" is
    // kept as written, and a missing name reads the same as an empty value.
    const Case cases[] = {
        {"http://own.cn/a?article_id=7&x=1", "article_id", "7"},
        {"/item.htm?x=1&id=5101", "id", "5101"},
        {"/item.htm?name=%E4%BF%9D%E6%B8%A9&id=2", "name", "保温"},
        {"/item.htm?id=5101#id=9", "id", "5101"},
        {"/item.htm?x=1#id=9", "id", ""},
        {"/item.htm?xid=1", "id", ""},
        {"/item.htm?id=%zz", "id", "%zz"},
        {"/item.htm", "id", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::queryValueOfURL(c.url, c.name), c.value) << c.url;
    }
}

TEST(Text, AHostIsReadOnlyFromAnAddressThatEveryReaderReadsAlike) {
    EXPECT_EQ(kit::hostOfURL("http://user@Own.cn:81/a\\b"), "own.cn");
    EXPECT_FALSE(kit::hasAmbiguousAuthority("http://user@own.cn:81/a\\b"));
    // Two things make an address ambiguous here: a backslash in the authority, and any number of
    // slashes after the scheme other than two.
    for (const char* ambiguous : {"https://own.cn\\@evil.cn/x", "http://user@evil.cn\\own.cn/", "http://own.cn\\",
                                  "https:/evil.cn/x", "http:evil.cn/x", "https:///evil.cn/x"}) {
        EXPECT_TRUE(kit::hasAmbiguousAuthority(ambiguous)) << ambiguous;
        EXPECT_EQ(kit::hostOfURL(ambiguous), "") << ambiguous;
    }
    // Both hosts that a reader might see are among the bases, and still the address belongs to
    // neither.
    EXPECT_FALSE(kit::hasOriginOf("https://own.cn\\@evil.cn/x", {"https://own.cn", "https://evil.cn"}));
    // Addresses of other schemes, which no request goes to, are not the HTTP library's to read.
    for (const char* other : {"mailto:a@own.cn", "taobao:item/1", "file:///etc/hosts"}) {
        EXPECT_FALSE(kit::hasAmbiguousAuthority(other)) << other;
    }
}

TEST(Text, AnAddressBelongsToABaseOnlyWithTheSameSchemeHostAndPort) {
    const std::vector<std::string> bases = {"https://api.example.cn/index.php", "http://127.0.0.1:8088"};
    EXPECT_TRUE(kit::hasOriginOf("https://API.example.cn:443/page", bases));
    EXPECT_TRUE(kit::hasOriginOf("http://127.0.0.1:8088/index.php/Mobile/Weixin/rzNew", bases));
    for (const char* foreign :
         {"http://api.example.cn/page", "https://api.example.cn:8443/page", "http://127.0.0.1:8089/",
          "https://127.0.0.1:8088/", "http://localhost:8088/", "http://api.example.cn.evil.cn/", "about:blank", ""}) {
        EXPECT_FALSE(kit::hasOriginOf(foreign, bases)) << foreign;
    }
    EXPECT_FALSE(kit::hasOriginOf("http://127.0.0.1:8088/", {})) << "no bases trust nothing";
}

} // namespace text_test
