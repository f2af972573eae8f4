// Redirects followed by the HTTP client: which headers, method and body each hop carries, that a
// redirect to another server never takes the app's own headers (the user's sign, the request
// signature, cookies or credentials set by hand) along, and which Locations are followed at all.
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

// A browser reads "own\@other" as the host "own", the HTTP library as a user name before the host
// "other": an address the two read apart goes nowhere, so the user's sign, given because the
// address looked like the app's own, never reaches the other server.
TEST_F(HttpRedirectTest, AnAddressWhoseHostReadersDifferOnIsNeverSent) {
    kit::HttpRequest request;
    request.url = server.baseUrl() + "\\@127.0.0.1:" + std::to_string(otherServer.port()) + "/landing?u=u-1";
    request.headers = OwnHeaders;
    Outcome outcome = sent(request);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, kit::HttpError::BadUrl);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(otherServer.requests().empty());
}

// "http:/host/" names its server without "://": the app's readers find no server in it, so no check
// of its own hosts can pass it, and the HTTP library would still send it to that server.
TEST_F(HttpRedirectTest, AnAddressWhoseServerDoesNotFollowTheSchemesSlashesIsNeverSent) {
    kit::HttpRequest request;
    request.url = "http:/127.0.0.1:" + std::to_string(otherServer.port()) + "/landing?u=u-1";
    request.headers = OwnHeaders;
    Outcome outcome = sent(request);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, kit::HttpError::BadUrl);
    EXPECT_TRUE(otherServer.requests().empty());
}

TEST_F(HttpRedirectTest, ALocationWithARawSpaceIsFollowedPercentEncoded) {
    otherServer.setReply("/landing page", devserver::Reply{200, "landed", "text/plain", {}});
    server.setReply("/landing page", devserver::Reply{200, "landed here", "text/plain", {}});
    struct Case {
        std::string location;
        devserver::DevServer* landsAt;
    } cases[] = {
        {otherServer.baseUrl() + "/landing page?q=a b", &otherServer},
        {"/landing page?q=a b", &server},
    };
    for (const Case& c : cases) {
        c.landsAt->clearRequests();
        Outcome outcome = sent(redirectingRequest(302, c.location));
        ASSERT_TRUE(outcome.response) << c.location;
        EXPECT_EQ(outcome.response->statusCode, 200) << c.location;
        ASSERT_FALSE(c.landsAt->requests().empty()) << c.location;
        const auto arrived = c.landsAt->requests().back();
        EXPECT_EQ(arrived.path, "/landing page") << c.location;
        EXPECT_EQ(arrived.target, "/landing%20page?q=a+b") << c.location;
        EXPECT_EQ(outcome.response->url, c.landsAt->baseUrl() + "/landing%20page?q=a+b") << c.location;
    }
}

TEST_F(HttpRedirectTest, EndlessAndUnsupportedRedirectsFail) {
    Outcome endless = sent(redirectingRequest(302, "/start"));
    ASSERT_TRUE(endless.error);
    EXPECT_EQ(endless.error->code, kit::HttpError::TooManyRedirects);

    // Nothing the client can go to: the redirect fails rather than being handed over as the reply.
    for (const std::string& location :
         {std::string("weixin://qr"), std::string("data:text/html,<b>hi</b>"), std::string("file:///etc/passwd"),
          std::string("ftp://127.0.0.1/x"), std::string("http://[::1/x"),
          server.baseUrl() + "\\@127.0.0.1:" + std::to_string(otherServer.port()) + "/landing"}) {
        otherServer.clearRequests();
        Outcome elsewhere = sent(redirectingRequest(302, location));
        ASSERT_TRUE(elsewhere.error) << location << " gave "
                                     << (elsewhere.response ? elsewhere.response->statusCode : 0);
        EXPECT_EQ(elsewhere.error->code, kit::HttpError::UnsupportedUrl) << location;
        EXPECT_TRUE(otherServer.requests().empty()) << location;
    }
}

} // namespace

} // namespace http_redirect_test
