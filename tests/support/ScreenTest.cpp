/*
 * Runs an app in the headless host against a local HTTP server for the length of one test. The
 * constructor starts the server, a launch then hands its address to the app through the host's
 * configuration, and the waits turn the app's loop while replies come in. Replies set by the test
 * are kept both at the server and in m_replies, and go when the server is replaced; failing pages
 * and the chosen clock time are handed on to the next server. Requests from all these servers
 * gather in m_sent, which the destructor checks after the app has gone.
 */
#include "ScreenTest.h"

#include "store/MMDBManager.h"

#include "kit/base/AppContext.h"
#include "kit/base/Configuration.h"
#include "kit/base/Files.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Settings.h"
#include "kit/base/Text.h"
#include "kit/net/HttpClient.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <optional>

namespace testing_support {

namespace {

constexpr const char* ApiRoot = "/index.php/Mobile/";

// An app that shows one screen at the root of a navigation controller on a white window.
class OneScreenDelegate : public kit::ui::ApplicationDelegate {
public:
    explicit OneScreenDelegate(std::function<std::shared_ptr<kit::ui::ViewController>()> makeScreen)
        : m_makeScreen(std::move(makeScreen)) {}

    bool didFinishLaunching(kit::ui::Application&, const kit::Value&) override {
        // The app's start-up makes its store before any screen shows, and its screens rely on it.
        MMDBManager::sharedManager()->createProductDataBase();
        // The screen comes from a factory called here, so it is built during launch, after the
        // store exists.
        window = std::make_shared<kit::ui::Window>();
        window->setBackgroundColor(kit::ui::Color::white());
        nav = std::make_shared<kit::ui::NavigationController>(m_makeScreen());
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        return true;
    }

    std::shared_ptr<kit::ui::Window> window;
    std::shared_ptr<kit::ui::NavigationController> nav;

private:
    std::function<std::shared_ptr<kit::ui::ViewController>()> m_makeScreen;
};

// The keys the app signs with: those of its package and $ZORVA_CONFIG.
devserver::SigningKeys appSigningKeys() {
    return devserver::signingKeysOf(kit::Configuration::load(kit::Configuration::filesOf(ZORVA_PACKAGE_RESOURCES)));
}

// An empty route matches every request, "/static/a.png" is compared with the whole path, and
// "Goods/getTagGoodsList_v1" needs an API request with controller "Goods" and action
// "getTagGoodsList_v1".
bool isRoute(const devserver::ReceivedRequest& request, const std::string& route) {
    if (route.empty()) {
        return true;
    }
    if (route.front() == '/') {
        return request.path == route;
    }
    return request.isApi() && request.controller + "/" + request.action == route;
}

} // namespace

ScreenTest::ScreenTest() {
    startServer(0, appSigningKeys());
}

ScreenTest::~ScreenTest() {
    // The app goes first, so that its connections close before the server stops.
    m_host.reset();
    // The server itself goes after this body, when the members are destroyed, so it still exists
    // during the check below.
    if (m_server) {
        m_server->releaseHeldReplies();
    }
    // Once the app has gone, so that what it sent as it ended is checked too.
    for (const std::string& outside : m_sent->outside(AppRequestsTable::ofLocalServer(), m_outsideTheTable)) {
        ADD_FAILURE() << outside;
    }
}

// Port 0 takes any free port; a restart passes the old port to keep the address the app was
// launched with.
void ScreenTest::startServer(int port, devserver::SigningKeys keys) {
    devserver::Options options;
    options.fixtures = ZORVA_DEVSERVER_FIXTURES;
    options.keys = std::move(keys);
    options.port = port;
    options.now = m_serverNow;
    options.failingPages = m_failingPages;
    // The callback shares ownership of the record, and each new server gets the same one, so
    // requests made before a restart are still checked at the end. received() asks only the
    // current server.
    options.onReceived = [sent = m_sent](const devserver::ReceivedRequest& received) {
        sent->note(received);
    };
    // A stopped server holds its port until it goes: the new one binds beside it first, so the
    // port is never free for another test program's server in between.
    auto next = std::make_unique<devserver::DevServer>(options);
    // The result is asserted only after the new server is stored, so m_server is set even when the
    // start fails.
    bool started = next->start();
    m_server = std::move(next);
    ASSERT_TRUE(started) << "the local API server did not start";
}

void ScreenTest::launch(headless::Host::DelegateFactory makeDelegate) {
    launchWith(std::move(makeDelegate), {});
}

// The address is read once, at launch: an app already running does not learn of a server that
// later listens on another port.
void ScreenTest::launchWith(headless::Host::DelegateFactory makeDelegate, headless::HostOptions options) {
    std::string base = m_server->baseUrl();
    options.configuration.insert({{"api_base", base},
                                  {"stat_base", base},
                                  {"asset_base", base},
                                  {"short_url_base", base},
                                  {"mobile_site_base", base},
                                  {"web_site_base", base}});
    // The old app is destroyed before the new one is built; assigning over it would have both
    // alive for a moment.
    m_host.reset();
    m_host = std::make_unique<headless::Host>(std::move(makeDelegate), std::move(options));
    ASSERT_TRUE(m_host->launch()) << "the app did not launch";
}

void ScreenTest::showScreen(std::function<std::shared_ptr<kit::ui::ViewController>()> makeScreen,
                            headless::HostOptions options) {
    launchWith([makeScreen = std::move(makeScreen)] { return std::make_shared<OneScreenDelegate>(makeScreen); },
               std::move(options));
}

std::shared_ptr<kit::ui::NavigationController> ScreenTest::nav() const {
    // The cast gives null for an app launched with another delegate, so only showScreen() makes
    // nav() return a controller.
    auto delegate = m_host ? std::dynamic_pointer_cast<OneScreenDelegate>(m_host->delegate()) : nullptr;
    return delegate ? delegate->nav : nullptr;
}

std::string ScreenTest::pathOf(const std::string& route) const {
    // "Goods/getTagGoodsList_v1" becomes "/index.php/Mobile/Goods/getTagGoodsList_v1", while a
    // route that starts with a slash is already a path.
    return !route.empty() && route.front() == '/' ? route : ApiRoot + route;
}

void ScreenTest::setApiReply(const std::string& route, std::string jsonBody) {
    devserver::Reply reply;
    reply.body = std::move(jsonBody);
    setReply(route, std::move(reply));
}

void ScreenTest::setReply(const std::string& route, devserver::Reply reply) {
    // The copy lets holdReply() send the same reply again with its hold flag set.
    m_replies[route] = reply;
    m_server->setReply(pathOf(route), std::move(reply));
}

void ScreenTest::failPage(devserver::FailingPage page) {
    m_failingPages.push_back(std::move(page));
    // A server takes its failing pages from the options it is made with, so a new page needs a new
    // server.
    restartServer();
}

void ScreenTest::holdReply(const std::string& route) {
    devserver::Reply reply;
    if (auto set = m_replies.find(route); set != m_replies.end()) {
        reply = set->second;
    } else if (std::filesystem::exists(fixtureFile(route))) {
        reply.body = fixtureReply(route);
    } else {
        // A route that the server answers without a fixture file also ends here, with an empty
        // list; holdServerReply() is the way to hold the server's own answer.
        reply.body = devserver::envelope(0, "", "[]");
    }
    reply.hold = true;
    setReply(route, std::move(reply));
}

void ScreenTest::releaseReplies() {
    m_server->releaseHeldReplies();
}

std::filesystem::path ScreenTest::fixtureFile(const std::string& route) {
    return std::filesystem::path(ZORVA_DEVSERVER_FIXTURES) / "api" / (route + ".json");
}

// Asks a server of its own by direct call, without starting it. That server is made on the first
// call and shared by the later ones, apart from the server of the running test.
std::string ScreenTest::fixtureReply(const std::string& route) {
    std::filesystem::path file = fixtureFile(route);
    // Some fixture files name the catalogue's goods by their ids: the server fills them in.
    static devserver::DevServer fixtures([] {
        devserver::Options options;
        options.fixtures = ZORVA_DEVSERVER_FIXTURES;
        // The bare request made below carries no signature.
        options.verifySignatures = false;
        return options;
    }());
    std::vector<std::string> routes = fixtures.routeNames();
    if (!std::filesystem::exists(file) && std::find(routes.begin(), routes.end(), route) == routes.end()) {
        return {};
    }
    std::string body = fixtures.answer("GET", "/index.php/Mobile/" + route, {}).body;
    // Served by the test's own server, the addresses become its own.
    for (const auto& [address, placeholder] :
         {std::pair(fixtures.baseUrl(), "{{BASE}}"), std::pair(fixtures.shopsUrl(), "{{SHOPS}}")}) {
        // The search goes on from the replaced place, so every occurrence is changed: the base
        // address followed by "/a.png" becomes "{{BASE}}/a.png".
        for (size_t at = body.find(address); at != std::string::npos; at = body.find(address, at)) {
            body.replace(at, address.size(), placeholder);
        }
    }
    return body;
}

void ScreenTest::stopServer() {
    // Held replies are let go first, so that none is still waiting when the server stops.
    m_server->releaseHeldReplies();
    m_server->stop();
}

void ScreenTest::restartServer() {
    restartServer(appSigningKeys());
}

void ScreenTest::restartServer(devserver::SigningKeys keys) {
    int port = m_server->port();
    stopServer();
    // The new server knows none of these replies; if they stayed, holdReply() would bring back one
    // from before the restart.
    m_replies.clear();
    startServer(port, std::move(keys));
}

void ScreenTest::startServerAt(int64_t now) {
    stopServer();
    m_replies.clear();
    // The time stays set, so later restarts and failPage() keep this clock.
    m_serverNow = now;
    startServer(0, appSigningKeys());
}

std::vector<devserver::ReceivedRequest> ScreenTest::received(const std::string& route) const {
    // Counted first: requests that arrive meanwhile are kept too, unless the bound lets them go.
    size_t count = m_server->requestCount();
    std::vector<devserver::ReceivedRequest> requests = m_server->requests();
    EXPECT_GE(requests.size(), count) << "the server let older requests go: a test that reads more than "
                                      << requests.size() << " asks it to keep them (keepRequests)";
    std::vector<devserver::ReceivedRequest> found;
    for (auto& request : requests) {
        if (isRoute(request, route)) {
            found.push_back(std::move(request));
        }
    }
    return found;
}

// The route must have been received at least once. The repeated request reaches the server like
// any other, so received() and the check at the end of the test count it too.
std::string ScreenTest::replyToLastRequest(const std::string& route) {
    devserver::ReceivedRequest last = received(route).back();
    kit::HttpRequest request;
    request.method = last.method;
    request.url = serverBase() + last.target;
    request.body = last.body;
    // The answer has to come from the server, not from a reply the client kept.
    request.useCache = false;
    for (const auto& [name, value] : last.headers) {
        // These two describe the earlier connection and body; the new request has its own.
        if (!kit::equalIgnoringCase(name, "Host") && !kit::equalIgnoringCase(name, "Content-Length")) {
            request.headers.emplace_back(name, value);
        }
    }
    // Unset means still waiting. A failure sets an empty text, so the wait ends at once instead of
    // running to its limit.
    std::optional<std::string> body;
    kit::HttpCallbacks callbacks;
    callbacks.onFinish = [&body](const kit::HttpResponse&, std::string text) {
        body = std::move(text);
    };
    callbacks.onFail = [&body](const kit::HttpError&) {
        body = "";
    };
    auto task = kit::HttpClient::shared()->send(request, std::move(callbacks));
    EXPECT_TRUE(waitUntil([&body] { return body.has_value(); }));
    return body.value_or("");
}

bool ScreenTest::waitUntil(const std::function<bool()>& condition, double seconds) {
    // Needs a launched app, since it is the app's own loop that turns.
    return m_host->context().loop().runUntil(condition, seconds);
}

void ScreenTest::switchNightMode(bool on) {
    // The setting comes first, so an observer that reads it on the notification finds the new
    // value.
    kit::AppContext::current().settings().setBool("nightMode", on);
    kit::AppContext::current().notifications().post("nightMode", on);
}

std::shared_ptr<kit::ui::Button> ScreenTest::buttonShowing(const std::shared_ptr<const kit::ui::Image>& image) const {
    // Without this, a null image would match buttons that have no picture.
    if (!image) {
        return nullptr;
    }
    auto found = m_host->findAll([&](const kit::ui::View& view) {
        auto button = dynamic_cast<const kit::ui::Button*>(&view);
        // Compares the image object, not its pixels: the caller passes the same image the button
        // holds.
        return button && button->image(kit::ui::ControlState::Normal) == image;
    });
    return found.empty() ? nullptr : std::dynamic_pointer_cast<kit::ui::Button>(found.front());
}

bool ScreenTest::waitForText(std::string_view text) {
    return waitUntil([&] { return m_host->isShowing(text); });
}

bool ScreenTest::waitForRequests(const std::string& route, size_t count) {
    // The count is that of the current server, so it starts from zero after a restart.
    return waitUntil([&] { return received(route).size() >= count; });
}

bool ScreenTest::waitForQuiet() {
    kit::AppContext& context = m_host->context();
    kit::RunLoop& loop = context.loop();
    // The picture loader reads its disk cache and decodes on a thread of its own: a load waiting
    // there has no request running and nothing on the loop yet, but starts its download later.
    auto picturesPending = [&] {
        // An app that has not created a picture loader has no pictures pending.
        auto images = context.sharedIfCreated<kit::ImageLoader>();
        return images && images->pendingCount() > 0;
    };
    // The loop is turned only when no request runs and no picture is pending. If that turn did
    // some work the condition is false and everything is checked again, which catches a request
    // started by that work.
    return waitUntil(
        [&] { return kit::HttpClient::shared()->runningCount() == 0 && !picturesPending() && !loop.runOnce(); });
}

} // namespace testing_support
