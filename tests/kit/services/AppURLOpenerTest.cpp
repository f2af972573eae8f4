/*
 * Checks which addresses the application agrees to open and that copied text can be read back. The
 * tests ask through Application, while AppURLOpener supplies the installed schemes and the browser
 * callback and keeps the list of opened addresses. The opener tests set up a TestApp before they
 * take the shared opener; the pasteboard test works on the general board without one.
 */
#include "TestApp.h"

#include "kit/services/AppURLOpener.h"
#include "kit/services/Pasteboard.h"
#include "kit/ui/Application.h"

#include <gtest/gtest.h>

namespace app_url_opener_test {

namespace {

using kit::AppURLOpener;
using kit::ui::Application;

TEST(AppURLOpener, OutsideAppsAreAbsentUntilInstalledAndOnlyAllowedSchemesOpen) {
    testing_support::TestApp app;
    auto opener = AppURLOpener::shared();
    struct Case {
        const char* url;
        bool canOpen;
    };
    for (auto [url, canOpen] :
         {Case{"taobao://item.taobao.com/item.htm?id=1", false}, Case{"weixin://qr", false},
          Case{"mqq://im/chat", false}, Case{"mqqapi://card/show_pslcard", false},
          Case{"https://m.example.com/a", true}, Case{"http://m.example.com/a", true}, Case{"not a url", false}}) {
        EXPECT_EQ(Application::shared().canOpenURL(url), canOpen) << url;
        EXPECT_EQ(Application::shared().openURL(url), canOpen) << url;
    }

    opener->setInstalled("taobao", true);
    opener->setInstalled("sms", true);
    EXPECT_TRUE(Application::shared().openURL("taobao://item.taobao.com/item.htm?id=1"));
    EXPECT_TRUE(Application::shared().canOpenURL("sms://10086"));
    EXPECT_FALSE(Application::shared().openURL("sms://10086")) << "installed, but not a scheme the app opens";
    // The list holds the three successful opens in call order: refused addresses and the
    // canOpenURL question about sms leave no entry.
    EXPECT_EQ(opener->openedURLs(), (std::vector<std::string>{"https://m.example.com/a", "http://m.example.com/a",
                                                              "taobao://item.taobao.com/item.htm?id=1"}));
}

TEST(AppURLOpener, DesktopBrowserTakesWebLinks) {
    testing_support::TestApp app;
    std::vector<std::string> browsed;
    AppURLOpener::shared()->setBrowser([&](const std::string& url) {
        browsed.push_back(url);
        return url.find("fail") == std::string::npos;
    });
    EXPECT_TRUE(Application::shared().openURL("https://example.com/"));
    EXPECT_FALSE(Application::shared().openURL("https://example.com/fail"));
    // The browser was asked both times, but the address it refused is not counted as opened: two
    // calls, one entry.
    EXPECT_EQ(browsed.size(), 2u);
    EXPECT_EQ(AppURLOpener::shared()->openedURLs().size(), 1u);
}

TEST(Pasteboard, KeepsTheCopiedTextOrUsesTheHostClipboard) {
    auto& board = kit::Pasteboard::general();
    board.clear();
    EXPECT_FALSE(board.string());
    board.setString("wx_zorva");
    EXPECT_EQ(board.string(), "wx_zorva");

    std::string system;
    // From here the board works on the local string through these callbacks. They hold references
    // to it and the board outlives the test, so disconnect() has to come before the test returns.
    board.connect([&] { return std::optional(system); }, [&](const std::string& text) { system = text; });
    board.setString("code 1234");
    EXPECT_EQ(system, "code 1234");
    EXPECT_EQ(board.string(), "code 1234");
    board.disconnect();
    board.clear();
}

} // namespace

} // namespace app_url_opener_test
