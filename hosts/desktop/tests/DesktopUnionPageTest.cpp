// The union's join page in the desktop window: the local server's page loads in the real engine,
// a typed message from its script opens the share panel with the text copied, and the panel's
// WeChat button answers the page, which shows the answer.
#include "DesktopTestSupport.h"
#include "PageScreens.h"

#include "union/CheckViewController.h"

#include "net/state/MMUserInfoManager.h"

#include "kit/services/Pasteboard.h"
#include "kit/services/WebView.h"
#include "kit/ui/NavigationController.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

namespace desktop_union_page_test {

namespace {

class DesktopUnionPage : public desktoptest::LocalServerApp {};

TEST_F(DesktopUnionPage, ATypedMessageOfTheJoinPageOpensTheSharePanelAndThePageHearsTheAnswer) {
    ASSERT_TRUE(launch());
    MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "8"}, {"user_sign", "s+8/"}, {"isActived", 1}});

    auto page = desktoptest::openJoinPage();
    ASSERT_TRUE(page);
    if (!page->webView()->engine()) {
        GTEST_SKIP() << "no web engine in this desktop";
    }
    ASSERT_TRUE(desktoptest::spinUntil([&] { return !page->isPageLoading(); }));
    // The page's address carries the user's sign made safe for a path.
    std::optional<std::string> sign;
    for (const auto& request : server().requests()) {
        if (request.pair("user_id") == "8") {
            sign = request.pair("usign");
        }
    }
    EXPECT_EQ(sign, "s-8_");

    // The page's own button sends {"type":"clip","data":"我加入了露米微商联盟"} as a text.
    page->webView()->evaluateJavaScript("document.querySelectorAll('button')[2].click()");
    ASSERT_TRUE(desktoptest::spinUntil([&] { return page->sharePanel() != nullptr; }));
    EXPECT_EQ(kit::Pasteboard::general().string(), "我加入了露米微商联盟");

    page->shareAction(UnionSharePanel::OpenWeChatTag);
    EXPECT_FALSE(page->sharePanel());
    auto shown = [&] {
        return page->webView()->evaluateJavaScript("document.getElementById('from-app').textContent");
    };
    EXPECT_TRUE(desktoptest::spinUntil([&] { return shown() == "shareWordFinished"; })) << shown();
}

} // namespace

} // namespace desktop_union_page_test
