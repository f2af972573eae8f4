// The shared cookie store as pages and requests use it: a reply's cookie goes back to its host with
// later requests, two clients on one store share it, and a deleted cookie is sent no more.
#include "LoopbackServer.h"

#include "kit/base/Clock.h"
#include "kit/base/RunLoop.h"
#include "kit/net/HttpClient.h"
#include "kit/net/HttpCookieStorage.h"

#include <gtest/gtest.h>

namespace http_cookie_storage_test {

using testing_support::LoopbackServer;

namespace {

// Sends real requests to a loopback server and judges the cookies by the Cookie header that server
// recorded. Both clients share one loop and are handed one store in the constructor, after the
// routes are set up and the server is started. A test calls get(), which turns the loop until the
// request ends, and then reads lastCookieHeader(). Members are destroyed in reverse order, so the
// clients go before the store, server and loop they use.
class HttpCookieStorageTest : public ::testing::Test {
protected:
    HttpCookieStorageTest() {
        server.http.Get("/signin", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("Set-Cookie", "_tb_token_=t1; Path=/");
            response.set_content("in", "text/plain");
        });
        server.http.Get("/page", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("page", "text/plain");
        });
        server.start();
        first.setCookieStorage(cookies);
        second.setCookieStorage(cookies);
    }

    // Either callback ends the wait, so a failed request returns without failing the test here.
    // The callbacks write to a local by reference, which stays valid while the loop is turned
    // below.
    void get(kit::HttpClient& client, const std::string& path) {
        bool ended = false;
        kit::HttpCallbacks callbacks;
        callbacks.onFinish = [&](const kit::HttpResponse&, std::string) {
            ended = true;
        };
        callbacks.onFail = [&](const kit::HttpError&) {
            ended = true;
        };
        kit::HttpRequest request;
        request.url = server.url(path);
        // The tests ask for /page repeatedly; a cached reply would leave lastCookieHeader()
        // reading an older request.
        request.useCache = false;
        client.send(request, callbacks);
        ASSERT_TRUE(loop.runUntil([&] { return ended; }, 10));
    }
    // Needs at least one earlier request, as back() on an empty list is undefined.
    std::string lastCookieHeader() const { return server.received().back().header("Cookie"); }

    std::shared_ptr<kit::ManualClock> clock = std::make_shared<kit::ManualClock>();
    kit::RunLoop loop{clock};
    LoopbackServer server;
    std::shared_ptr<kit::HttpCookieStorage> cookies = std::make_shared<kit::HttpCookieStorage>();
    kit::HttpClient first{loop};
    kit::HttpClient second{loop};
};

TEST_F(HttpCookieStorageTest, AReplysCookieGoesBackWithLaterRequestsOfEveryClientOnTheStore) {
    get(first, "/page");
    EXPECT_EQ(lastCookieHeader(), "");
    get(first, "/signin");
    ASSERT_EQ(cookies->cookies().size(), 1u);
    EXPECT_EQ(cookies->cookies()[0].name, "_tb_token_");
    EXPECT_EQ(cookies->cookies()[0].value, "t1");
    // The reply named no Domain, so the cookie takes the request's host, without the port.
    EXPECT_EQ(cookies->cookies()[0].domain, "127.0.0.1");

    get(second, "/page");
    // This client never asked for /signin, so the cookie can only have come from the store.
    EXPECT_EQ(lastCookieHeader(), "_tb_token_=t1");

    // A client without the store keeps no cookies and sends none.
    kit::HttpClient plain{loop};
    get(plain, "/page");
    EXPECT_EQ(lastCookieHeader(), "");
}

TEST_F(HttpCookieStorageTest, SetCookiesAreSentToTheirHostOnlyAndDeletedOnesNoMore) {
    cookies->setCookie({"127.0.0.1", "/", "session", "s1", false, 0});
    cookies->setCookie({".taobao.com", "/", "cna", "c1", false, 0});
    EXPECT_EQ(cookies->cookies().size(), 2u);
    get(first, "/page");
    // An exact match, so it also shows that cna was held back.
    EXPECT_EQ(lastCookieHeader(), "session=s1");

    for (const kit::HttpCookie& cookie : cookies->cookies()) {
        cookies->deleteCookie(cookie);
    }
    EXPECT_TRUE(cookies->cookies().empty());
    get(first, "/page");
    EXPECT_EQ(lastCookieHeader(), "");
}

} // namespace

} // namespace http_cookie_storage_test
