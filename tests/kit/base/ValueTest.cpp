/*
 * Pins how reply texts become a kit::Value and how the lenient readers turn one into integers,
 * flags, texts and doubles. The parsing tests come first and compare parseValue with the general
 * JSON parser, then check the nesting limit and the dropped NUL. The reader tests get their input
 * through parseValue, so a parsing fault shows up in them as well; look at the parsing tests first
 * when both fail.
 */
#include "kit/base/Value.h"

#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace value_test {

using kit::Value;

TEST(Value, MalformedJsonGivesNoValue) {
    // Text left over after a complete value, as in the last row, makes the whole input malformed.
    for (const char* text : {"", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1}x"}) {
        EXPECT_FALSE(kit::parseValue(text).has_value()) << text;
    }
    // A JSON null is a value that was read, so the optional is filled and holds null; an empty
    // optional means only that the text was malformed.
    EXPECT_TRUE(kit::parseValue("null").has_value());
    EXPECT_TRUE(kit::parseValue("null")->is_null());
}

// Same kinds all the way down (an unsigned 0 and a signed 0 compare equal but are not the same
// value to the readers), same doubles to the sign of a zero.
bool sameValue(const Value& a, const Value& b) {
    // The kinds are compared before anything else because the library's == converts between number
    // kinds and would call 1 and 1.0 equal.
    if (a.type() != b.type()) {
        return false;
    }
    if (a.is_number_float()) {
        // -0.0 == 0.0 holds for doubles, so the sign is compared on its own.
        return std::signbit(a.get<double>()) == std::signbit(b.get<double>()) && a == b;
    }
    if (a.is_array() || a.is_object()) {
        // Equal sizes are what lets the loop below test only one iterator against its end.
        if (a.size() != b.size()) {
            return false;
        }
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
            // key() may be called only on an object's iterator, so the kind is tested first.
            // Walking both in step also demands that members come in the same order.
            if ((a.is_object() && i.key() != j.key()) || !sameValue(*i, *j)) {
                return false;
            }
        }
        return true;
    }
    return a == b;
}

// Replies are read by a fast parser with the general one behind it for what the fast one refuses;
// either way the value is the one the general parser alone gives (but for NUL, dropped), and what
// it refuses stays refused.
TEST(Value, ReadsExactlyAsTheGeneralParser) {
    // No results are written here: the general parser supplies them, so a new text needs only its
    // line. The integers sit on both sides of the signed and unsigned 64-bit limits, and
    // 9007199254740993 is 2^53 + 1, which would change if it passed through a double. The byte
    // order mark is a separate literal because "\xbf1" would be read as one hex escape.
    const char* texts[] = {"0",
                           "-0",
                           "-0.0",
                           "0.0",
                           "1",
                           "-1",
                           "9223372036854775807",
                           "9223372036854775808",
                           "-9223372036854775808",
                           "-9223372036854775809",
                           "18446744073709551615",
                           "18446744073709551616",
                           "123456789012345678901234567890",
                           "-123456789012345678901234567890",
                           "1e2",
                           "1E-2",
                           "0.1",
                           "2.2250738585072014e-308",
                           "4.9e-324",
                           "5e-325",
                           "1.7976931348623157e308",
                           "1e400",
                           "-1e400",
                           "3.141592653589793238462643383279",
                           "[1.0, 1, -1, 1e0]",
                           R"({"id": 9007199254740993, "p": 19.9, "n": -7})",
                           R"({"a": 1, "a": 2})",
                           R"({"b": [], "a": {}})",
                           R"("\u00e9\n\t\"\\\/\b\f\r")",
                           R"("\ud83d\ude00")",
                           R"("\ud800")",
                           R"("\udc00")",
                           R"("\ud800\u0041")",
                           "\"\xc3\xa9\"",
                           "\"\xff\"",
                           "\"\xc3\"",
                           "\"\xed\xa0\x80\"",
                           "\"\x01\"",
                           "\xef\xbb\xbf"
                           "1",
                           " [true, false, null] ",
                           "01",
                           "1.",
                           ".5",
                           "+1",
                           "-",
                           "[1,]",
                           "{\"a\":1,}",
                           "NaN",
                           "Infinity",
                           "1 2",
                           "\"a",
                           "tru"};
    for (const char* text : texts) {
        // The last argument turns exceptions off, so a refused text comes back as a discarded
        // value, which the branch below tests.
        Value general = Value::parse(text, nullptr, false);
        std::optional<Value> read = kit::parseValue(text);
        if (general.is_discarded()) {
            EXPECT_FALSE(read.has_value()) << text;
        } else {
            // ASSERT, because the next line dereferences the optional.
            ASSERT_TRUE(read.has_value()) << text;
            EXPECT_TRUE(sameValue(*read, general)) << text << ": " << read->dump() << " vs " << general.dump();
        }
    }
    // The one departure: a NUL, which the general parser keeps, is dropped, whichever parser read
    // the text (an integer beyond 64 bits sends it to the general one).
    for (const char* text : {R"("\u0000")", R"(["\u0000", 123456789012345678901234567890])"}) {
        Value general = Value::parse(text, nullptr, false);
        ASSERT_FALSE(general.is_discarded()) << text;
        Value kept = general.is_array() ? general[0] : general;
        // Checks first that the general parser really keeps the NUL, without which the comparison
        // below would prove nothing. The string is built by length since a plain "\0" literal
        // would convert to an empty text.
        EXPECT_EQ(kept, std::string(1, '\0')) << text;
        std::optional<Value> read = kit::parseValue(text);
        ASSERT_TRUE(read.has_value()) << text;
        EXPECT_EQ(read->is_array() ? (*read)[0] : *read, "") << text;
    }
}

TEST(Value, RepliesNestedTooDeepAreMalformed) {
    // Wraps a single 1 in the given brackets: depth 2 with "[" and "]" gives "[[1]]".
    auto nested = [](size_t depth, const std::string& open, const std::string& close) {
        std::string text;
        for (size_t i = 0; i < depth; ++i) {
            text += open;
        }
        text += "1";
        for (size_t i = 0; i < depth; ++i) {
            text += close;
        }
        return text;
    };
    // Deep enough to overflow the stack when copied or written, had it been read.
    EXPECT_FALSE(kit::parseValue(nested(200000, "[", "]")));
    // One level past the deepest accepted, with objects, which count towards the limit as arrays
    // do.
    EXPECT_FALSE(kit::parseValue(nested(513, "{\"a\":", "}")));

    std::optional<Value> deepest = kit::parseValue(nested(512, "[", "]"));
    ASSERT_TRUE(deepest.has_value());
    // At the limit of 512 a value must still survive being copied and written, the steps the limit
    // protects.
    Value copy = *deepest;
    EXPECT_EQ(kit::serializeValue(copy), nested(512, "[", "]"));
    // Brackets inside texts are not nesting.
    std::string text = "{\"t\":\"" + std::string(1000, '[') + "\\\"{\"}";
    // The text holds 1000 brackets, well over 512, then an escaped quote and a brace. Counting
    // them, or taking the escaped quote for the end of the text, would get the depth wrong.
    EXPECT_EQ(kit::parseValue(text), Value({{"t", std::string(1000, '[') + "\"{"}}));
}

// NUL cannot be kept in the app's stored lists, so no text of the app holds it.
TEST(Value, NulCharactersAreDroppedFromTextsAndKeys) {
    struct Case {
        const char* text;
        Value read;
    } cases[] = {
        {R"("\u0000")", ""},
        {R"({"title": "a\u0000b\u0000", "n": 1})", {{"title", "ab"}, {"n", 1}}},
        {R"([["\u0000x"], {"k\u0000ey": "\u00001"}])", Value::array({Value::array({"x"}), {{"key", "1"}}})},
        {R"({"escaped": "\\u0000", "other": "\u00e9"})", {{"escaped", "\\u0000"}, {"other", "\xC3\xA9"}}},
    };
    for (const Case& c : cases) {
        // The expected value is wrapped in an optional, so a refused text fails the comparison and
        // nothing empty is dereferenced.
        EXPECT_EQ(kit::parseValue(c.text), std::optional<Value>(c.read)) << c.text;
    }
}

TEST(Value, NullIsDistinctFromMissing) {
    Value object = *kit::parseValue(R"({"a": null, "b": 1})");
    EXPECT_TRUE(kit::isNull(kit::member(object, "a")));
    EXPECT_EQ(kit::member(object, "missing"), nullptr);
    // member gives a null pointer for a missing name and for a value that is no object, and isNull
    // answers false for it: only a JSON null that is present counts.
    EXPECT_FALSE(kit::isNull(kit::member(object, "missing")));
    EXPECT_EQ(kit::member(Value::array(), "a"), nullptr);
    // The readers do not draw that distinction: a member that is present but null gives the
    // fallback.
    EXPECT_EQ(kit::readInteger(object, "a", 7), 7);
    EXPECT_EQ(kit::readText(object, "a", "x"), "x");
}

TEST(Value, IntegersFollowTheReplyRule) {
    struct Case {
        const char* json;
        std::optional<int64_t> expected;
    };
    // Fractions are cut towards zero, so -12.9 is -12. A text is read past leading blanks and a
    // sign until its digits stop, and one without digits is 0, not empty. Only null, arrays and
    // objects have no integer. 3000000000 does not fit in 32 bits.
    const Case cases[] = {
        {"12", 12},
        {"12.9", 12},
        {"-12.9", -12},
        {"\"42abc\"", 42},
        {"\"  -7\"", -7},
        {"\"abc\"", 0},
        {"\"\"", 0},
        {"true", 1},
        {"3000000000", 3000000000LL},
        {"\"3000000000\"", 3000000000LL},
        {"{}", std::nullopt},
        {"[]", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::integerOf(*kit::parseValue(c.json)), c.expected) << c.json;
    }
}

TEST(Value, FlagsFollowTheReplyRule) {
    struct Case {
        const char* json;
        bool expected;
    };
    // A flag is not simply a nonzero integer: 0.5 is true though it would cut to 0. In these rows
    // a text is true when it starts with Y or T in either case, or with a digit other than zero
    // after blanks, a sign and leading zeros, so "007" is true and "0" is not.
    const Case cases[] = {
        {"1", true},      {"0", false},       {"0.5", true},     {"\"Y\"", true},   {"\"yes\"", true},
        {"\"T\"", true},  {"\"true\"", true}, {"\"9\"", true},   {"\"0\"", false},  {"\"007\"", true},
        {"\"N\"", false}, {"\"\"", false},    {"\"no\"", false}, {"\" +1\"", true}, {"false", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::flagOf(*kit::parseValue(c.json)), c.expected) << c.json;
    }
}

TEST(Value, TextsOfNumbersReadLikeThePlatform) {
    // Neither 9.9 nor 12.3 is exact in binary, so their texts must be the short form and not a
    // long run of digits.
    Value object = *kit::parseValue(R"({"i": 10, "f": 9.9, "p": 12.3, "s": "中文", "big": 3000000000})");
    EXPECT_EQ(kit::readText(object, "i"), "10");
    EXPECT_EQ(kit::readText(object, "f"), "9.9");
    EXPECT_EQ(kit::readText(object, "p"), "12.3");
    EXPECT_EQ(kit::readText(object, "s"), "中文");
    EXPECT_EQ(kit::readText(object, "big"), "3000000000");
    // A price text gives its leading number, and the unit after it is ignored.
    EXPECT_DOUBLE_EQ(kit::readDouble(*kit::parseValue(R"({"p": "12.30元"})"), "p"), 12.3);
}

} // namespace value_test
