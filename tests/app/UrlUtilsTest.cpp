// A long link shortened by the URL-shortening service (the local server's "/create.php"): the
// short link reaches the caller's completion; when the service fails, or answers anything but an
// https link on its own host (read as the HTTP library reads it), the long one does.
#include "UrlUtils.h"

#include "net/state/ServerAppFixture.h"

#include "kit/base/Settings.h"

#include <optional>
#include <string>

namespace url_utils_test {

namespace {

// One long link goes through changeToShortUrl and the tests look at what its completion receives.
// The link holds an ampersand and a space, so the form encoding of the request can be checked too.
// `shorten` turns the callback into a return value; one test reads the requests the server got,
// the other changes the server's reply from case to case.
constexpr const char* LongUrl = "http://www.zorva.com/goods/880231?from=share&u=a b";

class UrlUtilsTest : public net_tests::ServerAppFixture {
protected:
    std::optional<std::string> shorten() {
        std::optional<std::string> result;
        EXPECT_EQ(UrlUtils::changeToShortUrl(LongUrl, [&](const std::string& url) { result = url; }), LongUrl)
            << "the call gives back the long link at once";
        // A time-out is not checked here: it leaves the result empty, which equals neither a short
        // link nor LongUrl, so the caller's check fails.
        waitUntil([&] { return result.has_value(); });
        return result;
    }
};

TEST_F(UrlUtilsTest, TheServicesShortLinkReachesTheCompletion) {
    auto first = shorten();
    ASSERT_TRUE(first);
    // The server's address with http replaced by https, since only an https link is accepted.
    std::string httpsBase = "https://" + serverBase().substr(std::string("http://").size());
    EXPECT_EQ(first->rfind(httpsBase + "/s/", 0), 0u) << *first;
    EXPECT_EQ(shorten(), first) << "the same link gets the same short link";

    auto sent = received("/create.php");
    // Two calls make two requests, so the equal short links come from the service and not from a
    // copy kept in the app.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.front().method, "POST");
    EXPECT_NE(sent.front().body.find("url=http"), std::string::npos) << "form-encoded: " << sent.front().body;
    // The space in "a b" must have been encoded; a raw one would show up in the body.
    EXPECT_EQ(sent.front().body.find(' '), std::string::npos) << sent.front().body;
}

TEST_F(UrlUtilsTest, FailuresGiveTheLongLink) {
    struct Case {
        const char* name;
        // All but the first case answer with status 200, so success alone is not enough: the body
        // must parse, hold tinyurl, and name an https link on the service's own host.
        devserver::Reply reply;
    } cases[] = {
        {"error status", {500, R"({"tinyurl": "http://s/1"})", "text/html", {}, false}},
        {"not JSON", {200, "<html>busy</html>", "text/html", {}, false}},
        {"no tinyurl", {200, R"({"error": "quota"})", "text/html", {}, false}},
        {"plain http", {200, R"({"tinyurl": "http://127.0.0.1/s/1"})", "text/html", {}, false}},
        {"another host", {200, R"({"tinyurl": "https://s.example.cn/1"})", "text/html", {}, false}},
        {"host behind a user part",
         {200, R"({"tinyurl": "https://s.example.cn\\@127.0.0.1/1"})", "text/html", {}, false}},
        {"own host only in the query",
         {200, R"({"tinyurl": "https:/evil.cn/?u=https://127.0.0.1/s/1"})", "text/html", {}, false}},
        {"script", {200, R"({"tinyurl": "javascript:alert(1)//127.0.0.1"})", "text/html", {}, false}},
    };
    for (const Case& c : cases) {
        setReply("/create.php", c.reply);
        EXPECT_EQ(shorten(), LongUrl) << c.name;
    }
    // Comes last because the cases above need the server to answer.
    stopServer();
    EXPECT_EQ(shorten(), LongUrl) << "no connection";
}

} // namespace

} // namespace url_utils_test
