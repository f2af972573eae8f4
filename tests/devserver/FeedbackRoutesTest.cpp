// The local server as the feedback service: a post of the window's feedback page is kept with its
// user, text, QQ number and time, told to the person running the server in one line of plain text,
// and listed for them, the newest first; a post without the app's key or without a readable text is
// refused and keeps nothing.
#include "KeptState.h"
#include "LocalServerTest.h"

#include "kit/base/Digest.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <string>

namespace feedback_routes_test {

namespace {

const std::string AppKey = devserver::Options().feedbackAppKey;

class FeedbackRoutesTest : public devserver_tests::LocalServerTest {
protected:
    void SetUp() override { startServer({}); }

    nlohmann::json post(const std::string& appKey, const std::string& postField) {
        return json(m_client->Post("/feedback",
                                   "app_key=" + kit::formEncode(appKey) + "&post=" + kit::formEncode(postField),
                                   "application/x-www-form-urlencoded"));
    }
    // The app's post: its text and QQ number joined as the feedback page joins them, from `uid`.
    nlohmann::json send(const std::string& text, const std::string& qq, const std::string& uid) {
        nlohmann::json sent = {{"content", text + "。QQ:" + qq}, {"type", "user_reply"}, {"contact", {{"uid", uid}}}};
        return post(AppKey, kit::base64Encode(sent.dump()));
    }
    std::string kept() {
        auto result = m_client->Get("/feedback");
        EXPECT_TRUE(result && result->get_header_value("Content-Type") == "text/plain; charset=utf-8");
        return result ? result->body : "";
    }
    static int64_t secondsNow() {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

TEST_F(FeedbackRoutesTest, EachFeedbackIsKeptWithItsUserTextNumberAndTimeAndToldInOneLine) {
    int64_t before = secondsNow();
    EXPECT_EQ(send("比价很准，希望多些母婴用品", "123456789", "10001")["errno"], 0);
    EXPECT_EQ(send("第一行\n第二行 \x1b[2J。QQ:假的", "55667788", "-1")["errno"], 0);

    std::vector<devserver::KeptState::Record> records = m_server->keptState()->all("feedback");
    ASSERT_EQ(records.size(), 2u);
    const nlohmann::json& first = records[0].value.value("uid", "") == "10001" ? records[0].value : records[1].value;
    EXPECT_EQ(first["user_name"], "林小满");
    EXPECT_EQ(first["text"], "比价很准，希望多些母婴用品");
    EXPECT_EQ(first["qq"], "123456789");
    EXPECT_GE(first["time"].get<int64_t>(), before);
    EXPECT_LE(first["time"].get<int64_t>(), secondsNow());

    std::vector<std::string> told = m_server->told();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0],
              "feedback from 林小满 (uid 10001), QQ 123456789: 比价很准，希望多些母婴用品 (every feedback kept: " +
                  m_server->baseUrl() + "/feedback)");
    EXPECT_EQ(told[1].rfind("feedback from 未登录的用户, QQ 55667788: 第一行\\n第二行 \\x1b[2J。QQ:假的 (", 0), 0u)
        << "the text's controls written out, the QQ number after the last mark: " << told[1];

    std::string page = kept();
    size_t newest = page.find("#2  ");
    size_t older = page.find("#1  ");
    ASSERT_NE(newest, std::string::npos) << page;
    EXPECT_LT(newest, older) << page;
    EXPECT_NE(page.find("林小满 (uid 10001)  QQ 123456789\n比价很准，希望多些母婴用品\n"), std::string::npos) << page;
}

// The listing is read with curl in a terminal: a text's controls reach it written out, as in the
// terminal's line, and a text holding line breaks stays one entry however it is made up.
TEST_F(FeedbackRoutesTest, TheListingWritesOutATextsControlsAndNoTextPassesForAnotherFeedback) {
    const std::string forged = "#7  2026-01-01 00:00:00  未登录的用户  QQ 1\n假的";
    EXPECT_EQ(send("清屏\x1b[2J响铃\a回车\r C1\xC2\x9B"
                   "31m删除\x7F\n\n" +
                       forged,
                   "1\x1b]0;标题\a", "-1")["errno"],
              0);

    std::string page = kept();
    EXPECT_EQ(page.find_first_of(std::string("\x1b\a\r\x7F", 4)), std::string::npos) << page;
    EXPECT_EQ(page.find("\xC2\x9B"), std::string::npos) << page;
    EXPECT_NE(
        page.find("  QQ 1\\x1b]0;标题\\x07\n清屏\\x1b[2J响铃\\x07回车\\x0d C1\\x9b31m删除\\x7f\\n\\n#7  2026-01-01 "
                  "00:00:00  未登录的用户  QQ 1\\n假的\n"),
        std::string::npos)
        << page;
    EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 4) << "the count, a blank line and one entry: " << page;
    EXPECT_EQ(page.find("\n#7 "), std::string::npos) << page;
}

TEST_F(FeedbackRoutesTest, APostWithoutTheAppsKeyOrAReadableTextIsRefusedAndKeepsNothing) {
    nlohmann::json good = {{"content", "好用。QQ:1"}, {"contact", {{"uid", "-1"}}}};
    struct Case {
        const char* what;
        std::string appKey;
        std::string post;
        int refusal;
    } cases[] = {
        {"another key", "0000", kit::base64Encode(good.dump()), 1},
        {"no key", "", kit::base64Encode(good.dump()), 1},
        {"no post", AppKey, "", 1},
        {"no Base64", AppKey, "{not base64}", 1},
        {"no object", AppKey, kit::base64Encode(R"(["好用"])"), 1},
        {"no text", AppKey, kit::base64Encode(R"({"content": "", "contact": {"uid": "-1"}})"), 1},
        {"a text of no UTF-8", AppKey, kit::base64Encode("{\"content\": \"\xC3\x28\"}"), 1002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(post(c.appKey, c.post)["errno"], c.refusal);
    }
    EXPECT_TRUE(m_server->keptState()->all("feedback").empty());
    EXPECT_TRUE(m_server->told().empty());
    EXPECT_EQ(kept(), "建议与帮助：0 条，最新的在前\n");
}

} // namespace

} // namespace feedback_routes_test
