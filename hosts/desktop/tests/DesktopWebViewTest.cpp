// The app's own web view inside the running desktop host: its page is shown by the real engine at
// the view's place in the window, the delegate hears the load as the app expects, the phone's
// buttons work while the page holds the keyboard, and the pasteboard is the desktop clipboard.
#include "DesktopTestSupport.h"

#include "desktop/EngineProcesses.h"
#include "desktop/WebKitPage.h"

#include "kit/base/AppContext.h"
#include "kit/base/AppFolders.h"
#include "kit/base/RunLoop.h"
#include "kit/services/Pasteboard.h"
#include "kit/services/WebView.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Button.h"
#include "kit/ui/Color.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <X11/keysym.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace desktop_web_view_test {

namespace {

class WebScreen : public kit::ui::ApplicationDelegate {
public:
    bool didFinishLaunching(kit::ui::Application&, const kit::Value&) override {
        window = std::make_shared<kit::ui::Window>();
        window->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<kit::ui::Window> window;
};

class Recorder : public kit::ui::WebViewDelegate {
public:
    bool shouldStartLoad(kit::ui::WebView&, const kit::HttpRequest& request, kit::ui::WebNavigationType) override {
        calls.push_back("should " + request.url);
        return request.url.find("refused") == std::string::npos;
    }
    void didStartLoad(kit::ui::WebView&) override { calls.push_back("start"); }
    void didFinishLoad(kit::ui::WebView& view) override { calls.push_back("finish " + view.currentURL()); }
    void didFailLoad(kit::ui::WebView&, const kit::ui::WebError& error) override {
        calls.push_back("fail " + std::to_string(error.code));
    }
    std::vector<std::string> calls;
};

TEST(DesktopWebView, PageIsShownByTheEngineAndTheDelegateHearsTheLoad) {
    REQUIRE_DISPLAY();
    auto screen = std::make_shared<WebScreen>();
    desktop::DesktopHost host([screen] { return screen; });
    ASSERT_TRUE(host.launch());
    ASSERT_TRUE(desktoptest::waitForWindow(host));

    auto web = std::make_shared<kit::ui::WebView>(kit::ui::Rect{10, 64, 300, 400});
    auto recorder = std::make_shared<Recorder>();
    web->setDelegate(recorder);
    screen->window->addSubview(web);
    web->loadHTMLString("<html><head><title>价格</title></head><body>hi</body></html>", "http://127.0.0.1/shop");
    ASSERT_TRUE(desktoptest::spinUntil([&] {
        return !web->isLoading() && !recorder->calls.empty() && recorder->calls.back().rfind("finish", 0) == 0;
    }));
    EXPECT_EQ(recorder->calls,
              (std::vector<std::string>{"should http://127.0.0.1/shop", "start", "finish http://127.0.0.1/shop"}));
    ASSERT_NE(web->engine(), nullptr);
    // Answered by the page itself, not by the headless engine's guesses.
    EXPECT_EQ(web->evaluateJavaScript("document.title"), "价格");
    EXPECT_EQ(web->evaluateJavaScript("String(6 * 7)"), "42");
    EXPECT_EQ(web->estimatedProgress(), 1);

    // A navigation of the page is put to the delegate, which can refuse it.
    recorder->calls.clear();
    web->evaluateJavaScript("location.href = 'http://127.0.0.1/refused'; 'ok'");
    ASSERT_TRUE(desktoptest::spinUntil([&] { return !recorder->calls.empty(); }));
    desktoptest::settle();
    EXPECT_EQ(recorder->calls.front(), "should http://127.0.0.1/refused");
    EXPECT_EQ(std::count(recorder->calls.begin(), recorder->calls.end(), "start"), 0);
    EXPECT_EQ(web->currentURL(), "http://127.0.0.1/shop");
}

// A window on a home of its own removes it as it goes, and only once the web engine has stopped
// writing into it: the engine's network process records the origin of each page's data in the
// home as it ends. So also when the page's view outlives the window (the screen holding it is kept).
TEST(DesktopWebView, TheWindowsOwnHomeStaysGoneOnceTheEngineHasEnded) {
    REQUIRE_DISPLAY();
    for (bool screenKept : {false, true}) {
        SCOPED_TRACE(screenKept ? "the screen is kept" : "the screen goes with the app");
        std::filesystem::path home;
        {
            auto kept = screenKept ? std::make_shared<WebScreen>() : nullptr;
            desktop::DesktopHost host([kept] { return kept ? kept : std::make_shared<WebScreen>(); });
            ASSERT_TRUE(host.launch());
            home = host.context().folders().home();
            auto web = std::make_shared<kit::ui::WebView>(kit::ui::Rect{0, 64, 320, 400});
            host.window()->addSubview(web);
            web->loadHTMLString("<script>localStorage.setItem('seen', 'yes')</script>", "http://127.0.0.1/kept");
            ASSERT_TRUE(desktoptest::spinUntil(
                [&] { return !web->isLoading() && web->evaluateJavaScript("localStorage.getItem('seen')") == "yes"; }));
        }
        EXPECT_FALSE(std::filesystem::exists(home)) << "the window left its home";
        ASSERT_TRUE(desktoptest::spinUntil([] { return desktop::runningEngineProcesses().empty(); }))
            << "the engine did not end";
        EXPECT_FALSE(std::filesystem::exists(home)) << "the engine wrote into the home after it was removed";
    }
}

// Answers every form post with the body it got, and remembers the method.
class EchoServer {
public:
    std::string url() const { return m_server.url("127.0.0.1", "/echo"); }
    std::string seen() {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }

private:
    std::mutex m_mutex;
    std::string m_seen;
    desktoptest::LoopbackServer m_server{[this](httplib::Server& server) {
        server.Post("/echo", [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(m_mutex);
                m_seen = request.method + " " + request.body + " " + request.get_header_value("User-Agent");
            }
            response.set_header("Connection", "close");
            response.set_content("<html><body>收到 " + request.body + "</body></html>", "text/html; charset=utf-8");
        });
    }};
};

TEST(DesktopWebView, PostedFormGoesOutWithItsBodyAndItsReplyIsThePage) {
    REQUIRE_DISPLAY();
    EchoServer server;
    auto screen = std::make_shared<WebScreen>();
    desktop::DesktopHost host([screen] { return screen; });
    ASSERT_TRUE(host.launch());
    auto web = std::make_shared<kit::ui::WebView>(kit::ui::Rect{0, 64, 320, 400});
    auto recorder = std::make_shared<Recorder>();
    web->setDelegate(recorder);
    screen->window->addSubview(web);

    kit::HttpRequest request;
    request.method = "POST";
    request.url = server.url();
    request.body = "goods_id=42";
    web->loadRequest(request);
    ASSERT_TRUE(desktoptest::spinUntil(
        [&] { return !recorder->calls.empty() && recorder->calls.back().rfind("finish", 0) == 0; }));
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"should " + server.url(), "start", "finish " + server.url()}));
    EXPECT_EQ(server.seen(), "POST goods_id=42 " + web->userAgent());
    EXPECT_EQ(web->evaluateJavaScript("document.body.textContent"), "收到 goods_id=42");
}

// Where the page's visible part is on the screen (x, y, width, height in pixels) and where the
// page's top is within it.
struct ShownPage {
    int y = 0;
    int height = 0;
    int pageTop = 0;
    bool visible = false;
    friend bool operator==(const ShownPage&, const ShownPage&) = default;
};

ShownPage shownPage(const desktop::WebKitPage& page) {
    ShownPage shown;
    GtkWidget* part = page.shownPart();
    shown.y = gtk_widget_get_margin_top(part);
    gtk_widget_get_size_request(part, nullptr, &shown.height);
    gtk_container_child_get(GTK_CONTAINER(part), page.widget(), "y", &shown.pageTop, nullptr);
    shown.visible = gtk_widget_get_visible(part);
    return shown;
}

TEST(DesktopWebView, PageFollowsItsViewWhenTheListScrollsOrHides) {
    REQUIRE_DISPLAY();
    auto screen = std::make_shared<WebScreen>();
    desktop::DesktopHost host([screen] { return screen; });
    ASSERT_TRUE(host.launch());
    auto list = std::make_shared<kit::ui::ScrollView>(kit::ui::Rect{0, 64, 320, 504});
    list->setContentSize({320, 2000});
    screen->window->addSubview(list);
    auto web = std::make_shared<kit::ui::WebView>(kit::ui::Rect{0, 300, 320, 200});
    list->addSubview(web);
    web->loadHTMLString("<p>商品详情</p>", "http://127.0.0.1/detail");
    ASSERT_NE(web->engine(), nullptr);
    auto* page = dynamic_cast<desktop::WebKitPage*>(web->engine());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(shownPage(*page), (ShownPage{364, 200, 0, true}));

    // Scrolling tells the web view nothing, yet its page moves with it on the next frame. (The
    // app changes its views on turns of its loop, as here.)
    auto& loop = host.context().loop();
    loop.post([&] { list->setContentOffset({0, 120}); });
    ASSERT_TRUE(desktoptest::spinUntil([&] { return shownPage(*page) == ShownPage{244, 200, 0, true}; }));

    // Scrolled partly out of the list: only the part inside the list shows, the page keeps its size
    // and is cut at the list's top (the navigation bar above stays visible).
    loop.post([&] { list->setContentOffset({0, 400}); });
    ASSERT_TRUE(desktoptest::spinUntil([&] { return shownPage(*page) == ShownPage{64, 100, -100, true}; }));
    int pageHeight = 0;
    gtk_widget_get_size_request(page->widget(), nullptr, &pageHeight);
    EXPECT_EQ(pageHeight, 200);

    loop.post([&] { list->setContentOffset({0, 600}); });
    ASSERT_TRUE(desktoptest::spinUntil([&] { return !shownPage(*page).visible; }));
    loop.post([&] { list->setContentOffset({0, 0}); });
    ASSERT_TRUE(desktoptest::spinUntil([&] { return shownPage(*page).visible; }));

    loop.post([&] { list->setHidden(true); });
    ASSERT_TRUE(desktoptest::spinUntil([&] { return !shownPage(*page).visible; }));
    loop.post([&] { list->setHidden(false); });
    ASSERT_TRUE(desktoptest::spinUntil([&] { return shownPage(*page).visible; }));
    // Shown again, the page's own window is back on screen with it.
    EXPECT_TRUE(desktoptest::spinUntil([&] {
        GdkWindow* holder = gtk_widget_get_parent_window(page->shownPart());
        return gtk_widget_get_mapped(page->widget()) && holder && gdk_window_is_viewable(holder);
    }));
}

// The app closes a page that lay over a button, and the pointer clicks the button at once: the page's
// window is gone from under the pointer by then, so the click reaches the app.
TEST(DesktopWebView, AClickRightAfterAPageClosesReachesWhatLayUnderIt) {
    REQUIRE_DISPLAY();
    auto screen = std::make_shared<WebScreen>();
    desktop::DesktopHost host([screen] { return screen; });
    ASSERT_TRUE(host.launch());
    ASSERT_TRUE(desktoptest::waitForWindow(host));
    auto button = kit::ui::Button::make(kit::ui::ButtonType::Custom, {0, 64, 320, 400});
    int clicks = 0;
    button->addTarget(kit::ui::ControlEvent::TouchUpInside, [&](kit::ui::Control&) { ++clicks; });
    screen->window->addSubview(button);
    auto web = std::make_shared<kit::ui::WebView>(kit::ui::Rect{0, 64, 320, 400});
    screen->window->addSubview(web);
    web->loadHTMLString("<p>商品详情</p>", "http://127.0.0.1/detail");
    auto* page = dynamic_cast<desktop::WebKitPage*>(web->engine());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(desktoptest::spinUntil([&] { return !web->isLoading() && gtk_widget_get_mapped(page->widget()); }));

    host.context().loop().post([&] { web->removeFromSuperview(); });
    ASSERT_TRUE(desktoptest::spinUntil([&] { return !shownPage(*page).visible; }));
    desktoptest::clickAtOnce(host, {160, 200});
    EXPECT_TRUE(desktoptest::spinUntil([&] { return clicks == 1; })) << "the click went to the closed page's window";
}

// A list screen with a screen pushed over it whose page has a text field; counts the phone's
// buttons as the app hears them.
class ButtonsDelegate : public kit::ui::ApplicationDelegate {
public:
    bool didFinishLaunching(kit::ui::Application&, const kit::Value&) override {
        window = std::make_shared<kit::ui::Window>();
        window->setBackgroundColor(kit::ui::Color::white());
        nav = std::make_shared<kit::ui::NavigationController>(std::make_shared<kit::ui::ViewController>());
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        return true;
    }
    void didEnterBackground(kit::ui::Application&) override { ++backgrounds; }
    void didReceiveMemoryWarning(kit::ui::Application&) override { ++memoryWarnings; }

    std::shared_ptr<kit::ui::Window> window;
    std::shared_ptr<kit::ui::NavigationController> nav;
    int backgrounds = 0;
    int memoryWarnings = 0;
};

TEST(DesktopWebView, ThePhonesButtonsWorkWhileAPageHoldsTheKeyboardAndItsFieldStillGetsTheLetters) {
    REQUIRE_DISPLAY();
    auto delegate = std::make_shared<ButtonsDelegate>();
    desktop::DesktopHost host([delegate] { return delegate; });
    ASSERT_TRUE(host.launch());
    ASSERT_TRUE(desktoptest::waitForWindow(host));
    auto screen = std::make_shared<kit::ui::ViewController>();
    auto web = std::make_shared<kit::ui::WebView>(kit::ui::Rect{0, 64, 320, 300});
    screen->view()->addSubview(web);
    delegate->nav->pushViewController(screen, false);
    web->loadHTMLString("<html><body style='margin:0'><input id='f' style='position:absolute;left:10px;top:10px;"
                        "width:280px;height:60px;font-size:30px'></body></html>",
                        "http://127.0.0.1/form");
    ASSERT_NE(web->engine(), nullptr);
    ASSERT_TRUE(desktoptest::spinUntil([&] { return !web->isLoading(); }));
    auto typed = [&] {
        return web->evaluateJavaScript("document.getElementById('f').value");
    };

    // A click in the page's field gives the page the keyboard; the field gets what is typed.
    desktoptest::clickAt(host, {150, 64 + 40});
    ASSERT_TRUE(
        desktoptest::spinUntil([&] { return web->evaluateJavaScript("String(document.activeElement.id)") == "f"; }));
    desktoptest::typeKeys(host, "abc");
    ASSERT_TRUE(desktoptest::spinUntil([&] { return typed() == "abc"; })) << typed();

    // The phone's buttons are the window's, with the page still holding the keyboard.
    desktoptest::pressKey(host, XK_m, {XK_Control_L});
    ASSERT_TRUE(desktoptest::spinUntil([&] { return delegate->memoryWarnings == 1; }));
    desktoptest::pressKey(host, XK_h, {XK_Control_L});
    ASSERT_TRUE(desktoptest::spinUntil([&] { return delegate->backgrounds == 1; }));
    desktoptest::typeKeys(host, "d");
    ASSERT_TRUE(desktoptest::spinUntil([&] { return typed() == "abcd"; })) << "the buttons typed nothing: " << typed();

    desktoptest::pressKey(host, XK_Escape);
    EXPECT_TRUE(desktoptest::spinUntil([&] { return delegate->nav->topViewController() != screen; }))
        << "Esc went back";
    EXPECT_EQ(delegate->memoryWarnings, 1);
    EXPECT_EQ(delegate->backgrounds, 1);
}

TEST(DesktopWebView, PasteboardIsTheDesktopClipboard) {
    REQUIRE_DISPLAY();
    auto screen = std::make_shared<WebScreen>();
    desktop::DesktopHost host([screen] { return screen; });
    ASSERT_TRUE(host.launch());
    kit::Pasteboard::general().setString("微信号 zorva");
    gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "微信号 zorva");
    g_free(text);
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "from the desktop", -1);
    EXPECT_EQ(kit::Pasteboard::general().string(), "from the desktop");
    host.terminate();
    kit::Pasteboard::general().clear();
}

} // namespace

} // namespace desktop_web_view_test
