// The buy-link page in the desktop window: the goods' shop page is loaded by the real engine with
// the app's user agent, however slowly the engine starts, the loading overlay goes once it is there
// and the progress bar over the window runs to the end.
#include "DesktopTestSupport.h"
#include "HeldWebProcesses.h"
#include "PageScreens.h"

#include "AppDelegate.h"
#include "desktop/WebKitPage.h"
#include "goods/GoodsLinkViewController.h"

#include "TempFolder.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/services/WebView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressBar.h"
#include "kit/ui/Window.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace desktop_goods_link_test {

namespace {

// A shop's goods page; remembers the user agent of the engine that asked for it.
class ShopPage {
public:
    std::string url() const { return m_server.url("127.0.0.1", "/goods/1.html"); }
    std::string userAgent() {
        std::lock_guard lock(m_mutex);
        return m_userAgent;
    }

private:
    std::mutex m_mutex;
    std::string m_userAgent;
    desktoptest::LoopbackServer m_server{[this](httplib::Server& server) {
        server.Get("/goods/1.html", [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(m_mutex);
                m_userAgent = request.get_header_value("User-Agent");
            }
            response.set_header("Connection", "close");
            response.set_content("<html><head><title>小鹿家</title></head><body>加厚羊羔绒卫衣</body></html>",
                                 "text/html; charset=utf-8");
        });
    }};
};

// How the engine starts: at once, or with its web processes held still for a while as they start
// (as on a loaded machine), longer than the engine takes to answer a script on a quiet one.
struct EngineStart {
    const char* name;
    double heldSeconds;
};

class DesktopGoodsLink : public ::testing::TestWithParam<EngineStart> {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        if (GetParam().heldSeconds > 0) {
            m_held.emplace(GetParam().heldSeconds, desktoptest::HeldWebProcesses::Playing::SlowMachine);
        }
    }

    std::optional<desktoptest::HeldWebProcesses> m_held;
};

TEST_P(DesktopGoodsLink, TheShopPageLoadsWithTheAppsUserAgentAndTheProgressBarRunsToTheEnd) {
    ShopPage shop;
    testing_support::TempFolder home;
    desktop::DesktopOptions options;
    options.home = home.path();
    desktop::DesktopHost host([] { return std::make_shared<AppDelegate>(); }, options);
    ASSERT_TRUE(host.launch());
    ASSERT_TRUE(desktoptest::waitForWindow(host));
    // The web view's own agent followed by the app's mark, however late the engine would answer.
    std::string agent = host.context().settings().stringForKey("UserAgent");
    EXPECT_EQ(agent, std::string(kit::ui::WebView::DefaultUserAgent) + AppDelegate::UserAgentSuffix);

    auto page = desktoptest::openShopPage(shop.url());
    ASSERT_TRUE(page);
    ASSERT_TRUE(desktoptest::spinUntil([&] { return page->progressBar() && page->progressBar()->window(); }));
    if (!page->webView()->engine()) {
        GTEST_SKIP() << "no web engine in this desktop";
    }

    ASSERT_TRUE(desktoptest::spinUntil([&] { return !page->jumpView(); }));
    EXPECT_EQ(page->webView()->evaluateJavaScript("document.title"), "小鹿家");
    // The app's agent, as WebKit can send it: the app's mark is a product of its own.
    EXPECT_EQ(shop.userAgent(), desktop::headerUserAgent(agent));
    EXPECT_NE(shop.userAgent().find(" ios_tavu_0.0.2"), std::string::npos) << shop.userAgent();
    EXPECT_TRUE(desktoptest::spinUntil([&] { return page->progressBar()->progress() == 1.0; }));
    EXPECT_EQ(page->progressBar()->window(), host.window().get());
    if (m_held) {
        EXPECT_GT(m_held->heldCount(), 0) << "the engine's web process was held";
    }
}

INSTANTIATE_TEST_SUITE_P(EngineStarts, DesktopGoodsLink,
                         ::testing::Values(EngineStart{"AtOnce", 0}, EngineStart{"Late", 7}),
                         [](const ::testing::TestParamInfo<EngineStart>& info) { return info.param.name; });

} // namespace

} // namespace desktop_goods_link_test
