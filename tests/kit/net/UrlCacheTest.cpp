/*
 * Tests which HTTP replies kit::UrlCache keeps, for how long and for whom. Some tests send real
 * requests through an HttpClient to a loopback server whose replies are numbered, so the text that
 * comes back tells a cached reply from a new one. Others store and look up replies on the cache
 * directly, without the server. Freshness is measured on a manual clock shared with the run loop,
 * so expiry is reached by advancing it and not by waiting.
 */
#include "LoopbackServer.h"
#include "TempFolder.h"

#include "kit/base/Clock.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/net/HttpClient.h"
#include "kit/net/UrlCache.h"

#include <gtest/gtest.h>

namespace url_cache_test {

using testing_support::LoopbackServer;

namespace {

// Member order matters: the loop is built from the clock, the client from the loop, the folder
// from temp, and the cache from both loop and folder. Each must be declared after what it uses.
class UrlCacheTest : public ::testing::Test {
protected:
    testing_support::TempFolder temp;
    std::shared_ptr<kit::ManualClock> clock = std::make_shared<kit::ManualClock>();
    kit::RunLoop loop{clock};
    LoopbackServer server;
    kit::HttpClient client{loop};
    std::filesystem::path folder = temp.path() / "Library" / "Caches" / kit::UrlCache::AppFolderName;
    std::shared_ptr<kit::UrlCache> cache =
        std::make_shared<kit::UrlCache>(loop, kit::UrlCache::AppMemoryCapacity, kit::UrlCache::AppDiskCapacity, folder);
    // Goes up when the numbered GET handler runs, over all its paths together. A fetch that leaves
    // it unchanged was answered by the cache.
    int served = 0;

    void SetUp() override {
        // Every reply carries the number of replies served so far, so a cached one shows its age.
        server.http.Get(R"(/reply/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            ++served;
            for (const auto& [name, value] : headersFor(std::stoi(req.matches[1]))) {
                res.set_header(name.c_str(), value);
            }
            res.set_content("reply " + std::to_string(served), "application/json");
        });
        server.start();
        client.setCache(cache);
    }

    // The number in the path picks the caching headers. Case 1 is fresh for 60 seconds and case 2
    // for 300, from 01:00:00 to 01:05:00. The others give no usable lifetime: case 4 has a max-age
    // that no-store overrules, case 7 expires an hour before its own Date, and case 8 arrives with
    // an Age of 60 that leaves 60 - 60 = 0 seconds.
    static std::vector<std::pair<std::string, std::string>> headersFor(int which) {
        const std::string date = "Sat, 12 Dec 2026 01:00:00 GMT";
        switch (which) {
        case 1:
            return {{"Cache-Control", "public, max-age=60"}};
        case 2:
            return {{"Date", date}, {"Expires", "Sat, 12 Dec 2026 01:05:00 GMT"}};
        case 3:
            return {};
        case 4:
            return {{"Cache-Control", "no-store, max-age=60"}};
        case 5:
            return {{"Cache-Control", "no-cache"}};
        case 6:
            return {{"Cache-Control", "max-age=0"}};
        case 7:
            return {{"Date", date}, {"Expires", "Sat, 12 Dec 2026 00:00:00 GMT"}};
        case 8:
            return {{"Cache-Control", "max-age=60"}, {"Age", "60"}};
        default:
            return {};
        }
    }

    // Turns the asynchronous request into a plain call by running the loop until one of the
    // callbacks sets done. A reply comes back as status and body, such as "200 reply 1", and a
    // failure as its description, so a comparison with an expected reply also catches errors.
    std::string fetch(const std::string& path, const std::string& method = "GET") {
        kit::HttpRequest request;
        request.method = method;
        request.url = server.url(path);
        std::string body;
        bool done = false;
        kit::HttpCallbacks callbacks;
        callbacks.onFinish = [&](const kit::HttpResponse& response, std::string data) {
            body = std::to_string(response.statusCode) + " " + data;
            done = true;
        };
        callbacks.onFail = [&](const kit::HttpError& error) {
            body = error.description;
            done = true;
        };
        // The callbacks write to local variables by reference, so the loop has to run here, before
        // the function returns.
        client.send(request, callbacks);
        EXPECT_TRUE(loop.runUntil([&] { return done; }, 10));
        return body;
    }
};

// Both lifetimes are tried just inside and just past their end: 59 and 61 seconds of 60, then 299
// and 301 of 300. The reply numbers run on across the two paths, so the first reply for the second
// path is number 3.
TEST_F(UrlCacheTest, FreshReplyIsServedWithoutAnotherRequestUntilItExpires) {
    EXPECT_EQ(fetch("/reply/1"), "200 reply 1");
    clock->advance(59);
    EXPECT_EQ(fetch("/reply/1"), "200 reply 1");
    EXPECT_EQ(served, 1);
    clock->advance(2);
    EXPECT_EQ(fetch("/reply/1"), "200 reply 2");
    EXPECT_EQ(served, 2);

    // An Expires date counts from the server's own Date: five minutes here.
    EXPECT_EQ(fetch("/reply/2"), "200 reply 3");
    clock->advance(299);
    EXPECT_EQ(fetch("/reply/2"), "200 reply 3");
    clock->advance(2);
    EXPECT_EQ(fetch("/reply/2"), "200 reply 4");
}

TEST_F(UrlCacheTest, RepliesWithoutFreshnessAreNotServedFromTheCache) {
    struct Case {
        int which;
        const char* what;
    };
    for (const Case& c : {Case{3, "no caching headers"}, Case{4, "no-store"}, Case{5, "no-cache"}, Case{6, "max-age=0"},
                          Case{7, "Expires before Date"}, Case{8, "Age uses up max-age"}}) {
        std::string path = "/reply/" + std::to_string(c.which);
        // The counter keeps growing from case to case, so each case is judged by its own
        // difference. The clock does not move between the two fetches: a difference of 2 means the
        // second one reached the server too, and 1 would mean it came from the cache.
        int before = served;
        fetch(path);
        fetch(path);
        EXPECT_EQ(served - before, 2) << c.what;
    }
    // Only GET replies are kept.
    server.http.Post("/reply/1", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Cache-Control", "max-age=60");
        res.set_content("posted", "text/plain");
    });
    kit::HttpRequest post;
    post.method = "POST";
    post.url = server.url("/reply/1");
    EXPECT_FALSE(cache->cachedResponse(post));
}

// Replies are known by their URL alone: one asked for with a user's sign must reach nobody else,
// and a reply kept for others must not stand in for the user's own.
TEST_F(UrlCacheTest, RequestsThatCarryAUsersSignNeitherStoreNorTakeReplies) {
    // A reply that could be kept for a minute, so whatever is refused below is refused because of
    // the request.
    kit::HttpResponse fresh;
    fresh.statusCode = 200;
    fresh.headers = {{"Cache-Control", "public, max-age=60"}};
    auto requestOf = [](const std::string& url, kit::HttpHeaders headers = {}) {
        kit::HttpRequest request;
        request.url = url;
        request.headers = std::move(headers);
        return request;
    };
    const std::string page = "http://127.0.0.1:8088/index.php/Mobile/Weixin/rzNew";
    // The sign can sit in a header, in a path segment followed by its value, or in the query.
    // Spelling varies in case and underscores, and a trailing slash or a fragment after the value
    // must not hide it.
    const kit::HttpRequest personal[] = {
        requestOf(page, {{"usersign", "u-1"}}),
        requestOf(page, {{"User_Sign", "u-1"}}),
        requestOf(page, {{"Authorization", "Bearer t"}}),
        requestOf(page, {{"Cookie", "sid=1"}}),
        requestOf(page + "/user_id/8/usign/u-1"),
        requestOf(page + "/user_id/8/usign/u-1/"),
        requestOf(page + "/user_sign/u-1"),
        requestOf(page + "?article_id=1&usersign=u-1&qid=2"),
        requestOf(page + "?user_sign=u-1#top"),
        // No server follows the scheme: the later "://" starts no path.
        requestOf("https:/evil.cn/usign/u-1/to/https://own.host/x"),
    };
    for (const kit::HttpRequest& request : personal) {
        std::string what = request.url + (request.headers.empty() ? "" : " with " + request.headers[0].first);
        EXPECT_TRUE(kit::UrlCache::isPersonal(request)) << what;
        EXPECT_FALSE(cache->storeResponse(request, fresh, "the user's page")) << what;
        // Offers the same URL without its headers, so that a reply for others may be there when
        // the personal request asks. The result is not checked because it differs: where the sign
        // is in the URL itself, this request is personal as well and is refused.
        cache->storeResponse(requestOf(request.url), fresh, "a page for anyone");
        EXPECT_FALSE(cache->cachedResponse(request)) << what;
    }

    // Without a sign (nobody logged in sends an empty one) a page is kept as usual.
    const kit::HttpRequest anyone[] = {
        requestOf(page + "/a", {{"usersign", ""}, {"devicetoken", "d-1"}}),
        requestOf(page + "/b?usersign=&qid=2"),
        requestOf(page + "/c/usign/"),
        requestOf(page + "/d?usignature=1"),
    };
    // The paths /a to /d differ, so each lookup can find just the reply stored for it. They cover
    // an empty sign in a header, query and path, and a name that merely begins like one.
    for (const kit::HttpRequest& request : anyone) {
        EXPECT_TRUE(cache->storeResponse(request, fresh, "a page for anyone")) << request.url;
        EXPECT_TRUE(cache->cachedResponse(request)) << request.url;
    }
}

TEST_F(UrlCacheTest, DiskCopySurvivesARestartAndRemoveAllForgetsEverything) {
    fetch("/reply/1");
    // Stops the test here if nothing reached the disk, since the restart below depends on that
    // copy.
    ASSERT_GT(cache->currentDiskUsage(), 0);

    // A new cache on the same folder (the next launch) answers from disk alone.
    auto next = std::make_shared<kit::UrlCache>(loop, 0, kit::UrlCache::AppDiskCapacity, folder);
    // The new cache has a memory capacity of 0, so the first reply coming back without a rise in
    // served can come from the folder alone.
    client.setCache(next);
    EXPECT_EQ(fetch("/reply/1"), "200 reply 1");
    EXPECT_EQ(served, 1);

    // Emptying is checked three ways: the usage count, the folder itself, and a fetch that has to
    // go to the server again.
    next->removeAllCachedResponses();
    EXPECT_EQ(next->currentDiskUsage(), 0);
    EXPECT_TRUE(kit::listFolder(folder).empty());
    EXPECT_EQ(fetch("/reply/1"), "200 reply 2");

    // Both capacities 0: nothing kept.
    auto off = std::make_shared<kit::UrlCache>(loop, 0, 0, temp.path() / "off");
    // Two replies were served so far. The next three fetches make it 3, 4 and 5, so "reply 5"
    // shows that the repeated /reply/1 was not kept, and the folder must not even be created.
    client.setCache(off);
    fetch("/reply/8");
    fetch("/reply/1");
    EXPECT_EQ(fetch("/reply/1"), "200 reply 5");
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "off"));
}

// Four bodies of 200 bytes make 800, more than the 600 allowed even before anything stored beside
// them, so at least the oldest has to go. Memory is 0, so lookups show what is left on disk.
TEST_F(UrlCacheTest, OldestRepliesGiveWayWhenTheDiskIsFull) {
    auto small = std::make_shared<kit::UrlCache>(loop, 0, 600, temp.path() / "small");
    kit::HttpRequest request;
    kit::HttpResponse response;
    response.statusCode = 200;
    response.headers = {{"Cache-Control", "max-age=600"}};
    for (int i = 0; i < 4; ++i) {
        request.url = "http://example.test/" + std::to_string(i);
        EXPECT_TRUE(small->storeResponse(request, response, std::string(200, 'x')));
        // Gives each reply a different time, so that there is a clear oldest one. Four seconds in
        // all stay far below the max-age of 600, so the miss on reply 0 comes from lack of room
        // and not from expiry.
        clock->advance(1);
    }
    EXPECT_LE(small->currentDiskUsage(), 600);
    request.url = "http://example.test/0";
    EXPECT_FALSE(small->cachedResponse(request));
    request.url = "http://example.test/3";
    // The newest reply must survive with its body intact: making room may not cost the reply that
    // needed it.
    auto newest = small->cachedResponse(request);
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->body, std::string(200, 'x'));
}

} // namespace

} // namespace url_cache_test
