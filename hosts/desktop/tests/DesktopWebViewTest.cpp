// The app's own web view inside the running desktop host: its page is shown by the real engine at
// the view's place in the window, the delegate hears the load as the app expects, and the
// pasteboard is the desktop clipboard.
#include "DesktopTestSupport.h"

#include "kit/services/Pasteboard.h"
#include "kit/services/WebView.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Window.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <vector>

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
    desktoptest::spinFor(0.3);
    ASSERT_FALSE(recorder->calls.empty());
    EXPECT_EQ(recorder->calls.front(), "should http://127.0.0.1/refused");
    EXPECT_EQ(std::count(recorder->calls.begin(), recorder->calls.end(), "start"), 0);
    EXPECT_EQ(web->currentURL(), "http://127.0.0.1/shop");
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
