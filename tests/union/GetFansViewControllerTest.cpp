// The get-fans hub configured by its menu item: each menu's tabs and pages, the bar locked while a
// page loads, the activity menu's titles and publish button, and the page bridge's answer.
#include "net/state/ServerAppFixture.h"

#include "union/GetFansViewController.h"

#include "activities/ActivityListView.h"
#include "activities/NotAcView.h"
#include "net/AppConfig.h"
#include "net/state/MMUserInfoManager.h"
#include "store/WsMenuModel.h"

#include "kit/base/Settings.h"
#include "kit/ui/Label.h"

#include <nlohmann/json.hpp>

namespace get_fans_view_controller_test {

namespace {

using kit::Value;

class GetFansViewControllerTest : public net_tests::ServerAppFixture {
protected:
    void SetUp() override {
        ServerAppFixture::SetUp();
        // The sign holds a plus and a slash on purpose: menu 8 puts it into its addresses, where
        // "a+b/c" must appear as "a-b_c".
        MMUserInfoManager::sharedPaser()->storeUserInfo(
            {{"uid", "8"}, {"user_sign", "a+b/c"}, {"isActived", 1}, {"is_weishang", 1}, {"weishang_info", m_details}});
        // The test's menus name pages of their own (the server's menus name its menu pages).
        for (const char* page : {"WsWap/tzlj", "WsWap/ksjr", "WsWap/jfyl", "WsWap/sybz"}) {
            sendsOutsideTheTable(page);
        }
    }
    std::string page(const std::string& path) const { return serverBase() + "/index.php/Mobile/" + path; }
    // The menu is set before the push, so the hub is configured by the time it reaches the
    // navigation stack; transition() then lets the push finish before a test looks at it.
    std::shared_ptr<GetFansViewController> open(const std::string& id) {
        auto menu = std::make_shared<WsMenuModel>();
        menu->menu_id = id;
        menu->title = "妙文加友";
        // This address already has a query, so the platform mark has to join it with "&":
        // "?from=menu" becomes "?from=menu&type=ios". The other three have none.
        menu->tzlj_url = page("WsWap/tzlj?from=menu");
        menu->ksjr_url = page("WsWap/ksjr");
        menu->jfyl_url = page("WsWap/jfyl");
        menu->sybz_url = page("WsWap/sybz");
        auto screen = std::make_shared<GetFansViewController>();
        screen->setWsMenu(menu);
        appNav()->pushViewController(screen, false);
        transition();
        return screen;
    }
    // Lists the titles from left to right and skips a button the bar lacks, so a menu with two
    // tabs gives two titles and menu 5 gives an empty list.
    static std::vector<std::string> tabTitles(const GenFansBottomBar& bar) {
        std::vector<std::string> titles;
        for (const auto& button : {bar.leftBtn(), bar.midBtn(), bar.rightBtn()}) {
            if (button) {
                titles.push_back(button->titleLabel()->text());
            }
        }
        return titles;
    }
    // Reads the address from the web view's own request, so a test can tell what is really being
    // loaded from what urlString() reports.
    static std::string loading(GetFansViewController& screen) { return screen.createWebView()->request().url; }

    Value m_details = Value::object();
};

TEST_F(GetFansViewControllerTest, EachMenuHasItsTabsAndPages) {
    // Menu 12 takes its right tab's address from entry 0 of this setting and not from the menu
    // record, so it is stored before the first hub opens.
    kit::AppContext::current().settings().setObject("activityConfig",
                                                    Value::array({{{"desc", page("Weitpl/acDesc")}}}));
    std::string root = AppConfig::shared()->apiRoot();
    struct Case {
        std::string id;
        std::vector<std::string> titles;
        std::string left; // the page the left tab loads; empty: no page
        std::string right;
    };
    const Case cases[] = {
        {"7", {"微群交友", "高效加群"}, page("WsWap/tzlj?from=menu&type=ios"), page("WsWap/ksjr")},
        {"8",
         {"欢迎加入", "审核列表"},
         root + "Weixin/rzNew/user_id/8/usign/a-b_c",
         root + "Weixin/wxAudit/user_id/8/usign/a-b_c"},
        {"9", {"妙文加友", "我分享的妙文"}, "", ""},
        {"10", {"自由交友", "高效加友"}, page("WsWap/tzlj?from=menu&type=ios"), page("WsWap/ksjr")},
        {"11", {"活动说明", "活动步骤"}, page("WsWap/jfyl"), page("WsWap/sybz")},
        {"12", {"全部活动", "我的活动", "活动说明"}, "", page("Weitpl/acDesc")},
        {"99", {"所有活动", "我参与的活动"}, "", page("WsWap/ksjr")},
        {"5", {}, "", ""},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE("menu " + each.id);
        auto screen = open(each.id);
        EXPECT_EQ(tabTitles(*screen->bottomBar()), each.titles);
        EXPECT_EQ(screen->urlString(), each.left);
        EXPECT_EQ(screen->rightUrl(), each.right);
        // Without an address there is nothing to load, so the request is compared just for the
        // menus whose left tab has a page.
        if (!each.left.empty()) {
            EXPECT_EQ(loading(*screen), each.left);
        }
        // Being shown takes both a superview and not being hidden. Menus 9, 12 and 99 have no web
        // page under their left tab and keep the web view away; menu 5 has no address either, yet
        // its web view is expected on screen.
        bool pageShown = screen->createWebView()->superview() && !screen->createWebView()->isHidden();
        EXPECT_EQ(pageShown, each.id != "9" && each.id != "99" && each.id != "12");
        appNav()->popViewController(false);
        transition();
    }
}

// The hub is configured, and its first tab chosen, before it is pushed and takes its place under the
// navigation bar: every tab's page, made then or later, fills the room above the bar and leaves the
// bar to the finger, back and forth.
TEST_F(GetFansViewControllerTest, EveryTabsPageEndsAtTheBarAndLeavesItToTheFinger) {
    for (const char* id : {"7", "9", "11", "12", "99"}) {
        SCOPED_TRACE(std::string("menu ") + id);
        auto screen = open(id);
        auto bar = screen->bottomBar();
        std::vector<std::shared_ptr<kit::ui::Button>> tabs;
        for (const auto& button : {bar->leftBtn(), bar->midBtn(), bar->rightBtn()}) {
            if (button) {
                tabs.push_back(button);
            }
        }
        // Going last, first, last checks the last tab's page both when it is first shown and when
        // it is returned to. Menu 12 has three tabs, and its middle one is left out here.
        for (const auto& tab : {tabs.back(), tabs.front(), tabs.back()}) {
            // The bar refuses touches during a load, so the tap waits for the load to end and for
            // the indicator's linger time; otherwise it could fail although nothing covers the
            // bar.
            ASSERT_TRUE(waitUntil([&] { return !screen->createWebView()->isLoading(); }));
            advance(GetFansViewController::IndicatorLingerSeconds);
            EXPECT_TRUE(host().tap(tab)) << tab->titleLabel()->text() << " is covered";
            ASSERT_TRUE(waitUntil([&] { return !screen->createWebView()->isLoading(); }));
            advance(GetFansViewController::IndicatorLingerSeconds);
            for (const auto& page : screen->view()->subviews()) {
                // A page that is switched away from may stay among the subviews, hidden, so only
                // visible ones are measured. The half point allows for rounding.
                if (page != bar && !page->isHidden()) {
                    EXPECT_LE(page->frame().maxY(), bar->frame().minY() + 0.5)
                        << page->className() << " on " << tab->titleLabel()->text();
                }
            }
        }
        appNav()->popViewController(false);
        transition();
    }
}

TEST_F(GetFansViewControllerTest, TheBarTakesNoTouchesWhileAPageLoads) {
    // The reply must be held before the hub opens, because menu 11 requests this page at once.
    // Held, the load stays unfinished for as long as the checks below need.
    holdReply("WsWap/jfyl");
    auto screen = open("11");
    ASSERT_TRUE(waitForRequests("WsWap/jfyl"));
    EXPECT_TRUE(screen->isShowingIndicator());
    // The loading view covers the page above the bar; the bar itself refuses the tap.
    EXPECT_FALSE(screen->bottomBar()->isUserInteractionEnabled());
    // The tap's result is left unchecked; what counts is that the web view still has the left
    // tab's address afterwards.
    host().tap(screen->bottomBar()->rightBtn());
    EXPECT_EQ(loading(*screen), page("WsWap/jfyl"));

    releaseReplies();
    ASSERT_TRUE(waitUntil([&] { return !screen->createWebView()->isLoading(); }));
    // The indicator outlasts the load by this time, so the manual clock has to move before it is
    // expected gone and the bar is expected to take a tap.
    advance(GetFansViewController::IndicatorLingerSeconds);
    EXPECT_FALSE(screen->isShowingIndicator());
    ASSERT_TRUE(host().tap(screen->bottomBar()->rightBtn()));
    EXPECT_EQ(loading(*screen), page("WsWap/sybz"));
    ASSERT_TRUE(waitForRequests("WsWap/sybz"));

    // The page's version question is answered by the hub.
    ASSERT_TRUE(waitUntil([&] { return !screen->createWebView()->isLoading(); }));
    // The answer carries the question's callbackId back as responseId, here "v1", which ties the
    // two together. The hub gives "0.0.3", while the menu web page gives "0.0.1".
    screen->createWebView()->postMessageFromPage(Value{{"data", {{"action", "checkVersion"}}}, {"callbackId", "v1"}});
    ASSERT_FALSE(screen->createWebView()->messagesToPage().empty());
    EXPECT_EQ(screen->createWebView()->messagesToPage().back(),
              (Value{{"responseId", "v1"}, {"responseData", "0.0.3"}}));
}

TEST_F(GetFansViewControllerTest, TheActivityMenuTitlesItsTabsAndOffersPublishingOnlyWhereAllowed) {
    // The union details alone decide; whoever they refuse sees the trial notice.
    struct Case {
        const char* what;
        int member;
        kit::Value details;
        bool allowed;
    } cases[] = {
        {"member allowed", 1, {{"is_fabu_ac", 1}}, true},
        {"member on trial", 1, {{"is_fabu_ac", 0}}, false},
        {"allowed, union status not sent", 0, {{"is_fabu_ac", 1}}, true},
        {"neither", 0, {{"is_fabu_ac", nullptr}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool allowed = c.allowed;
        // Stored before open(), so the hub of this pass is built for this user and not for the one
        // of the pass before.
        MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "8"},
                                                         {"user_sign", "s8"},
                                                         {"isActived", 1},
                                                         {"is_weishang", c.member},
                                                         {"weishang_info", c.details}});
        auto screen = open("12");
        EXPECT_EQ(screen->title(), "全部活动");
        EXPECT_TRUE(screen->getAcListView()->superview());
        // The status tells the two lists apart: 1 for the one under the first tab, 2 for the
        // user's own under the middle tab.
        EXPECT_EQ(screen->getAcListView()->status(), 1);

        ASSERT_TRUE(host().tap(screen->bottomBar()->midBtn()));
        EXPECT_EQ(screen->title(), "我发布的活动");
        EXPECT_EQ(screen->getMyAcListView()->status(), 2);
        EXPECT_FALSE(screen->getAcListView()->superview());
        // The publish button and the trial notice exclude each other, so the same flag is checked
        // both ways.
        EXPECT_EQ(isShowing("发起活动"), allowed);
        EXPECT_EQ(isShowing(NotAcView::trialNotice()), !allowed);
        EXPECT_FALSE(host().findTextContaining("商家才可以发布红包活动"));

        ASSERT_TRUE(host().tap(screen->bottomBar()->rightBtn()));
        EXPECT_EQ(screen->title(), "活动说明");
        // Leaving the middle tab has to take its button and its list off the screen, not just
        // change the title.
        EXPECT_FALSE(isShowing("发起活动"));
        EXPECT_FALSE(screen->getMyAcListView()->superview());
        appNav()->popViewController(false);
        transition();
    }
}

} // namespace

} // namespace get_fans_view_controller_test
