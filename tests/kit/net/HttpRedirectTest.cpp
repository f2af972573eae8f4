// Redirects followed by the HTTP client: which headers, method and body each hop carries, and
// that a redirect to another server never takes the app's own headers (the user's sign, the
// request signature, cookies or credentials set by hand) along.
#include "DevServer.h"

#include "kit/base/Clock.h"
#include "kit/base/RunLoop.h"
#include "kit/net/HttpClient.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace http_redirect_test {

namespace {

const kit::HttpHeaders OwnHeaders = {
    {"usersign", "u-1"},          {"sign", "5f3c"},          {"devicetoken", "d-1"},  {"Cookie", "sid=7"},
    {"Authorization", "Basic x"}, {"User-Agent", "Agent/1"}, {"Accept", "text/html"}, {"Accept-Language", "zh-CN"},
};

class HttpRedirectTest : public ::testing::Test {
protected:
    HttpRedirectTest() {
        EXPECT_TRUE(server.start());
        EXPECT_TRUE(otherServer.start());
        for (devserver::DevServer* each : {&server, &otherServer}) {
            each->setReply("/landing", devserver::Reply{200, "landed", "text/plain", {}});
        }
    }

    struct Outcome {
        bool ended = false;
        std::optional<kit::HttpResponse> response;
        std::string body;
        std::optional<kit::HttpError> error;
    };

    // Sends the request and turns the loop until it ends.
    Outcome sent(kit::HttpRequest request) {
        Outcome outcome;
        kit::HttpCallbacks callbacks;
        callbacks.onFinish = [&](const kit::HttpResponse& response, std::string body) {
            outcome.response = response;
            outcome.body = std::move(body);
            outcome.ended = true;
        };
        callbacks.onFail = [&](const kit::HttpError& error) {
            outcome.error = error;
            outcome.ended = true;
        };
        client.send(std::move(request), std::move(callbacks));
        EXPECT_TRUE(loop.runUntil([&] { return outcome.ended; }, 10)) << "no end in 10 s of real time";
        return outcome;
    }

    // /start on the server redirects with `status` to `location`.
    kit::HttpRequest redirectingRequest(int status, const std::string& location, const std::string& method = "GET") {
        server.setReply("/start", devserver::Reply{status, "", "text/plain", {{"Location", location}}});
        kit::HttpRequest request;
        request.method = method;
        request.url = server.baseUrl() + "/start";
        request.headers = OwnHeaders;
        return request;
    }

    static std::optional<devserver::ReceivedRequest> landing(const devserver::DevServer& at) {
        for (const auto& request : at.requests()) {
            if (request.path == "/landing") {
                return request;
            }
        }
        return std::nullopt;
    }

    // The servers outlive the client, so that its connections close before they stop.
    devserver::DevServer server{devserver::Options{}};
    devserver::DevServer otherServer{devserver::Options{}};
    std::shared_ptr<kit::ManualClock> clock = std::make_shared<kit::ManualClock>();
    kit::RunLoop loop{clock};
    kit::HttpClient client{loop};
};

TEST_F(HttpRedirectTest, ARedirectToAnotherServerTakesOnlyTheNeutralHeaders) {
    struct Case {
        const char* what;
        devserver::DevServer* landsAt;
        std::string location;
    } cases[] = {
        {"another host name", &server, "http://localhost:" + std::to_string(server.port()) + "/landing"},
        {"another port", &otherServer, otherServer.baseUrl() + "/landing"},
    };
    for (const Case& c : cases) {
        c.landsAt->clearRequests();
        Outcome outcome = sent(redirectingRequest(302, c.location));
        ASSERT_TRUE(outcome.response) << c.what;
        EXPECT_EQ(outcome.response->url, c.location) << c.what;
        EXPECT_EQ(outcome.body, "landed") << c.what;
        auto arrived = landing(*c.landsAt);
        ASSERT_TRUE(arrived) << c.what;
        for (const char* dropped : {"usersign", "sign", "devicetoken", "Cookie", "Authorization"}) {
            EXPECT_FALSE(arrived->header(dropped)) << c.what << ": " << dropped;
        }
        EXPECT_EQ(arrived->header("User-Agent"), "Agent/1") << c.what;
        EXPECT_EQ(arrived->header("Accept"), "text/html") << c.what;
        EXPECT_EQ(arrived->header("Accept-Language"), "zh-CN") << c.what;
    }
}

TEST_F(HttpRedirectTest, ARedirectOnTheSameServerKeepsEveryHeader) {
    for (const std::string& location : {std::string("/landing"), server.baseUrl() + "/landing"}) {
        server.clearRequests();
        Outcome outcome = sent(redirectingRequest(301, location));
        ASSERT_TRUE(outcome.response) << location;
        auto arrived = landing(server);
        ASSERT_TRUE(arrived) << location;
        for (const auto& [name, value] : OwnHeaders) {
            EXPECT_EQ(arrived->header(name), value) << location << ": " << name;
        }
    }
}

TEST_F(HttpRedirectTest, MethodAndBodyFollowTheRedirectsStatus) {
    struct Case {
        int status;
        const char* method;
        const char* body;
    } cases[] = {{307, "POST", "a=1&b=2"}, {308, "POST", "a=1&b=2"}, {303, "GET", ""}, {302, "GET", ""}};
    for (const Case& c : cases) {
        otherServer.clearRequests();
        kit::HttpRequest request = redirectingRequest(c.status, otherServer.baseUrl() + "/landing", "POST");
        request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
        request.body = "a=1&b=2";
        Outcome outcome = sent(request);
        ASSERT_TRUE(outcome.response) << c.status;
        auto arrived = landing(otherServer);
        ASSERT_TRUE(arrived) << c.status;
        EXPECT_EQ(arrived->method, c.method) << c.status;
        EXPECT_EQ(arrived->body, c.body) << c.status;
        EXPECT_FALSE(arrived->header("usersign")) << c.status;
    }
}

TEST_F(HttpRedirectTest, EndlessAndUnsupportedRedirectsFail) {
    Outcome endless = sent(redirectingRequest(302, "/start"));
    ASSERT_TRUE(endless.error);
    EXPECT_EQ(endless.error->code, kit::HttpError::TooManyRedirects);

    Outcome elsewhere = sent(redirectingRequest(302, "weixin://qr"));
    ASSERT_TRUE(elsewhere.error);
    EXPECT_EQ(elsewhere.error->code, kit::HttpError::UnsupportedUrl);
}

} // namespace

} // namespace http_redirect_test
