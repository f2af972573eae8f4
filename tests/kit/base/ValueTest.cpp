#include "kit/base/Value.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using kit::Value;

TEST(Value, MalformedJsonGivesNoValue) {
    for (const char* text : {"", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1}x"}) {
        EXPECT_FALSE(kit::parseValue(text).has_value()) << text;
    }
    EXPECT_TRUE(kit::parseValue("null").has_value());
    EXPECT_TRUE(kit::parseValue("null")->is_null());
}

TEST(Value, RepliesNestedTooDeepAreMalformed) {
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
    EXPECT_FALSE(kit::parseValue(nested(513, "{\"a\":", "}")));

    std::optional<Value> deepest = kit::parseValue(nested(512, "[", "]"));
    ASSERT_TRUE(deepest.has_value());
    Value copy = *deepest;
    EXPECT_EQ(kit::serializeValue(copy), nested(512, "[", "]"));
    // Brackets inside texts are not nesting.
    std::string text = "{\"t\":\"" + std::string(1000, '[') + "\\\"{\"}";
    EXPECT_EQ(kit::parseValue(text), Value({{"t", std::string(1000, '[') + "\"{"}}));
}

TEST(Value, NullIsDistinctFromMissing) {
    Value object = *kit::parseValue(R"({"a": null, "b": 1})");
    EXPECT_TRUE(kit::isNull(kit::member(object, "a")));
    EXPECT_EQ(kit::member(object, "missing"), nullptr);
    EXPECT_FALSE(kit::isNull(kit::member(object, "missing")));
    EXPECT_EQ(kit::member(Value::array(), "a"), nullptr);
    EXPECT_EQ(kit::readInteger(object, "a", 7), 7);
    EXPECT_EQ(kit::readText(object, "a", "x"), "x");
}

TEST(Value, IntegersFollowTheReplyRule) {
    struct Case {
        const char* json;
        std::optional<int64_t> expected;
    };
    const Case cases[] = {
        {"12", 12},        {"12.9", 12},          {"-12.9", -12},   {"\"42abc\"", 42},
        {"\"  -7\"", -7},  {"\"abc\"", 0},        {"\"\"", 0},      {"true", 1},
        {"3000000000", 3000000000LL},             {"\"3000000000\"", 3000000000LL},
        {"{}", std::nullopt}, {"[]", std::nullopt}, {"null", std::nullopt},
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
    const Case cases[] = {
        {"1", true},      {"0", false},      {"0.5", true},    {"\"Y\"", true},  {"\"yes\"", true},
        {"\"T\"", true},  {"\"true\"", true}, {"\"9\"", true}, {"\"0\"", false}, {"\"007\"", true},
        {"\"N\"", false}, {"\"\"", false},   {"\"no\"", false}, {"\" +1\"", true}, {"false", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::flagOf(*kit::parseValue(c.json)), c.expected) << c.json;
    }
}

TEST(Value, TextsOfNumbersReadLikeThePlatform) {
    Value object = *kit::parseValue(R"({"i": 10, "f": 9.9, "p": 12.3, "s": "中文", "big": 3000000000})");
    EXPECT_EQ(kit::readText(object, "i"), "10");
    EXPECT_EQ(kit::readText(object, "f"), "9.9");
    EXPECT_EQ(kit::readText(object, "p"), "12.3");
    EXPECT_EQ(kit::readText(object, "s"), "中文");
    EXPECT_EQ(kit::readText(object, "big"), "3000000000");
    EXPECT_DOUBLE_EQ(kit::readDouble(*kit::parseValue(R"({"p": "12.30元"})"), "p"), 12.3);
}
