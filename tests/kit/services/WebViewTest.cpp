/*
 * Drives a web view against a local HTTP server and checks what its delegate, its scripts and its
 * page bridge report. Each test gets a fresh fixture: the server is given its pages first, then
 * the view loads one, and the test turns the app's loop until the load ends. A recording delegate
 * keeps the calls as strings, so a test can compare a whole sequence at once. Later tests swap in
 * a scripted engine, post messages as if from the page, and change the configuration to see which
 * origins the bridge accepts.
 */
#include "TestApp.h"

#include "DevServer.h"
#include "kit/base/AppContext.h"
#include "kit/base/Configuration.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Settings.h"
#include "kit/services/JavascriptBridge.h"
#include "kit/services/WebView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace web_view_test {

namespace {

using kit::ui::JavascriptBridge;
using kit::ui::WebError;
using kit::ui::WebNavigationType;
using kit::ui::WebView;

// Writes each delegate call down as one string, such as "start" or "fail NSURLErrorDomain -999",
// so that order and content are checked together. It also plays the app's part of refusing
// addresses.
class RecordingDelegate : public kit::ui::WebViewDelegate {
public:
    // The question is recorded before it is answered, so a refused load still leaves its "should"
    // line. The empty check matters: find("") matches at position 0 of any string, so without it
    // an unset `refusing` would refuse every load.
    bool shouldStartLoad(WebView&, const kit::HttpRequest& request, WebNavigationType type) override {
        events.push_back("should " + request.url);
        types.push_back(type);
        return refusing.empty() || request.url.find(refusing) == std::string::npos;
    }
    void didStartLoad(WebView&) override { events.push_back("start"); }
    void didFinishLoad(WebView& view) override { events.push_back("finish " + view.currentURL()); }
    void didFailLoad(WebView&, const WebError& error) override {
        events.push_back("fail " + error.domain + " " + std::to_string(error.code));
    }

    std::vector<std::string> events;
    // Gains an entry per "should" line only, so its indexes do not match those of `events`.
    std::vector<WebNavigationType> types;
    // A piece of an address: a request whose address contains it is refused. Empty refuses
    // nothing.
    std::string refusing;
};

class WebViewTest : public ::testing::Test {
protected:
    // The server has to run before the tests build addresses from it. EXPECT is used because
    // gtest's ASSERT macros cannot be used in a constructor. The last field of the "/slow" reply
    // makes the server hold it until releaseHeldReplies(), which keeps a load under way for as
    // long as a test wants.
    WebViewTest() : server(devserver::Options{}) {
        EXPECT_TRUE(server.start());
        server.setReply("/page", devserver::Reply{200,
                                                  "<html><head><title> Offer </title></head><body><p>Hi</p>"
                                                  "</body></html>",
                                                  "text/html; charset=utf-8",
                                                  {}});
        server.setReply("/other", devserver::Reply{200, "<body>other</body>", "text/html", {}});
        server.setReply("/slow", devserver::Reply{200, "<body>late</body>", "text/html", {}, true});
        view->setDelegate(delegate);
    }
    // Lets go of a "/slow" reply that a test left held, before the members, the server among them,
    // are destroyed.
    ~WebViewTest() override { server.releaseHeldReplies(); }

    std::string url(const std::string& path) const { return server.baseUrl() + path; }
    // Turns the loop until the view is no longer loading, then once more for work still queued at
    // that moment. The result of runUntil is dropped, so a load that outlasts the limit shows up
    // only in the caller's own expectations.
    void waitForEnd() {
        app.context().loop().runUntil([&] { return !view->isLoading(); }, 10);
        app.context().loop().runOnce();
    }

    // The servers outlive the app so that the app's connections close before they stop.
    devserver::DevServer server;
    // Another server on the same host (started by the tests that need it).
    devserver::DevServer otherPort{devserver::Options{}};
    testing_support::TestApp app;
    // Declared after the app, so the view is made once the app exists and the fixture lets go of
    // it before the app is destroyed.
    std::shared_ptr<WebView> view = std::make_shared<WebView>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(WebViewTest, PageOfTheServerReportsShouldStartStartAndFinishInOrder) {
    std::vector<double> progress;
    view->setProgressHandler([&](double value) { progress.push_back(value); });
    kit::HttpRequest request;
    request.url = url("/page");
    request.headers = {{"usersign", "u-1"}};
    view->loadRequest(request);
    waitForEnd();

    EXPECT_EQ(delegate->events,
              (std::vector<std::string>{"should " + url("/page"), "start", "finish " + url("/page")}));
    EXPECT_EQ(delegate->types[0], WebNavigationType::Other);
    // The page's title is written " Offer " in its HTML: the spaces around it are trimmed.
    EXPECT_EQ(view->evaluateJavaScript("document.title"), "Offer");
    EXPECT_EQ(view->evaluateJavaScript("document.body.innerHTML"), "<p>Hi</p>");
    // An ASSERT, because back() below must not be called on an empty vector.
    ASSERT_FALSE(progress.empty());
    // Progress may repeat a value but must not go back, and it ends at exactly 1.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);

    auto received = server.lastRequest();
    ASSERT_TRUE(received);
    // A header set on the request reaches the server, next to the agent the view adds itself.
    EXPECT_EQ(received->header("usersign"), "u-1");
    EXPECT_EQ(received->header("User-Agent"), WebView::DefaultUserAgent);
}

TEST_F(WebViewTest, StoppingOrReplacingALoadFailsItWithCancelled) {
    view->loadURL(url("/slow"));
    // Two events are "should" and "start". The reply is held, so the load cannot finish before it
    // is stopped.
    app.context().loop().runUntil([&] { return delegate->events.size() >= 2; });
    view->stopLoading();
    // -999 is the URL loading system's code for a cancelled load. It is read with no turn of the
    // loop after stopLoading(), so the failure must be reported within that call.
    EXPECT_EQ(delegate->events.back(), "fail NSURLErrorDomain -999");
    EXPECT_FALSE(view->isLoading());

    delegate->events.clear();
    view->loadURL(url("/slow"));
    // The loop does not turn between the two calls, so the first load is replaced before its
    // "start". The expected list therefore holds a single "start", and the cancellation comes
    // after the delegate has been asked about the new address.
    view->loadURL(url("/page"));
    waitForEnd();
    EXPECT_EQ(delegate->events,
              (std::vector<std::string>{"should " + url("/slow"), "should " + url("/page"),
                                        "fail NSURLErrorDomain -999", "start", "finish " + url("/page")}));
}

TEST_F(WebViewTest, RefusedLoadNeverStartsAndLinksBackAndReloadNavigate) {
    delegate->refusing = "taobao";
    view->loadURL("taobao://item?id=1");
    // One turn gives a wrongly started load the chance to report itself; the list must still hold
    // only the question.
    app.context().loop().runOnce();
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"should taobao://item?id=1"}));

    view->loadURL(url("/page"));
    waitForEnd();
    // The link is a bare path, which the view resolves against the page it shows.
    view->followLink("/other");
    waitForEnd();
    EXPECT_EQ(view->currentURL(), url("/other"));
    EXPECT_EQ(delegate->types.back(), WebNavigationType::LinkClicked);
    ASSERT_TRUE(view->canGoBack());
    view->goBack();
    waitForEnd();
    EXPECT_EQ(view->currentURL(), url("/page"));
    EXPECT_EQ(delegate->types.back(), WebNavigationType::BackForward);
    // Going back keeps the page that was left, so "/other" can still be reached forward.
    EXPECT_TRUE(view->canGoForward());
    view->reload();
    waitForEnd();
    EXPECT_EQ(delegate->types.back(), WebNavigationType::Reload);
    EXPECT_EQ(view->currentURL(), url("/page"));
}

TEST_F(WebViewTest, AReloadAfterAFailedLoadTriesTheFailedRequestAgain) {
    view->loadURL(url("/page"));
    waitForEnd();
    // With the server stopped, the next load has to fail while "/page" stays on show.
    server.stop();
    view->followLink("/other");
    waitForEnd();
    // rfind with position 0 matches only at the start of the string, so this checks the prefix and
    // leaves the error's domain and code open.
    ASSERT_EQ(delegate->events.back().rfind("fail ", 0), 0u) << delegate->events.back();
    EXPECT_EQ(view->currentURL(), url("/page"));

    delegate->events.clear();
    view->reload();
    // Checked before the loop turns: reload() asks the delegate at once, and about the failed
    // address rather than currentURL(), which is still "/page".
    EXPECT_EQ(delegate->events, std::vector<std::string>{"should " + url("/other")}) << "not the page shown";
    EXPECT_EQ(delegate->types.back(), WebNavigationType::Reload);
    waitForEnd();
}

TEST_F(WebViewTest, APageWhoseEngineEndsFailsAsALostConnectionAndAReloadLoadsItAgain) {
    const std::string lost = "fail NSURLErrorDomain " + std::to_string(kit::HttpError::NetworkConnectionLost);
    // Ending the engine with nothing loaded or loading must stay silent, as there is no load to
    // fail.
    view->endPage();
    EXPECT_TRUE(delegate->events.empty()) << "no page had come nor was on its way";

    // On its way: the load fails, and a reload asks for it again.
    view->loadURL(url("/slow"));
    // Waits for the request to reach the server, so the engine ends while its reply is still held.
    app.context().loop().runUntil([&] { return server.lastRequest().has_value(); });
    view->endPage();
    EXPECT_EQ(delegate->events.back(), lost);
    EXPECT_FALSE(view->isLoading());
    // The route now answers at once, so the reload can finish; the reply held for the first
    // request is then let go as well.
    server.setReply("/slow", devserver::Reply{200, "<body>late</body>", "text/html", {}});
    server.releaseHeldReplies();
    delegate->events.clear();
    view->reload();
    waitForEnd();
    EXPECT_EQ(delegate->events,
              (std::vector<std::string>{"should " + url("/slow"), "start", "finish " + url("/slow")}));
    EXPECT_EQ(delegate->types.back(), WebNavigationType::Reload);

    // Shown: the page is gone, and a reload loads it again in its place.
    delegate->events.clear();
    view->endPage();
    EXPECT_EQ(delegate->events, std::vector<std::string>{lost});
    // A script run after the page is gone gives an empty string; the text returns only with the
    // reload below.
    EXPECT_EQ(view->evaluateJavaScript("document.body.innerHTML"), "");
    view->reload();
    waitForEnd();
    EXPECT_EQ(delegate->events.back(), "finish " + url("/slow"));
    EXPECT_EQ(view->evaluateJavaScript("document.body.innerHTML"), "late");
    EXPECT_FALSE(view->canGoBack()) << "the page came back in its own place";
}

TEST_F(WebViewTest, HtmlStringsAndTheRegisteredUserAgent) {
    app.context().settings().registerDefaults({{"UserAgent", "Agent/1 /ios_tavu_0.0.2"}});
    // The view was made before the agent was registered and has loaded nothing, yet it already
    // tells the new one.
    EXPECT_EQ(view->evaluateJavaScript("navigator.userAgent"), "Agent/1 /ios_tavu_0.0.2");
    // With an empty base address the page's own address is "about:blank", in currentURL() and in
    // the finish event.
    view->loadHTMLString("<body>local</body>", "");
    waitForEnd();
    EXPECT_EQ(view->currentURL(), "about:blank");
    EXPECT_EQ(view->evaluateJavaScript("document.body.innerHTML;"), "local");
    EXPECT_EQ(delegate->events.back(), "finish about:blank");
}

// A real engine whose scripts give nothing, as a script does that runs out of time while the engine
// starts; it keeps the agent it is given and tells it.
class SlowEngine : public kit::ui::WebEngine {
public:
    // The list is shared with the test, which can read it although the view owns the engine.
    explicit SlowEngine(std::shared_ptr<std::vector<std::string>> scripts) : m_scripts(std::move(scripts)) {}
    void load(const kit::HttpRequest&) override {}
    void loadHTML(const std::string&, const std::string&) override {}
    void stop() override {}
    void reload() override {}
    void goBack() override {}
    void goForward() override {}
    std::string currentURL() const override { return {}; }
    void setUserAgent(const std::string& userAgent) override { m_userAgent = userAgent; }
    std::string userAgent() const override { return m_userAgent; }
    // Notes the script and gives nothing back, so an answer that is not empty cannot have come
    // from this engine.
    std::string evaluate(const std::string& script) override {
        m_scripts->push_back(script);
        return {};
    }
    void sendToPage(const kit::Value&) override {}
    void place(const kit::ui::Rect&, const kit::ui::Rect&, bool) override {}

private:
    std::shared_ptr<std::vector<std::string>> m_scripts;
    std::string m_userAgent;
};

TEST_F(WebViewTest, ItsAgentIsKnownWithoutWaitingOnASlowEngine) {
    auto scripts = std::make_shared<std::vector<std::string>>();
    // The factory is global and is set before `withEngine` is made, so that this view gets the
    // slow engine.
    kit::ui::webEngineFactory() = [scripts](kit::ui::WebEngineCallbacks) {
        return std::make_unique<SlowEngine>(scripts);
    };
    auto withEngine = std::make_shared<WebView>();
    EXPECT_EQ(withEngine->evaluateJavaScript("navigator.userAgent"), WebView::DefaultUserAgent);
    app.context().settings().registerDefaults({{"UserAgent", "Agent/1 /ios_tavu_0.0.2"}});
    withEngine->loadURL(url("/page"));
    // Spaces and a closing semicolon around the expression do not stop it from being answered
    // without the engine.
    EXPECT_EQ(withEngine->evaluateJavaScript(" navigator.userAgent; "), "Agent/1 /ios_tavu_0.0.2");
    EXPECT_EQ(withEngine->evaluateJavaScript("document.title"), "") << "other scripts still go to the page";
    // The engine saw one script of the three: both questions about the agent were answered without
    // it.
    EXPECT_EQ(*scripts, std::vector<std::string>{"document.title"});
    // Put back for the tests that follow. The checks above are EXPECTs, which carry on after a
    // failure; a failing ASSERT would return early and leave the factory set.
    kit::ui::webEngineFactory() = nullptr;
}

TEST_F(WebViewTest, BridgeAnswersOnlyTheAppsOwnHostsAndCarriesResponsesBothWays) {
    std::vector<std::pair<kit::Value, std::string>> received;
    // Declared before it is assigned because the handler captures it by reference and asks it for
    // the message's origin. The handler needs it only once a message arrives, after the
    // assignment.
    std::shared_ptr<JavascriptBridge> bridge;
    bridge = JavascriptBridge::bridgeForWebView(view, delegate,
                                                [&](const kit::Value& data, kit::ui::BridgeResponseCallback respond) {
                                                    received.emplace_back(data, bridge->lastMessageOrigin());
                                                    respond("ok");
                                                },
                                                {server.baseUrl()});

    view->loadURL(url("/page"));
    waitForEnd();
    EXPECT_EQ(delegate->events.back(), "finish " + url("/page")) << "load calls pass through the bridge";
    // A message with a callbackId expects an answer: respond("ok") must send the page a message
    // whose responseId is the same "cb1".
    view->postMessageFromPage({{"data", {{"action", "site"}, {"url", "http://example.com"}}}, {"callbackId", "cb1"}});
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].first["action"], "site");
    EXPECT_EQ(received[0].second, url("/page"));
    ASSERT_EQ(view->messagesToPage().size(), 1u);
    EXPECT_EQ(view->messagesToPage()[0], (kit::Value{{"responseId", "cb1"}, {"responseData", "ok"}}));

    std::string answer;
    bridge->send("refresh", [&](const kit::Value& data) { answer = data.get<std::string>(); });
    // The other direction: the bridge makes up the id for its own message, so the test reads it
    // from what was sent and answers with it, as the page would.
    std::string id = view->messagesToPage().back()["callbackId"];
    view->postMessageFromPage({{"responseId", id}, {"responseData", "done"}});
    EXPECT_EQ(answer, "done");

    // The same server under another name, and another server of the same host, are foreign pages.
    ASSERT_TRUE(otherPort.start());
    otherPort.setReply("/page", devserver::Reply{200, "<body>elsewhere</body>", "text/html", {}});
    int refused = 0;
    for (const std::string& foreign :
         {"http://localhost:" + std::to_string(server.port()) + "/page", otherPort.baseUrl() + "/page"}) {
        view->loadURL(foreign);
        waitForEnd();
        // Makes sure the foreign page really is on show, so that the refusal below is due to its
        // origin and not to a failed load.
        ASSERT_EQ(view->currentURL(), foreign);
        view->postMessageFromPage({{"data", "text from elsewhere"}});
        EXPECT_EQ(received.size(), 1u) << foreign;
        // The count grows by one per foreign page: 1 after the first, 2 after the second.
        EXPECT_EQ(bridge->refusedMessageCount(), ++refused) << foreign;
    }
    // Same host and port, but https instead of http: the scheme is part of the origin too.
    EXPECT_FALSE(bridge->acceptsOrigin("https://127.0.0.1:" + std::to_string(server.port()) + "/page"));
}

// With no hosts of its own, a bridge trusts the pages of the configured servers: moving the API
// address moves the trust.
TEST_F(WebViewTest, BridgeTrustsTheHostsOfTheConfiguration) {
    int received = 0;
    // The API address names the local server as "localhost", and the addresses set below point
    // elsewhere, so none of these six names 127.0.0.1.
    kit::Configuration::shared()->setValue("api_base", "http://localhost:" + std::to_string(server.port()));
    kit::Configuration::shared()->setValue("stat_base", "http://stat.example.cn");
    kit::Configuration::shared()->setValue("asset_base", "http://img.example.cn");
    kit::Configuration::shared()->setValue("mobile_site_base", "http://m.example.cn");
    kit::Configuration::shared()->setValue("web_site_base", "http://www.example.cn");
    kit::Configuration::shared()->setValue("short_url_base", "http://t.example.cn");
    auto bridge = JavascriptBridge::bridgeForWebView(
        view, delegate, [&](const kit::Value&, kit::ui::BridgeResponseCallback) { ++received; });
    view->loadURL("http://localhost:" + std::to_string(server.port()) + "/page");
    waitForEnd();
    view->postMessageFromPage({{"data", "from the API host"}});
    EXPECT_EQ(received, 1);

    // The same server and page as before under its numeric address: only the host name differs,
    // and the message is refused.
    view->loadURL(url("/page"));
    waitForEnd();
    view->postMessageFromPage({{"data", "from 127.0.0.1, no longer configured"}});
    EXPECT_EQ(received, 1);
    EXPECT_EQ(bridge->refusedMessageCount(), 1);
}

// A page that carries the user is fetched from its server every time, though its server lets
// others keep it: the page need not ask for that.
TEST_F(WebViewTest, APageThatCarriesTheUserIsFetchedAnew) {
    server.setReply("/kept",
                    devserver::Reply{200, "<body>kept</body>", "text/html", {{"Cache-Control", "max-age=600"}}});
    kit::HttpRequest shared;
    shared.url = url("/kept");
    for (int round = 0; round < 2; ++round) {
        view->loadRequest(shared);
        waitForEnd();
    }
    // The second round is served from the kept copy, so two loads make one request.
    EXPECT_EQ(server.requestCount(), 1u);

    kit::HttpRequest personal = shared;
    personal.headers = {{"user_sign", "u-1"}};
    for (int round = 0; round < 2; ++round) {
        view->loadRequest(personal);
        waitForEnd();
    }
    // One shared request plus two personal ones: neither personal round used the copy, though it
    // was already kept.
    EXPECT_EQ(server.requestCount(), 3u);
}

// The app package's own configuration: the bridge obeys the pages of the API server and the web
// sites, never those of the outside login, the outside gateway or the link shortener, although
// their addresses are configured alongside.
TEST_F(WebViewTest, BridgeOfTheShippedConfigurationObeysOnlyTheAppsPageHosts) {
    auto config = kit::Configuration::shared();
    // The refusals below mean something only if these addresses are configured, so the test stops
    // here when they are not.
    ASSERT_TRUE(config->has("taobao_oauth_base"));
    ASSERT_TRUE(config->has("taobao_gateway_base"));
    auto bridge = JavascriptBridge::bridgeForWebView(view, delegate, [](const kit::Value&, auto) {});
    for (const char* key : {"api_base", "mobile_site_base", "web_site_base"}) {
        EXPECT_TRUE(bridge->acceptsOrigin(config->value(key) + "/index.php/Mobile/Weixin/rzNew")) << key;
    }
    for (const char* key : {"taobao_oauth_base", "taobao_gateway_base"}) {
        EXPECT_FALSE(bridge->acceptsOrigin(config->value(key) + "/authorize?x=1")) << key;
    }

    // Here the shortener and the shared links are served by the local server; where they have a
    // host of their own, its pages are not obeyed either.
    config->setValue("short_url_base", "https://t.example.cn");
    config->setValue("share_link_base", "http://s.example.cn");
    // Made again after the change, so the result does not depend on when a bridge reads the
    // configuration.
    bridge = JavascriptBridge::bridgeForWebView(view, delegate, [](const kit::Value&, auto) {});
    EXPECT_FALSE(bridge->acceptsOrigin("https://t.example.cn/s/abc"));
    EXPECT_FALSE(bridge->acceptsOrigin("http://s.example.cn/s/1/a/2"));
    // Moving the shortener and the shared links away leaves the API host obeyed.
    EXPECT_TRUE(bridge->acceptsOrigin(config->value("api_base") + "/index.php/Mobile/Weixin/rzNew"));
}

} // namespace

} // namespace web_view_test
