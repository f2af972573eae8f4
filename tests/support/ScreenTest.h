#pragma once
// The one fixture of screen tests: the app in the headless driver (fresh home folder, manual
// clock) talking over real HTTP to the local API server, which runs in-process on a free loopback
// port with its fixture replies (tools/devserver/fixtures). The app's configuration points at the
// server through host options ("api_base", "stat_base", "asset_base"), never the environment.
//
//     class GoodsListTest : public testing_support::ScreenTest {};
//
//     TEST_F(GoodsListTest, ShowsTheServersGoods) {
//         // Replies: a route answers its fixture file, or what the test sets (an envelope text,
//         // or a devserver::Reply with a status, a content type ...).
//         setApiReply("Goods/getTagGoodsList_v1", devserver::envelope(0, "", R"([{"goods_id": "1", ...}])"));
//         // The route's reply waits at the server until releaseReplies(): the loading state shows.
//         holdReply("Goods/getTagGoodsList_v1");
//
//         // Launch: one screen at the root of a navigation controller, or launch(delegate factory)
//         // for a whole app (launchWith takes the host's other options).
//         showScreen([] { return std::make_shared<GoodsListController>(); });
//         ASSERT_TRUE(waitForRequests("Goods/getTagGoodsList_v1"));
//         EXPECT_TRUE(isShowing("正在加载…"));
//         releaseReplies();
//         ASSERT_TRUE(waitForText("韩版宽松加厚羊羔绒连帽卫衣"));
//
//         // What the server received: method, pairs, headers, whether the signature held.
//         EXPECT_EQ(received("Goods/getTagGoodsList_v1").back().pair("page"), "1");
//
//         // A person's hands: tap, type, drag, let time pass, read what shows (host() has more:
//         // findTag, find<T>, drag, longPress, scrollUntilTextShows, writeScreen ...).
//         ASSERT_TRUE(tapText("韩版宽松加厚羊羔绒连帽卫衣"));
//         advance(0.35);
//         ASSERT_TRUE(host().tap(host().find<kit::ui::TextField>()));
//         host().type("运动");
//     }
//
// What the app sent: at its end every test checks each request the server received in it (but
// pictures and pages under /static/) against the server's README, which must name the request and
// each parameter it was sent with, and say how it is sent (AppRequestsTable.h), so that what the app
// sends is answered as the README says, whichever test is the one to send it. A test that makes the app send a request
// of its own making says so:
//
//         // An outside site's page, which the test serves here.
//         sendsOutsideTheTable("/outside/page.html");
//
// Waiting: the server answers on its own thread, so a test turns the app's loop until a condition
// holds (waitUntil, waitForText, waitForRequests); the clock only moves through advance(). A wait
// ends as soon as its condition holds, so its limit only bounds a failing test: it is long enough for
// a slow machine running the sanitizers and the whole suite at once, and no test needs a longer one.

#include "AppRequestsTable.h"
#include "DevServer.h"

#include "headless/Host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kit::ui {
class Button;
class Image;
class ViewController;
class NavigationController;
} // namespace kit::ui

namespace testing_support {

class ScreenTest : public ::testing::Test {
protected:
    // Starts the server; the app starts with launch() or showScreen().
    ScreenTest();
    ~ScreenTest() override;

    // Launches the app made by `makeDelegate`, pointed at the server.
    void launch(headless::Host::DelegateFactory makeDelegate);
    void launchWith(headless::Host::DelegateFactory makeDelegate, headless::HostOptions options);
    // Launches an app whose white key window shows `makeScreen()` at the root of a navigation
    // controller (nav() gives it), with the app's store made first as its start-up makes it.
    void showScreen(std::function<std::shared_ptr<kit::ui::ViewController>()> makeScreen,
                    headless::HostOptions options = {});
    std::shared_ptr<kit::ui::NavigationController> nav() const;

    headless::Host& host() const { return *m_host; }
    devserver::DevServer& server() const { return *m_server; }
    std::string serverBase() const { return m_server->baseUrl(); }

    // Replies. `route` is an API route ("Goods/getTagGoodsList_v1") or a path ("/static/a.png").
    void setApiReply(const std::string& route, std::string jsonBody);
    void setReply(const std::string& route, devserver::Reply reply);
    // A page of a list fails from now on, the pages around it answering (devserver::FailingPage):
    // the server starts again with it and those failed before, on the same address and without the
    // replies the test set, so a test fails its pages before the app asks for them.
    void failPage(devserver::FailingPage page);
    // The route's reply (what the test set, else its fixture file, else an empty success) waits at
    // the server until releaseReplies().
    void holdReply(const std::string& route);
    // The server's own answer of the route waits until releaseReplies(): for routes that keep
    // state (an account, a task list), whose handler must still run.
    void holdServerReply(const std::string& route) { m_server->holdRoute(route); }
    void releaseReplies();
    // What the local server answers a bare request of an API route from its fixtures (its addresses
    // left as "{{BASE}}" and "{{SHOPS}}"); empty when the route has neither a fixture file nor an
    // answer of the server's own.
    static std::string fixtureReply(const std::string& route);
    // The server stops answering (connections are refused) / answers again on the same address,
    // with the fixtures and `keys` (the app's own keys when not given) and no replies set by the test.
    void stopServer();
    void restartServer();
    void restartServer(devserver::SigningKeys keys);
    // A server whose clock reads `now` takes the place of the fixtures' own: the times it serves
    // stand around `now` as the fixtures' stand around their moment, as for an app on the real
    // clock. It listens on a new address, so the app is launched after.
    void startServerAt(int64_t now);

    // The test makes the app send `request` (an API route or a path) though the server's README names
    // no such request: an address the test made up, an outside site it serves here. The check at the
    // end of the test leaves that request out.
    void sendsOutsideTheTable(const std::string& request) { m_outsideTheTable.insert(request); }

    // What the server received, oldest first: the requests of one route, or all of them. The test
    // fails where the server kept fewer than it received (a test that reads more requests than
    // devserver::Options::DefaultRequestsKept asks server() to keep them).
    std::vector<devserver::ReceivedRequest> received(const std::string& route = {}) const;
    // What the server answers to the route's last request, asked once more as the app sent it (a
    // list's first page, to make its next pages repeat it).
    std::string replyToLastRequest(const std::string& route);

    // Turns the loop (real sockets, the clock stands still) until `condition` holds; false after
    // `seconds` of real time.
    static constexpr double DefaultWaitSeconds = 30;
    bool waitUntil(const std::function<bool()>& condition, double seconds = DefaultWaitSeconds);
    bool waitForText(std::string_view text);
    // Until the server has received `count` requests of the route in all.
    bool waitForRequests(const std::string& route, size_t count = 1);
    // Until every request the app sent has been answered (or has failed), every picture asked for
    // has been handed over (from the disk cache or the network) and its loop has nothing left to
    // run, so replies that start further requests are waited for too.
    bool waitForQuiet();

    // The hands most tests need; host() has the rest.
    bool tapText(std::string_view text) { return m_host->tapText(text); }
    bool type(std::string_view text) { return m_host->type(text); }
    void advance(double seconds) { m_host->advance(seconds); }
    bool isShowing(std::string_view text) const { return m_host->isShowing(text); }
    // Night mode on or off as the Mine page's switch turns it: the setting "nightMode", then its
    // notification, which the bars of the open screens follow.
    static void switchNightMode(bool on);
    // The first button that shows `image` in its normal state (a bar button drawn as a picture);
    // nullptr when none does.
    std::shared_ptr<kit::ui::Button> buttonShowing(const std::shared_ptr<const kit::ui::Image>& image) const;

private:
    void startServer(int port, devserver::SigningKeys keys);
    static std::filesystem::path fixtureFile(const std::string& route);
    std::string pathOf(const std::string& route) const;

    // Before the server, which tells it every request it receives.
    std::shared_ptr<SentRequests> m_sent = std::make_shared<SentRequests>();
    std::set<std::string> m_outsideTheTable;
    std::unique_ptr<devserver::DevServer> m_server;
    std::optional<int64_t> m_serverNow;
    std::vector<devserver::FailingPage> m_failingPages;
    std::map<std::string, devserver::Reply> m_replies;
    std::unique_ptr<headless::Host> m_host;
};

} // namespace testing_support
