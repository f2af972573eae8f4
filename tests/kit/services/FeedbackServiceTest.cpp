// The feedback service the hosts connect the feedback client to: a post reaches the service at the
// configured address with the client's key and is kept there; a refusal, a failed answer or a
// service that cannot be reached ends the post with an error, never inside post().
#include "TestApp.h"

#include "DevServer.h"

#include "kit/base/Configuration.h"
#include "kit/base/RunLoop.h"
#include "kit/services/AnalyticsClient.h"
#include "kit/services/FeedbackClient.h"
#include "kit/services/FeedbackService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

namespace feedback_service_test {

namespace {

class Ends : public kit::FeedbackDelegate {
public:
    void postFinished(const std::optional<std::string>& error) override { ended.push_back(error); }
    std::vector<std::optional<std::string>> ended;
};

class FeedbackServiceTest : public ::testing::Test {
protected:
    FeedbackServiceTest() {
        server.start();
        kit::Configuration::shared()->setValue(kit::FeedbackService::AddressKey, server.baseUrl() + "/");
        client->setAppKey(kit::AnalyticsClient::configuredAppKey(), ends);
        kit::FeedbackService::connect(client);
    }

    // Posts, and turns the loop until the post has ended: how it ended.
    std::optional<std::string> postAndWait(const std::string& content) {
        size_t before = ends->ended.size();
        EXPECT_TRUE(client->post({{"content", content}, {"type", "user_reply"}, {"contact", {{"uid", "-1"}}}}));
        EXPECT_EQ(ends->ended.size(), before) << "the post ends on a later turn, not inside post()";
        EXPECT_TRUE(app.context().loop().runUntil([&] { return ends->ended.size() > before; }));
        EXPECT_FALSE(client->isPosting());
        return ends->ended.empty() ? std::optional<std::string>("no end") : ends->ended.back();
    }

    devserver::DevServer server{devserver::Options{}};
    testing_support::TestApp app;
    std::shared_ptr<kit::FeedbackClient> client = kit::FeedbackClient::shared();
    std::shared_ptr<Ends> ends = std::make_shared<Ends>();
};

TEST_F(FeedbackServiceTest, APostReachesTheConfiguredServiceAndIsKeptThere) {
    EXPECT_EQ(postAndWait("比价很准 & 快。QQ:55667788"), std::nullopt);
    devserver::Reply kept = server.answer("GET", kit::FeedbackService::Path, {});
    EXPECT_NE(kept.body.find("QQ 55667788\n比价很准 & 快\n"), std::string::npos) << kept.body;
}

TEST_F(FeedbackServiceTest, AnyOtherAnswerOrNoneEndsThePostWithAnError) {
    struct Case {
        const char* what;
        std::function<void()> stage;
    } cases[] = {
        {"a refusal",
         [&] {
             server.setReply(kit::FeedbackService::Path, R"({"errno":1,"errmsg":"应用密钥无效"})");
         }},
        {"a server error",
         [&] {
             server.setReply(kit::FeedbackService::Path, devserver::replyOf(500, "oops", "text/plain"));
         }},
        {"a page",
         [&] {
             server.setReply(kit::FeedbackService::Path, devserver::replyOf(200, "<html></html>", "text/html"));
         }},
        {"no service there",
         [&] {
             server.stop();
         }},
        {"no address",
         [&] {
             kit::Configuration::shared()->setValue(kit::FeedbackService::AddressKey, "");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.stage();
        std::optional<std::string> error = postAndWait("好用");
        EXPECT_TRUE(error.has_value());
    }
    EXPECT_EQ(ends->ended.size(), std::size(cases));
}

} // namespace

} // namespace feedback_service_test
