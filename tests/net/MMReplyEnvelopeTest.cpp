/*
 * Checks how an HTTP reply, or the lack of one, becomes an envelope with an outcome, an error
 * number, a message and data. Apart from the message fallback, which is tested on envelopes built
 * directly, the tests go through a real request to a local server. A reply is set for one route,
 * the request is started, and the run loop turns until the delegate has stored the envelope. The
 * reply therefore has to be set before the request starts.
 */
#include "MMReplyEnvelope.h"
#include "AppConfig.h"
#include "MMHTTPRequest.h"
#include "ReplyJson.h"

#include "AppApiServer.h"
#include "DevServer.h"
#include "TestApp.h"

#include "kit/base/RunLoop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mm_reply_envelope_test {

namespace {

// Reads the envelope in whichever delegate call ends the request, as a screen does.
class Reader : public MMHTTPRequestDelegate {
public:
    void requestDidFinishLoading(MMHTTPRequest& request) override { envelope = MMReplyEnvelope::read(request); }
    void requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError&) override {
        envelope = MMReplyEnvelope::read(request);
    }
    // Empty until a delegate call has come. The waits below use that as the sign that the request
    // has ended, in success or in failure.
    std::optional<MMReplyEnvelope> envelope;
};

class MMReplyEnvelopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_server = startAppApiServer();
        // A fatal failure here keeps the test body from running, so the tests can use the server
        // without checking it again.
        ASSERT_TRUE(m_server);
    }

    // Serves `reply` for one route and reads what a request for it delivered.
    MMReplyEnvelope fetch(devserver::Reply reply) {
        // The reply came in by value, so moving it leaves the caller's table row intact; the table
        // test still reads the row's status afterwards.
        m_server->setReply("/index.php/Mobile/Goods/list", std::move(reply));
        auto reader = std::make_shared<Reader>();
        MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + "Goods/list", "page/1", reader)
            ->startRequest();
        // An ASSERT cannot be used in a function that returns a value. After five seconds without
        // an answer the failure is recorded and a default envelope goes back, so the caller's
        // checks still have something to compare.
        EXPECT_TRUE(m_app.context().loop().runUntil([&] { return reader->envelope.has_value(); }, 5));
        return reader->envelope.value_or(MMReplyEnvelope{});
    }

    // Declared before the app and so destroyed after it.
    std::unique_ptr<devserver::DevServer> m_server;
    testing_support::TestApp m_app;
};

using devserver::replyOf;

TEST_F(MMReplyEnvelopeTest, EachKindOfReplyIsItsOwnOutcome) {
    struct Case {
        const char* what;
        devserver::Reply reply;
        MMReplyOutcome outcome;
        int64_t errorNumber;
        std::string errmsg;
        std::string data;
    };
    // The error number and message are read whatever the outcome: the 500 row keeps errno 9 and
    // its text, but the status decides the outcome. A data text of "null" parses to a JSON null,
    // which is what an envelope without data is expected to give.
    const Case cases[] = {
        {"success", replyOf(200, R"({"errno":0,"errmsg":"","data":[{"id":1}]})"), MMReplyOutcome::Success, 0, "",
         R"([{"id":1}])"},
        {"errno as text", replyOf(200, R"({"errno":"0","data":{"n":2}})"), MMReplyOutcome::Success, 0, "",
         R"({"n":2})"},
        {"no errno reads as 0", replyOf(200, R"({"data":"plain"})"), MMReplyOutcome::Success, 0, "", R"("plain")"},
        {"null data", replyOf(200, R"({"errno":0,"data":null})"), MMReplyOutcome::Success, 0, "", "null"},
        {"refused", replyOf(200, R"({"errno":4003,"errmsg":"请先登录","data":null})"), MMReplyOutcome::ServerError,
         4003, "请先登录", "null"},
        {"refused served as html", replyOf(200, R"({"errno":1,"errmsg":"参数错误"})", "text/html"),
         MMReplyOutcome::ServerError, 1, "参数错误", "null"},
        {"short body", replyOf(200, R"({"a":1})"), MMReplyOutcome::NoReply, 0, "", "null"},
        {"empty body", replyOf(200, ""), MMReplyOutcome::NoReply, 0, "", "null"},
        {"not JSON", replyOf(200, "<html>maintenance</html>", "text/html"), MMReplyOutcome::NoReply, 0, "", "null"},
        {"JSON null", replyOf(200, "null      \n"), MMReplyOutcome::NoReply, 0, "", "null"},
        {"a list, no envelope", replyOf(200, R"([1, 2, 3, 4, 5])"), MMReplyOutcome::NoReply, 0, "", "null"},
        {"error page", replyOf(502, "<html>502 Bad Gateway</html>", "text/html"), MMReplyOutcome::HttpStatus, 0, "",
         "null"},
        {"error status with an envelope", replyOf(500, R"({"errno":9,"errmsg":"服务器忙"})"),
         MMReplyOutcome::HttpStatus, 9, "服务器忙", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MMReplyEnvelope envelope = fetch(c.reply);
        EXPECT_EQ(envelope.outcome, c.outcome);
        EXPECT_EQ(envelope.succeeded(), c.outcome == MMReplyOutcome::Success);
        EXPECT_EQ(envelope.statusCode, c.reply.status);
        // Any reply that arrived, even a 502 page, leaves the error empty; the status alone tells
        // of it.
        EXPECT_FALSE(envelope.error);
        EXPECT_EQ(envelope.errorNumber, c.errorNumber);
        EXPECT_EQ(envelope.errmsg, c.errmsg);
        // Parsed values are compared, so spacing and key order do not matter.
        EXPECT_EQ(envelope.data(), nlohmann::json::parse(c.data));
    }
}

TEST_F(MMReplyEnvelopeTest, TransportFailuresCarryTheErrorAndNoStatus) {
    devserver::Reply held = replyOf(200, R"({"errno":0,"data":[]})");
    held.hold = true;
    m_server->setReply("/index.php/Mobile/Goods/list", held);
    auto reader = std::make_shared<Reader>();
    MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + "Goods/list", "page/1", reader)
        ->startRequest();
    // The request must have reached the server before time moves on, so that what runs out is the
    // wait for the reply.
    ASSERT_TRUE(m_app.context().loop().runUntil([&] { return m_server->requestCount() > 0; }, 5));
    m_app.advance(11);
    ASSERT_TRUE(m_app.context().loop().runUntil([&] { return reader->envelope.has_value(); }, 5));
    EXPECT_EQ(reader->envelope->outcome, MMReplyOutcome::TransportFailure);
    ASSERT_TRUE(reader->envelope->error);
    EXPECT_EQ(reader->envelope->error->code, kit::HttpError::TimedOut);
    EXPECT_EQ(reader->envelope->statusCode, 0);
    m_server->releaseHeldReplies();

    // With the server stopped the reply set in fetch cannot be served. If it were, the outcome
    // would be NoReply, as in the "empty body" row.
    m_server->stop();
    MMReplyEnvelope refused = fetch(replyOf(200, ""));
    EXPECT_EQ(refused.outcome, MMReplyOutcome::TransportFailure);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, kit::HttpError::CannotConnectToHost);
}

TEST_F(MMReplyEnvelopeTest, AReplyTooLargeToTakeIsNoReply) {
    // The text alone fills the limit, and the 21 bytes of JSON around it push the body over.
    std::string text(kit::HttpClient::MaxBodyBytes, 'x');
    MMReplyEnvelope envelope = fetch(replyOf(200, R"({"errno":0,"data":")" + text + R"("})"));
    // An error is present, yet the outcome is not TransportFailure: the outcome cannot be told
    // from the error alone.
    EXPECT_EQ(envelope.outcome, MMReplyOutcome::NoReply);
    ASSERT_TRUE(envelope.error);
    EXPECT_EQ(envelope.error->code, kit::HttpError::DataLengthExceedsMaximum);
    EXPECT_TRUE(envelope.data().is_null());
}

// A text is cut to what a label could show, never inside a character; shorter ones stay whole.
TEST_F(MMReplyEnvelopeTest, LongTextsOfAReplyAreCutOnACharacter) {
    const size_t limit = ReplyTextMaxUnits;
    // Each "好" counts as one unit, so limit - 2 letters and two of them make exactly the limit,
    // which must stay whole.
    std::string atLimit(limit - 2, 'a');
    atLimit += "好好";
    // The emoji takes two units and would end one past the limit.
    std::string overLimit = std::string(limit - 1, 'b') + "😀" + "tail";
    std::string wide;
    for (size_t at = 0; at < limit + 10; ++at) {
        wide += "卫";
    }
    // The long title sits in an object inside a list, so the cut has to reach nested texts too.
    nlohmann::json sent = {{"errno", 0},
                           {"data", {{"kept", atLimit}, {"cut", overLimit}, {"list", {{{"title", wide}}}}}}};
    MMReplyEnvelope envelope = fetch(replyOf(200, sent.dump()));
    ASSERT_TRUE(envelope.succeeded());
    EXPECT_EQ(envelope.data()["kept"], atLimit);
    // Dropping the whole emoji leaves limit - 1 units; half of it would have been broken text.
    EXPECT_EQ(envelope.data()["cut"], std::string(limit - 1, 'b'));
    std::string title = envelope.data()["list"][0]["title"];
    // substr counts bytes, so the limit is multiplied by the bytes of one "卫", three in UTF-8.
    EXPECT_EQ(title, wide.substr(0, limit * std::string("卫").size()));
}

TEST_F(MMReplyEnvelopeTest, MessageFallsBackToTheScreensOwnText) {
    // Both replies carry errno 3; the caller's text is used because the server's message is empty,
    // not because of the number.
    EXPECT_EQ(MMReplyEnvelope::fromReply(200, R"({"errno":3,"errmsg":"库存不足"})").messageOr("失败"), "库存不足");
    EXPECT_EQ(MMReplyEnvelope::fromReply(200, R"({"errno":3,"errmsg":""})").messageOr("失败"), "失败");
}

} // namespace

} // namespace mm_reply_envelope_test
