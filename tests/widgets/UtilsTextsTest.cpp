/*
 * Checks how Utils reads, validates, cleans and measures text. Most tests run tables of input and
 * expected result through functions that depend on their arguments alone, and print the input when
 * a row fails. filterHTML is the exception: it looks up the stored user, so its test starts an app
 * and writes a user record into the settings before each call that depends on one.
 */
#include "Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/KeyedArchive.h"
#include "kit/base/Settings.h"

#include "TestApp.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace utils_texts_test {

namespace {

// A reply must pass two conditions: at least ten raw bytes, trailing spaces included, and an
// object or list at the top. "[]" is valid JSON but fails on its length.
TEST(UtilsJson, ReplyBodiesOfFewerThanTenBytesOrNotAnObjectOrListAreNoReply) {
    EXPECT_FALSE(Utils::jsonFromData(R"({"a":123})")); // 9 bytes, valid JSON
    EXPECT_TRUE(Utils::jsonFromData(R"({"a":1234})")); // 10 bytes
    EXPECT_TRUE(Utils::jsonFromData(R"({"a":1}   )")); // 10 bytes with trailing spaces
    EXPECT_FALSE(Utils::jsonFromData("[]"));
    EXPECT_FALSE(Utils::jsonFromData(""));
    EXPECT_FALSE(Utils::jsonFromData("<html><body>502 Bad Gateway</body></html>"));
    // Exactly ten bytes, so the length is met and the type alone turns it down; the same goes for
    // the padded null below.
    EXPECT_FALSE(Utils::jsonFromData("1234567890"));      // bare number
    EXPECT_FALSE(Utils::jsonFromData(R"("a string!!")")); // bare string
    EXPECT_FALSE(Utils::jsonFromData("null      "));
    auto reply = Utils::jsonFromData(R"({"errno":0,"errmsg":"","data":[1,2]})");
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["data"].size(), 2u);

    // This parser has no minimum length: the seven bytes here would be refused as a reply body.
    EXPECT_EQ(Utils::dictionaryWithJsonString(R"({"a":1})"), kit::Value({{"a", 1}}));
    EXPECT_FALSE(Utils::dictionaryWithJsonString("{bad"));
}

TEST(UtilsValidators, PatternsMatchTheWholeText) {
    struct Case {
        // A plain function pointer lets one table serve all three validators, which therefore must
        // share this signature.
        bool (*check)(std::string_view);
        const char* text;
        bool valid;
    };
    // The mobile rows accept 3, 4, 5, 7 and 8 as the second digit and refuse 0, 1, 2, 6 and 9,
    // with eleven digits in total. For mail addresses an ending of two or four letters passes,
    // while one or six fail. Spaces around the text are not trimmed away first.
    const Case cases[] = {
        {Utils::validateMobile, "13812345678", true},
        {Utils::validateMobile, "14712345678", true},
        {Utils::validateMobile, "15912345678", true},
        {Utils::validateMobile, "17012345678", true},
        {Utils::validateMobile, "18912345678", true},
        {Utils::validateMobile, "10012345678", false},
        {Utils::validateMobile, "11012345678", false},
        {Utils::validateMobile, "12012345678", false},
        {Utils::validateMobile, "16612345678", false},
        {Utils::validateMobile, "19912345678", false},
        {Utils::validateMobile, "1381234567", false},
        {Utils::validateMobile, "138123456789", false},
        {Utils::validateMobile, " 13812345678", false},
        {Utils::validateMobile, "13812345678 ", false},
        {Utils::validatePostCode, "100080", true},
        {Utils::validatePostCode, "10008", false},
        {Utils::validatePostCode, "1000800", false},
        {Utils::validatePostCode, "10008a", false},
        {Utils::isValidateEmail, "li.lei@mail.example.cn", true},
        {Utils::isValidateEmail, "a_b%c+d-e@x.info", true},
        {Utils::isValidateEmail, "a@b.museum", false},
        {Utils::isValidateEmail, "ab.cn", false},
        {Utils::isValidateEmail, "a@b.c", false},
        {Utils::isValidateEmail, "a@b.cn ", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.check(c.text), c.valid) << c.text;
    }
}

// No message means the password is accepted, which takes 6 to 24 characters. The space check comes
// before the minimum length: "a b" is too short as well, yet its message is about the space. A tab
// and the no-break space count as spaces, but a line break does not.
TEST(UtilsValidators, PasswordMessagesInOrderOfTheChecks) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"", "密码不能少于6位"},
        {"12345", "密码不能少于6位"},
        {"123456", std::nullopt},
        {std::string(24, 'a'), std::nullopt},
        {std::string(25, 'a'), "密码长度过长"},
        {"abc def", "密码中有空格"},
        {"abc\tdefgh", "密码中有空格"},
        {"a b", "密码中有空格"},
        {"密码\u3000密码密码", "密码中有空格"}, // the Chinese keyboard's full-width space
        {"abc\u00a0defgh", "密码中有空格"},
        {"密码密码密码", std::nullopt}, // six characters, not eighteen bytes
        {"abc\ndef", std::nullopt},
    };
    for (const auto& [password, message] : cases) {
        EXPECT_EQ(Utils::isValidatePassword(password), message) << password;
    }
}

TEST(UtilsFilters, TrimBase64AndNumbers) {
    // Only the ends are trimmed; the space between the two words stays.
    EXPECT_EQ(Utils::removeBothEndsSpacesAndEnter("\n 好的 商品\t"), "好的 商品");
    // Each plus becomes a minus and each slash an underscore, while the padding at the end is
    // kept.
    EXPECT_EQ(Utils::replaceBaseString("ab+/cd+/=="), "ab-_cd-_==");
    // The value does not fit in 32 bits, so a narrower integer on the way would show up here.
    EXPECT_EQ(Utils::stringFromInteger(-1234567890123), "-1234567890123");
    EXPECT_EQ(Utils::stringFromInteger(0), "0");
}

// One emoji anywhere in the text is enough, as in the star after "abc". A digit counts when the
// keycap mark follows it. The heart followed by its variation selector does not count, so adding
// or removing that selector can change an answer.
TEST(UtilsFilters, EmojiByComposedSequence) {
    const std::pair<const char*, bool> cases[] = {
        {"\u00A9", true},      {"1\u20E3", true},       {"\U0001F600", true}, {"搜索 shoes", false},
        {"abc\u2B50", true},   {"\u3297", true},        {"\u00AE", true},     {"\u2934", true},
        {"\U0001F780", false}, {"\u2764\uFE0F", false}, {"", false},          {"价格¥99", false},
    };
    for (const auto& [text, emoji] : cases) {
        EXPECT_EQ(Utils::stringContainsEmoji(text), emoji) << text;
    }
}

// An opening bracket with no closing one after it is not taken for a tag, so "1 < 2" survives, as
// does a lone closing bracket. The no-break space entity is removed while the ampersand entity
// stays as written.
TEST(UtilsFilters, MarkupIsRemovedEverywhereAndALoneOpeningBracketStays) {
    const std::pair<const char*, const char*> cases[] = {
        {"<p>好<b>货</b>&nbsp;推荐</p>", "好货推荐"}, {"<p>a</p><p>b</p>", "ab"},
        {"1 < 2 &amp; 3", "1 < 2 &amp; 3"},           {"a > b", "a > b"},
        {"<br/>首行<br/>次行", "首行次行"},           {"", ""},
    };
    for (const auto& [html, text] : cases) {
        EXPECT_EQ(Utils::filterAlertHTML(html), text) << html;
    }
}

// The first call runs before any user is stored and must return the bare text.
TEST(UtilsFilters, SellersGetTheirWeChatNameInFrontOfSharedTexts) {
    testing_support::TestApp app;
    EXPECT_EQ(Utils::filterHTML("<p>文章</p>"), "文章");

    // The same key is used twice: inside the archive for the record, and in the settings for the
    // archive's bytes. Storing again replaces the earlier user.
    auto storeUser = [&](const kit::Value& record) {
        kit::ArchiveWriter root;
        root.encodeValue("CurrentUser", record);
        app.context().settings().setData("CurrentUser", *kit::archivedDataWithTopLevel(root));
    };
    // The name has eight characters and is cut to its first six before the fixed words and the
    // colon. The seller flag is a text, "1" or "0", not a number.
    storeUser({{"uid", "9"}, {"is_weishang", "1"}, {"weishang_info", {{"weixin_name", "一二三四五六七八"}}}});
    EXPECT_EQ(Utils::filterHTML("<p>文章</p>"), "一二三四五六小贴士:文章");
    // The prefix goes at once, so the stored user is read afresh instead of being remembered from
    // the call before.
    storeUser({{"uid", "9"}, {"is_weishang", "0"}});
    EXPECT_EQ(Utils::filterHTML("<p>文章</p>"), "文章");
}

TEST(UtilsMeasure, WrappedWithinTheBoxOrOnOneLine) {
    kit::ui::Font font = kit::ui::Font::system(14);
    const std::string text = "这是一段需要折行显示的商品描述文字，用来测量高度";
    // A width of 0 asks for one line of unlimited length. The height of 5 does not limit the
    // result either, as the check for more than 10 shows.
    kit::ui::Size line = Utils::sizeWithString(text, {0, 5}, font);
    EXPECT_GT(line.width, 200);
    EXPECT_GT(line.height, 10);

    kit::ui::Size wrapped = Utils::sizeWithString(text, {100, 1000}, font);
    EXPECT_LE(wrapped.width, 100);
    // The single line was over 200 wide, so a width of 100 needs at least three lines. The 3
    // points of slack allow for wrapped lines slightly lower than the single one.
    EXPECT_GE(wrapped.height, 3 * line.height - 3);

    // Once a width is given the box's height does limit the result, even though the whole text
    // needs more.
    kit::ui::Size capped = Utils::sizeWithString(text, {100, 40}, font);
    EXPECT_LE(capped.height, 40);
}

} // namespace

} // namespace utils_texts_test
