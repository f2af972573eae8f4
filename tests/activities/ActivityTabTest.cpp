// The red-envelope activity tab: the pages' addresses for each kind of user, the official page over
// its tab strip, the sellers' lists with the publish button or the notice over the own list, tabs
// and pages in step, and the pushed screen's switch with its alarm icon.
#include "ActivityTesting.h"

#include "activities/AcNotificationController.h"
#include "activities/ActivityListView.h"
#include "activities/ActivityViewController.h"
#include "activities/FGFActivityView.h"
#include "activities/HBActivityView.h"
#include "activities/HBWebView.h"
#include "activities/NotAcView.h"

#include "net/AppConfig.h"

#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"

namespace activity_tab_test {

namespace {

using kit::Value;

// Adds to the shared screen fixture what these tests need: a stored user whose rights can be
// varied, and the tab placed on a screen of its own.
class ActivityTabTest : public activity_tests::ActivityScreenTest {
protected:
    // Login and membership are stored as 1 or 0, and the details go under "weishang_info", where
    // the publish permission is read from. A logged-out user still has his uid and user_sign, so a
    // stored id alone does not mean that someone is logged in.
    static void storeUser(bool loggedIn, bool member, const Value& details = Value::object()) {
        MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "8"},
                                                         {"user_sign", "s8"},
                                                         {"isActived", loggedIn ? 1 : 0},
                                                         {"is_weishang", member ? 1 : 0},
                                                         {"weishang_info", details}});
    }
    // The tab on a screen, as the root screen's page shows it.
    std::shared_ptr<FGFActivityView> showTab() {
        auto screen = std::make_shared<kit::ui::ViewController>();
        appNav()->pushViewController(screen, false);
        // The transition is finished before the bounds are read, so the tab is created with the
        // size of a screen already in place.
        transition();
        auto tab = FGFActivityView::initWithFrame(screen->view()->bounds());
        screen->view()->addSubview(tab);
        return tab;
    }
    static std::string root() { return AppConfig::shared()->apiRoot(); }
};

TEST_F(ActivityTabTest, PageAddressesCarryTheUserOnlyWhereTheyMayShowHim) {
    struct Case {
        const char* who;
        bool stored;
        bool loggedIn;
        bool member;
        std::string official; // the user id in the official page
        std::string lists;    // and in the sellers' lists
    };
    // The official page gets the id of a logged-in user whether or not he is a member, and an
    // empty value otherwise. The sellers' lists need login and membership together and fall back
    // to "0"; the logged-out member shows that membership is not enough.
    const Case cases[] = {
        {"nobody stored", false, false, false, "", "0"},
        {"logged out", true, false, true, "", "0"},
        {"not a member", true, true, false, "8", "0"},
        {"member", true, true, true, "8", "8"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.who);
        // Clears the user left by the row before, without which "nobody stored" would still find
        // one.
        logOut();
        if (each.stored) {
            storeUser(each.loggedIn, each.member);
        }
        EXPECT_EQ(FGFActivityView::getUrlArray(HBActivityView::OfficialType),
                  std::vector<std::string>{root() + "Weitpl/newredenvelope?userid=" + each.official});
        // The id appears twice, as user_id and as identity_id, and the three list addresses differ
        // only in their closing flag, 1 to 3.
        std::string common = root() + "Weitpl/redEnlpActivityList?user_id=" + each.lists +
                             "&platform=iOS&my_list=1&inapp=2&identity_id=" + each.lists + "&flag=";
        EXPECT_EQ(FGFActivityView::getUrlArray(HBActivityView::SellersType),
                  (std::vector<std::string>{common + "1", common + "2", common + "3"}));
    }
    // A type that is neither the official nor the sellers' one gives no addresses.
    EXPECT_TRUE(FGFActivityView::getUrlArray(0).empty());
}

TEST_F(ActivityTabTest, TheOfficialPageLiesOverItsStripAndTheSellersPageListsThreeKinds) {
    storeUser(true, false);
    auto tab = showTab();
    auto official = tab->officialPage();
    ASSERT_TRUE(official->webView());
    EXPECT_EQ(official->webView()->frame(), official->bounds());
    EXPECT_EQ(official->webView()->urlString(), root() + "Weitpl/newredenvelope?userid=8");
    ASSERT_TRUE(waitForRequests("Weitpl/newredenvelope"));
    // The outer scroll view cannot be dragged, so the switch between the two pages comes from the
    // segment through changeActivity.
    EXPECT_FALSE(tab->bigScroll()->isScrollEnabled());

    auto sellers = tab->sellersPage();
    // The sellers' page holds native lists instead of a web view. Each list takes its page number
    // as status and sits one screen width of 320 further right: 0, 320 and 640.
    EXPECT_FALSE(sellers->webView());
    ASSERT_EQ(sellers->acListViews().size(), 3u);
    for (int64_t page = 0; page < 3; ++page) {
        EXPECT_EQ(sellers->acListViews()[size_t(page)]->status(), page);
        EXPECT_DOUBLE_EQ(sellers->acListViews()[size_t(page)]->frame().origin.x, 320.0 * double(page));
    }
    // The sellers' page shows once the host switches to it.
    kit::ui::SegmentedControl segment({"官方活动", "非官方活动"});
    // Setting the index does not move the page by itself here; the control is handed to
    // changeActivity, and the clock is then advanced by the length of the slide.
    segment.setSelectedSegmentIndex(1);
    tab->changeActivity(segment);
    advance(FGFActivityView::SwitchSeconds);
    EXPECT_DOUBLE_EQ(tab->bigScroll()->contentOffset().x, 320);
    EXPECT_TRUE(isShowing("非官方红包活动"));
    EXPECT_TRUE(isShowing(" 我发布的"));
}

TEST_F(ActivityTabTest, OnlyMembersAllowedToPublishGetThePublishButtonUnderTheirOwnList) {
    struct Case {
        const char* who;
        bool member;
        Value details;
        bool button;
    };
    // Membership and permission are both required: the first row has the permission but no
    // membership. A missing, null or zero permission counts as refused.
    const Case cases[] = {
        {"not a member", false, {{"is_fabu_ac", 1}}, false},
        {"no permission given", true, Value::object(), false},
        {"permission null", true, {{"is_fabu_ac", nullptr}}, false},
        {"permission refused", true, {{"is_fabu_ac", 0}}, false},
        {"permission granted", true, {{"is_fabu_ac", 1}}, true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.who);
        storeUser(true, each.member, each.details);
        auto sellers = showTab()->sellersPage();
        auto own = sellers->acListViews().at(2);
        double pageHeight = sellers->scrollView()->bounds().height();
        if (each.button) {
            ASSERT_TRUE(sellers->pubButton());
            EXPECT_EQ(sellers->pubButton()->titleLabel()->text(), "发起活动");
            EXPECT_EQ(sellers->pubButton()->superview(), sellers->scrollView());
            // The button takes its 40 points from the own list, so the two never overlap. Its x of
            // 640 is the third page, 2 × 320, and since it belongs to the scroll view it moves
            // along with that page.
            EXPECT_DOUBLE_EQ(own->frame().height(), pageHeight - 40);
            EXPECT_EQ(sellers->pubButton()->frame(), (kit::ui::Rect{640, pageHeight - 40, 320, 40}));
            EXPECT_FALSE(sellers->notView());
        } else {
            EXPECT_FALSE(sellers->pubButton());
            ASSERT_TRUE(sellers->notView());
            // The notice lies inside the own list, which keeps its full height, so the other two
            // lists stay uncovered.
            EXPECT_EQ(sellers->notView()->superview(), own);
            EXPECT_DOUBLE_EQ(own->frame().height(), pageHeight);
            // Members without permission are told how to apply for it, others that publishing is
            // for sellers.
            std::string expected = each.member ? "该功能测试中，请联系微信号“露米微商助手”申请开通试用"
                                               : ">_< 很抱歉！< \n商家才可以发布红包活动";
            EXPECT_EQ(sellers->notView()->test_label()->text(), expected);
        }
        // Takes the screen away again, so that the next row builds its tab anew for its own user.
        appNav()->popViewController(false);
        transition();
    }
}

TEST_F(ActivityTabTest, TabsAndPagesMoveTogether) {
    storeUser(true, true, {{"is_fabu_ac", 1}});
    auto tab = showTab();
    kit::ui::SegmentedControl segment({"官方活动", "非官方活动"});
    segment.setSelectedSegmentIndex(1);
    tab->changeActivity(segment);
    advance(FGFActivityView::SwitchSeconds);
    auto sellers = tab->sellersPage();

    ASSERT_TRUE(host().tap(sellers->topScrollView()->btnArray().at(1)));
    // The tab is marked at once, before the clock moves; the pages reach their offset only after
    // the 0.35 seconds below.
    EXPECT_EQ(sellers->topScrollView()->selectedIndex(), 1);
    advance(0.35);
    EXPECT_DOUBLE_EQ(sellers->scrollView()->contentOffset().x, 320);

    // A page counts as shown once more than half of it is in view: exactly half is enough.
    sellers->scrollView()->setContentOffset({320 + 159, 0});
    EXPECT_EQ(sellers->currentIndex(), 1);
    sellers->scrollView()->setContentOffset({320 + 160, 0});
    EXPECT_EQ(sellers->currentIndex(), 2);
    EXPECT_EQ(sellers->topScrollView()->selectedIndex(), 2);
}

TEST_F(ActivityTabTest, APageGivenOnlyAnAddressStaysBlank) {
    // The address is only stored: no web view is created for it, so the page has no subviews.
    auto page = HBActivityView::initWithFrame({0, 0, 320, 400});
    page->setUrlString(root() + "Weitpl/newredenvelope");
    EXPECT_TRUE(page->subviews().empty());
    EXPECT_EQ(page->urlString(), root() + "Weitpl/newredenvelope");
}

TEST_F(ActivityTabTest, ThePushedScreenSwitchesPagesAndShowsTheAlarmOnTheOfficialPageOnly) {
    auto screen = std::make_shared<ActivityViewController>();
    appNav()->pushViewController(screen, false);
    transition();
    auto segment = screen->segment();
    auto alarm = screen->alarmView();
    ASSERT_TRUE(segment && alarm);
    EXPECT_EQ(segment->selectedSegmentIndex(), 0);
    EXPECT_TRUE(host().isVisible(*alarm));
    EXPECT_EQ(screen->getHbView()->frame(), screen->view()->bounds());

    auto tapSegment = [&](int index) {
        kit::ui::Rect rect = segment->rectForSegment(index);
        // The segment's rectangle is in its own coordinates, while the tap needs a point in the
        // window, hence the conversion to nullptr.
        host().tapAt(segment->convertPointTo({rect.midX(), rect.midY()}, nullptr));
        advance(FGFActivityView::SwitchSeconds);
    };
    tapSegment(1);
    EXPECT_FALSE(host().isVisible(*alarm));
    EXPECT_DOUBLE_EQ(screen->getHbView()->bigScroll()->contentOffset().x, 320);
    // Going back restores both the offset and the alarm icon, which also has to be visible again
    // for the tap that follows.
    tapSegment(0);
    EXPECT_TRUE(host().isVisible(*alarm));
    EXPECT_DOUBLE_EQ(screen->getHbView()->bigScroll()->contentOffset().x, 0);

    ASSERT_TRUE(host().tap(alarm));
    transition();
    EXPECT_TRUE(std::dynamic_pointer_cast<AcNotificationController>(appNav()->topViewController()));
}

TEST_F(ActivityTabTest, OnThePushedScreenThePublishButtonShowsUnderTheOwnListAndOpensTheForm) {
    // The permission is stored before the screen is created, so the sellers' page finds it when it
    // is built.
    storeUser(true, true, {{"is_fabu_ac", 1}});
    auto screen = std::make_shared<ActivityViewController>();
    appNav()->pushViewController(screen, false);
    transition();
    auto segment = screen->segment();
    kit::ui::Rect rect = segment->rectForSegment(1);
    host().tapAt(segment->convertPointTo({rect.midX(), rect.midY()}, nullptr));
    advance(FGFActivityView::SwitchSeconds);
    auto sellers = screen->getHbView()->sellersPage();
    // The own list is the third page, so its tab is tapped and the scroll given time to end before
    // any position is compared.
    ASSERT_TRUE(host().tap(sellers->topScrollView()->btnArray().at(2)));
    advance(0.35);

    // The view settles under the navigation bar after the pages were built: the button follows it
    // to the bottom of the screen, under the own list.
    auto button = sellers->pubButton();
    ASSERT_TRUE(button);
    // The views compared below have different parents, so their frames cannot be set against each
    // other until they are in window coordinates.
    auto inWindow = [](const kit::ui::View& view) {
        return view.convertRectTo(view.bounds(), nullptr);
    };
    EXPECT_DOUBLE_EQ(inWindow(*button).maxY(), inWindow(*screen->view()).maxY());
    // The list ends exactly where the button begins, so the list must be resized whenever the
    // button moves.
    EXPECT_DOUBLE_EQ(inWindow(*sellers->acListViews().at(2)).maxY(), inWindow(*button).minY());
    ASSERT_TRUE(host().isVisible(*button));
    // The own list is empty: the server's "no more activities" ends it without a network tip.
    ASSERT_TRUE(waitForQuiet());
    EXPECT_FALSE(isShowing("哎呀，网络不给力，稍后试试吧"));
    ASSERT_TRUE(tapText("发起活动"));
    transition();
    EXPECT_EQ(appNav()->topViewController()->className(), "PublishActivityController");
}

} // namespace

} // namespace activity_tab_test
