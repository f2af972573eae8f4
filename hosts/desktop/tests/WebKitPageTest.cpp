// Pages shown by the real engine: the request carries the app's headers and user agent, a page of
// the app's own server talks with the app both ways over the bridge, and neither a page of another
// host nor a frame of another server inside an own page can reach the app.
#include "DesktopTestSupport.h"

#include "desktop/WebData.h"
#include "desktop/WebKitPage.h"
#include "kit/base/Digest.h"
#include "kit/base/Text.h"

#include <gtk/gtk.h>
#include <nlohmann/json.hpp>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>

namespace web_kit_page_test {

namespace {

// The handler is set before the message goes out, so the app's answer cannot come before it. The
// title stays "start" until an answer arrives, and window.sent becomes true once send has returned
// without throwing, whether or not the app took the message.
constexpr const char* PageHTML = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><title>start</title></head><body>
<script>
ZorvaBridge.onMessage = function (m) { document.title = 'answer:' + m.reply; };
ZorvaBridge.send({ask: '价格', page: location.pathname});
window.sent = true;
</script></body></html>)HTML";

// An own page with a frame of another server in it; once the frame has tried to reach the app, the
// page sends its own message.
constexpr const char* FramedPageHTML = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><title>framed</title></head><body>
<script>
ZorvaBridge.onMessage = function (m) { document.title = 'answer:' + m.reply; };
window.addEventListener('message', function (event) {
    window.frameSaid = event.data;
    if (event.data === 'frame tried') { ZorvaBridge.send({ask: 'own', after: 'frame'}); }
});
</script>
<iframe src="FRAME"></iframe></body></html>)HTML";

// An advert from another port: tries every way it might have to the app's bridge.
constexpr const char* ForeignFrameHTML = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"></head><body>
<script>
var tries = [
    function () { window.webkit.messageHandlers.zorva.postMessage({ask: 'foreign', how: 'handler'}); },
    function () { window.ZorvaBridge.send({ask: 'foreign', how: 'own bridge'}); },
    function () { parent.ZorvaBridge.send({ask: 'foreign', how: 'parent bridge'}); },
    function () {
        document.dispatchEvent(new CustomEvent('zorva-bridge-send', {detail: '{"ask":"foreign","how":"event"}'}));
    },
    function () {
        parent.document.dispatchEvent(
            new CustomEvent('zorva-bridge-send', {detail: '{"ask":"foreign","how":"parent event"}'}));
    }
];
tries.forEach(function (attempt) { try { attempt(); } catch (e) {} });
parent.postMessage('frame tried', '*');
</script></body></html>)HTML";

// An advert from another port that sends the whole page to TARGET: at once, or when a person taps
// it (the frame is one big link).
constexpr const char* RedirectingFrameHTML = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"></head><body style="margin:0">
<script>
if (location.search !== '?tap') {
    top.location.href = 'TARGET';
    parent.postMessage('frame tried', '*');
} else {
    window.addEventListener('load', function () { parent.postMessage('tap me', '*'); });
}
</script>
<a href="TARGET" target="_top" style="display:block;width:300px;height:150px">广告</a></body></html>)HTML";

// An own page that moves on by itself once loaded.
constexpr const char* MovingPageHTML = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><title>moving</title></head><body>
<script>window.addEventListener('load', function () { location.href = '/page.html?moved'; });</script>
</body></html>)HTML";

// A page server on loopback: 127.0.0.1 is the app's own host, "localhost" reaches the same server
// under another host.
class PageServer {
public:
    // Lets a /slow.html answer that still waits go on. This body runs before the members are
    // destroyed, so the server's stop need not sit out the ten seconds of that wait.
    ~PageServer() {
        {
            std::lock_guard lock(m_mutex);
            m_release = true;
        }
        m_released.notify_all();
    }
    std::string url(const std::string& host, const std::string& path = "/page.html") const {
        return m_server.url(host, path);
    }
    // Copied under the lock, since the server's answers run on threads of their own and write it
    // there.
    std::string userAgent() {
        std::lock_guard lock(m_mutex);
        return m_userAgent;
    }
    std::string token() {
        std::lock_guard lock(m_mutex);
        return m_token;
    }

private:
    // Guards the release flag and the two headers kept from the last request for /page.html.
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_release = false;
    std::string m_userAgent;
    std::string m_token;
    // Last, so it stops before what its answers use goes.
    desktoptest::LoopbackServer m_server{[this](httplib::Server& server) {
        // The route matches the path alone, so /page.html?moved and /page.html?from=frame are
        // answered here too, and each request overwrites the headers kept from the one before.
        server.Get("/page.html", [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(m_mutex);
                m_userAgent = request.get_header_value("User-Agent");
                m_token = request.get_header_value("X-Zorva-Token");
            }
            // A kept-alive connection would hold the server's stop for seconds.
            response.set_header("Connection", "close");
            response.set_content(PageHTML, "text/html; charset=utf-8");
        });
        server.Get("/framed.html", [](const httplib::Request& request, httplib::Response& response) {
            std::string page = FramedPageHTML;
            // The 5 is the length of "FRAME". The parameter arrives already percent-decoded, which
            // is why the tests encode the frame's address before they put it in the query.
            page.replace(page.find("FRAME"), 5, request.get_param_value("frame"));
            response.set_header("Connection", "close");
            response.set_content(page, "text/html; charset=utf-8");
        });
        server.Get("/moving.html", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("Connection", "close");
            response.set_content(MovingPageHTML, "text/html; charset=utf-8");
        });
        // Answers only when the test ends: a load that stays under way.
        server.Get("/slow.html", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(m_mutex);
            // Waiting gives the mutex back, so the destructor and the other answers can take it.
            // The flag is checked first, so a request that comes after the release does not wait
            // at all.
            m_released.wait_for(lock, std::chrono::seconds(10), [this] { return m_release; });
            response.set_content("<p>late</p>", "text/html");
        });
    }};
};

// Shows one WebKitPage in a window of its own and writes down what the page tells the app:
// m_events holds the load's steps in order, as "start", "finish <url>" or "fail <code>", and
// m_messages and m_origins grow together, so the same index means the same message.
class WebKitPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        m_overlay = gtk_overlay_new();
        gtk_container_add(GTK_CONTAINER(m_overlay), gtk_drawing_area_new());
        gtk_container_add(GTK_CONTAINER(m_window), m_overlay);
        // Room for a 64 high strip above the page and the page's own 504, as placed below.
        gtk_widget_set_size_request(m_overlay, 320, 568);

        kit::ui::WebEngineCallbacks callbacks;
        callbacks.didStart = [this] {
            m_events.push_back("start");
        };
        callbacks.didFinish = [this](const std::string& url) {
            m_events.push_back("finish " + url);
        };
        callbacks.didFail = [this](int code, const std::string&) {
            m_events.push_back("fail " + std::to_string(code));
        };
        callbacks.progress = [this](double progress) {
            m_progress = progress;
        };
        // The app: answers every message it hears.
        callbacks.message = [this](const kit::Value& message, const std::string& page) {
            // Recorded before the answer goes out. m_page is read when a message arrives, by which
            // time it is set, though this function is made before the page is.
            m_messages.push_back(message);
            m_origins.push_back(page);
            m_page->sendToPage(kit::Value{{"reply", "已收到"}});
        };
        m_page = std::make_unique<desktop::WebKitPage>(
            m_overlay, m_webData.context(), 1, callbacks,
            std::vector<std::string>{kit::originOfURL(m_server.url("127.0.0.1"))});
        m_page->place({{0, 64}, {320, 504}}, {{0, 64}, {320, 504}}, true);
        gtk_widget_show_all(m_window);
    }

    // The page goes before the window that holds its widget. gtest calls this even when SetUp
    // ended early, and the window is null then.
    void TearDown() override {
        m_page.reset();
        if (m_window) {
            gtk_widget_destroy(m_window);
        }
    }

    ::testing::AssertionResult loadAndWait(const std::string& url) {
        kit::HttpRequest request;
        request.url = url;
        request.headers = {{"X-Zorva-Token", "t-42"}};
        // Set before the load, so that the request already carries it.
        m_page->setUserAgent("ZorvaTest/1.0");
        m_page->load(request);
        // Looks at the last event alone: rfind at position 0 asks whether it begins with "finish".
        // A failed load leaves "fail" there and the wait runs out. A "finish" left from an earlier
        // load would end the wait at once, so clear m_events before waiting for another load this
        // way.
        return desktoptest::spinUntil([&] { return !m_events.empty() && m_events.back().rfind("finish", 0) == 0; });
    }

    // The order matters: members go in reverse, so the web data goes before the folder it was made
    // from, and the server outlives both.
    PageServer m_server;
    testing_support::TempFolder m_home;
    desktop::WebData m_webData{desktop::WebData::foldersOf(m_home.path())};
    GtkWidget* m_window = nullptr;
    GtkWidget* m_overlay = nullptr;
    std::unique_ptr<desktop::WebKitPage> m_page;
    std::vector<std::string> m_events;
    std::vector<kit::Value> m_messages;
    std::vector<std::string> m_origins;
    double m_progress = 0;
};

TEST_F(WebKitPageTest, OwnPageTalksWithTheAppBothWays) {
    ASSERT_TRUE(loadAndWait(m_server.url("127.0.0.1")));
    EXPECT_EQ(m_events.front(), "start");
    EXPECT_EQ(m_progress, 1.0);
    EXPECT_EQ(m_server.userAgent(), "ZorvaTest/1.0");
    EXPECT_EQ(m_server.token(), "t-42");

    // The answer travels to the web process on its own time, so the title is asked for until it
    // changes.
    ASSERT_TRUE(desktoptest::spinUntil([&] { return m_page->evaluate("document.title") == "answer:已收到"; }))
        << "the app's answer did not reach the page";
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].value("ask", ""), "价格");
    // The app is told the full address of the page that spoke, not just its origin.
    EXPECT_EQ(m_origins[0], m_server.url("127.0.0.1"));
    EXPECT_EQ(m_page->evaluate("1 + 2"), "3");
    // A script's result comes back as text, and undefined as an empty string.
    EXPECT_EQ(m_page->evaluate("undefined"), "");
}

TEST_F(WebKitPageTest, PageOfAnotherHostDoesNotReachTheApp) {
    ASSERT_TRUE(loadAndWait(m_server.url("localhost")));
    // Waiting for the refusal first gives the check on m_messages its meaning: the list is empty
    // after the message was turned away, not because it had yet to come.
    ASSERT_TRUE(desktoptest::spinUntil([&] { return m_page->refusedMessageCount() == 1; }));
    EXPECT_EQ(m_page->evaluate("window.sent === true"), "true");
    EXPECT_TRUE(m_messages.empty());
    // No answer went back either, or the title would have changed.
    EXPECT_EQ(m_page->evaluate("document.title"), "start");
}

TEST_F(WebKitPageTest, AFrameOfAnotherServerInAnOwnPageDoesNotReachTheApp) {
    desktoptest::LoopbackServer adverts([](httplib::Server& server) {
        server.Get("/frame.html", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("Connection", "close");
            response.set_content(ForeignFrameHTML, "text/html; charset=utf-8");
        });
    });
    std::string frame = adverts.url("127.0.0.1", "/frame.html");
    ASSERT_TRUE(loadAndWait(m_server.url("127.0.0.1", "/framed.html?frame=" + kit::percentEncode(frame))));

    // The page speaks only after the frame has tried, so anything the frame got through came first.
    ASSERT_TRUE(desktoptest::spinUntil([&] {
        return std::any_of(m_messages.begin(), m_messages.end(),
                           [](const kit::Value& message) { return message.value("ask", "") == "own"; });
    })) << "the page's own message did not reach the app";
    // One message in all: none of the frame's five tries was heard, or it would stand here before
    // the page's own.
    ASSERT_EQ(m_messages.size(), 1u) << m_messages.back().dump();
    EXPECT_EQ(m_messages[0].value("after", ""), "frame");
    EXPECT_EQ(m_origins[0], m_server.url("127.0.0.1", "/framed.html?frame=" + kit::percentEncode(frame)));
    ASSERT_TRUE(desktoptest::spinUntil([&] { return m_page->evaluate("document.title") == "answer:已收到"; }));
}

// An own page holding a frame of another server that sends the page to `target`.
class WebKitPageFrameTest : public WebKitPageTest {
protected:
    void SetUp() override {
        WebKitPageTest::SetUp();
        // Set before any load, since the adverts server reads it when the frame is asked for.
        m_target = m_server.url("127.0.0.1", "/page.html?from=frame");
        m_framed = m_server.url("127.0.0.1",
                                "/framed.html?frame=" + kit::percentEncode(m_adverts.url("127.0.0.1", "/frame.html")));
    }

    std::string m_target;
    // Declared after m_target, so the server stops before the text its answer reads is gone.
    desktoptest::LoopbackServer m_adverts{[this](httplib::Server& server) {
        server.Get("/frame.html", [this](const httplib::Request&, httplib::Response& response) {
            std::string page = RedirectingFrameHTML;
            // Fills in both places, the script's and the link's; 6 is the length of "TARGET". Each
            // search starts again from the front, so the loop ends because the address put in does
            // not hold that word itself.
            for (size_t at = page.find("TARGET"); at != std::string::npos; at = page.find("TARGET")) {
                page.replace(at, 6, m_target);
            }
            response.set_header("Connection", "close");
            response.set_content(page, "text/html; charset=utf-8");
        });
    }};
    std::string m_framed;
};

TEST_F(WebKitPageFrameTest, AFrameOfAnotherServerCannotSendThePageElsewhereWithoutATap) {
    ASSERT_TRUE(loadAndWait(m_framed));
    ASSERT_TRUE(desktoptest::spinUntil([&] { return m_page->refusedNavigationCount() == 1; }))
        << "the frame's navigation of the page was let through: " << m_page->currentURL();
    // Both views of the address must agree: what the page's own script sees and what the app is
    // told.
    EXPECT_EQ(m_page->evaluate("location.href"), m_framed);
    EXPECT_EQ(m_page->currentURL(), m_framed);
    EXPECT_EQ(m_events, (std::vector<std::string>{"start", "finish " + m_framed})) << "the app hears nothing of it";

    // The page itself still goes where a tap takes it, even from inside the frame.
    gtk_window_present(GTK_WINDOW(m_window));
    // A new src loads the frame again. With "?tap" as its query the frame's script leaves the page
    // alone and says "tap me" once loaded, so the link is there to be clicked.
    m_page->evaluate("document.querySelector('iframe').src += '?tap'");
    ASSERT_TRUE(desktoptest::spinUntil([&] { return m_page->evaluate("window.frameSaid") == "tap me"; }));
    // The point is inside the frame: an iframe without a size is 300 by 150, and this one starts
    // near the page's top left corner. The link fills it.
    ASSERT_TRUE(desktoptest::clickWidgetAt(m_page->widget(), 150, 80)) << "a tap in the frame";
    ASSERT_TRUE(desktoptest::spinUntil([&] { return m_events.back() == "finish " + m_target; }))
        << "the tapped link did not go: " << m_events.back() << ", refused " << m_page->refusedNavigationCount();
    // Still the one refusal from before the tap, so the tapped navigation was not counted as
    // refused.
    EXPECT_EQ(m_page->refusedNavigationCount(), 1);
}

TEST_F(WebKitPageTest, AnOwnPageStillMovesOnByItself) {
    ASSERT_TRUE(loadAndWait(m_server.url("127.0.0.1", "/moving.html")));
    std::string moved = m_server.url("127.0.0.1", "/page.html?moved");
    // The first page's "finish" may be the last event for a moment, so the wait is for the address
    // it moves to.
    ASSERT_TRUE(desktoptest::spinUntil([&] { return m_events.back() == "finish " + moved; })) << m_events.back();
    EXPECT_EQ(m_page->refusedNavigationCount(), 0);
}

TEST_F(WebKitPageTest, StoppingALoadUnderWayFailsItAsCancelled) {
    kit::HttpRequest request;
    request.url = m_server.url("127.0.0.1", "/slow.html");
    // loadAndWait would not do here: /slow.html holds its answer back, so no "finish" comes while
    // the test needs the load under way.
    m_page->load(request);
    // Stopping waits for the first event, so that it meets a load that has begun.
    ASSERT_TRUE(desktoptest::spinUntil([&] { return !m_events.empty(); }));
    EXPECT_EQ(m_events.front(), "start");
    m_page->stop();
    ASSERT_TRUE(desktoptest::spinUntil([&] { return m_events.size() >= 2; }));
    // A cancelled load reaches the app as a failure with code -999.
    EXPECT_EQ(m_events[1], "fail -999");
}

// Counts GLib's complaints (warnings and criticals) while it lives, instead of printing them.
class Complaints {
public:
    // m_count is declared before m_before, so it is already zero when the handler that counts into
    // it is installed. GLib keeps its address, which is why a Complaints cannot be copied.
    Complaints() : m_before(g_log_set_default_handler(&Complaints::count, &m_count)) {}
    ~Complaints() { g_log_set_default_handler(m_before, nullptr); }
    Complaints(const Complaints&) = delete;
    Complaints& operator=(const Complaints&) = delete;

    int count() const { return m_count; }

private:
    static void count(const gchar*, GLogLevelFlags level, const gchar*, gpointer counted) {
        // The level is a set of bits that may hold other flags too, so it is masked, not compared.
        // Messages of lower levels are dropped without being counted.
        if (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) {
            ++*static_cast<int*>(counted);
        }
    }

    int m_count = 0;
    GLogFunc m_before;
};

TEST_F(WebKitPageTest, AnAgentTheEngineWouldRefuseIsNeverSetAndThePagesKeepTheirs) {
    // The second "/" would make the last product unsendable. It becomes a space, which leaves
    // "Mobile/11D257" and the mark as two products.
    m_page->setUserAgent("Agent/1 (Linux; Zorva) Mobile/11D257/ios_tavu_0.0.2");
    // Known without a page: no web process is asked.
    EXPECT_EQ(m_page->userAgent(), "Agent/1 (Linux; Zorva) Mobile/11D257 ios_tavu_0.0.2");
    for (const char* refused : {"/ios_tavu_0.0.2", "", " Agent/2", "Agent/2 (unclosed"}) {
        SCOPED_TRACE(refused);
        Complaints complaints;
        m_page->setUserAgent(refused);
        // WebKit complains through GLib when handed an agent it refuses, so a count of zero shows
        // that the agent was held back before it got there.
        EXPECT_EQ(complaints.count(), 0);
        EXPECT_EQ(m_page->userAgent(), "Agent/1 (Linux; Zorva) Mobile/11D257 ios_tavu_0.0.2");
    }
    // This sets "ZorvaTest/1.0", which takes the place of the agent above and is the one the
    // refused agent below must leave standing.
    ASSERT_TRUE(loadAndWait(m_server.url("127.0.0.1")));
    EXPECT_EQ(m_server.userAgent(), "ZorvaTest/1.0");
    m_page->setUserAgent("/ios_tavu_0.0.2");
    // Without this the "finish" of the first load would end the wait before the reload had done
    // anything.
    m_events.clear();
    m_page->reload();
    ASSERT_TRUE(desktoptest::spinUntil([&] { return !m_events.empty() && m_events.back().rfind("finish", 0) == 0; }));
    EXPECT_EQ(m_server.userAgent(), "ZorvaTest/1.0");
}

TEST(WebKitUserAgent, AnAgentWebKitWouldRefuseKeepsTheAppsMarkAsAProductOfItsOwn) {
    // Each pair is the agent the app asks for and the one to be sent. In the first,
    // "Mobile/11D257/ios_tavu_0.0.2" is split at its second "/", while the comments in brackets
    // stay untouched.
    const std::pair<std::string, std::string> cases[] = {
        {"Mozilla/5.0 (Linux; Zorva) AppleWebKit/537.51.2 (KHTML, like Gecko) Mobile/11D257/ios_tavu_0.0.2",
         "Mozilla/5.0 (Linux; Zorva) AppleWebKit/537.51.2 (KHTML, like Gecko) Mobile/11D257 ios_tavu_0.0.2"},
        // Already sendable, or a "/" inside a comment: as it is.
        {"ZorvaTest/1.0", "ZorvaTest/1.0"},
        {"Agent/1 (a/b/c) Mobile/2", "Agent/1 (a/b/c) Mobile/2"},
    };
    for (const auto& [agent, sent] : cases) {
        EXPECT_EQ(desktop::headerUserAgent(agent), sent);
    }
}

// What the engine itself makes of an agent: whether it takes it.
bool engineTakes(const std::string& agent) {
    WebKitSettings* settings = webkit_settings_new();
    // A known good agent goes in first. WebKit leaves the setting as it was when it refuses one,
    // so finding "Before/1" afterwards means the new agent was refused. An agent of just
    // "Before/1" could not be told apart.
    webkit_settings_set_user_agent(settings, "Before/1");
    {
        // Keeps the complaint about a refused agent out of the test's output, for this one call.
        Complaints complaints;
        webkit_settings_set_user_agent(settings, agent.c_str());
    }
    bool taken = g_strcmp0(webkit_settings_get_user_agent(settings), "Before/1") != 0;
    g_object_unref(settings);
    return taken;
}

TEST(WebKitUserAgent, ItIsSendableExactlyWhenTheEngineTakesIt) {
    REQUIRE_DISPLAY();
    // Each agent stands with whether it may be sent. For example "A/1/2" may not, as a product has
    // one version, and "A/1 (a (nested) comment)" may, as its brackets close.
    const std::pair<std::string, bool> cases[] = {
        {"Mozilla/5.0 (Linux; Zorva) AppleWebKit/537.51.2 (KHTML, like Gecko) Mobile/11D257 ios_tavu_0.0.2", true},
        {"Mozilla/5.0 (Linux; Zorva) AppleWebKit/537.51.2 (KHTML, like Gecko) Mobile/11D257/ios_tavu_0.0.2", false},
        // The app's mark alone, as a product or after a script gave nothing.
        {"ios_tavu_0.0.2", true},
        {"/ios_tavu_0.0.2", false},
        {"A/1  B/2", true},
        {"A/1\tB/2", true},
        {" A/1", false},
        {"A/1 ", false},
        {"(first) A/1", false},
        {"A/1 (unclosed", false},
        {"A/1 (a (nested) comment)", true},
        {"A/1 (a quoted \\) in it)", true},
        {"A/1 (ends quoting \\", false},
        {"A/1 ()", true},
        {"A/1 (\x7f)", false},
        {"A/1 (ü \"quoted\")", true},
        {"Aü/1", false},
        {"A/1/2", false},
        {"A/", false},
        {"A/1 /2", false},
        {"A/1,B/2", false},
        {"A@/1", false},
        {"A/1\r\nX-Header: y", false},
    };
    for (const auto& [agent, taken] : cases) {
        SCOPED_TRACE(agent);
        // The table is checked against the engine as well as against the app's own rule, so a
        // WebKit that judges an agent differently shows up here as a failure of the first check.
        EXPECT_EQ(engineTakes(agent), taken);
        EXPECT_EQ(desktop::sendableUserAgent(agent), taken);
    }
}

} // namespace

} // namespace web_kit_page_test
