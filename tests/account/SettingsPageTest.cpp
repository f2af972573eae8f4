// The settings page and the About page as a person uses them, in an app with its own navigation
// stack: the pictures and push switches (push off cancels every local notification and push on
// schedules the stored sale reminders again), clearing the browse history and the caches with
// their notice, the About page, and the back button telling the Mine page.
#include "AboutUSViewController.h"
#include "MineViewCell.h"
#include "SetUpViewController.h"

#include "net/state/ServerAppFixture.h"

#include "ReferencePicture.h"

#include "store/GoodsModel.h"
#include "store/MMDBManager.h"
#include "store/PVModel.h"
#include "store/StorePaths.h"
#include "store/UserBrowseCache.h"
#include "watch/reminders/MMLocalNotificationManager.h"

#include "kit/base/AppContext.h"
#include "kit/base/PackageInfo.h"
#include "kit/base/Settings.h"
#include "kit/services/NotificationService.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace settings_page_test {

namespace {

// Flips the switches and taps the rows of a settings page, then reads the effect where it is kept:
// the settings, the notification service, the database, the browse cache and the Library folder.
// Time-dependent steps are driven by advance(), so the lengths and order of those calls are part
// of what is checked. The route is the one requested when the cache is cleared, and its reply is
// held back in that test.
constexpr const char* FollowListRoute = "Subscribe/getAllUserFollowList_v1";

// Looks the context up on every call instead of keeping a reference, so it reads the app that is
// current at that moment.
kit::Settings& settings() {
    return kit::AppContext::current().settings();
}

class SettingsPageTest : public net_tests::ServerAppFixture {
protected:
    // The base class starts the app, which the settings and the navigation stack need. Both values
    // are stored before the page is built, so its switches start in the on position.
    void SetUp() override {
        ServerAppFixture::SetUp();
        // What a first launch writes.
        settings().setBool(MineViewCell::PicturesSetting, true);
        settings().setBool(MineViewCell::PushSetting, true);
        page = std::make_shared<SetUpViewController>();
        appNav()->pushViewController(page, false);
        transition();
    }

    // Gives null when the row has no cell or one of another class. Sections and rows count from 0,
    // so {0, 1} is the push row and {1, 0} the About row.
    std::shared_ptr<MineViewCell> row(int section, int index) const {
        return std::dynamic_pointer_cast<MineViewCell>(page->tableView()->cellForRow({section, index}));
    }
    bool tapRow(int section, int index) { return host().tap(row(section, index)); }
    // Counts labels because isShowing() cannot tell one notice from two stacked ones. Both texts
    // count, since a notice changes from the first to the second during its life.
    size_t noticeCount() const {
        return host()
            .findAll([](const kit::ui::View& view) {
                const auto* label = dynamic_cast<const kit::ui::Label*>(&view);
                return label && (label->text() == SetUpViewController::CleaningText ||
                                 label->text() == SetUpViewController::CleanedText);
            })
            .size();
    }
    // Builds goods whose sale opens startsIn seconds after the host's current time and lasts one
    // day, 86400 seconds. The start is cut to whole seconds, so the test compares fire dates with
    // publish_time and not with the clock.
    std::shared_ptr<GoodsModel> comingGoods(int64_t id, double startsIn) const {
        auto goods = std::make_shared<GoodsModel>();
        goods->feed_id = id;
        goods->title = "秋冬加厚羊羔绒外套";
        goods->publish_time = int64_t(host().clock().now() + startsIn);
        goods->goods_endtime = goods->publish_time + 86400;
        return goods;
    }
    static kit::NotificationService& service() { return *kit::NotificationService::shared(); }

    std::shared_ptr<SetUpViewController> page;
};

TEST_F(SettingsPageTest, ShowsTwoGroupsOfRowsWithoutIconsAndTheStoredSwitches) {
    EXPECT_TRUE(isShowing(SetUpViewController::Title));
    ASSERT_EQ(page->tableView()->numberOfSections(), 2);
    ASSERT_EQ(page->tableView()->numberOfRows(0), 4);
    ASSERT_EQ(page->tableView()->numberOfRows(1), 1);
    const char* titles[] = {"2G/3G网络下载图片", "推送", "清除浏览记录", "清空缓存"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(row(0, i)->titleLabel()->text(), titles[i]);
        // With its icon hidden, the title starts 20 points from the left edge.
        EXPECT_EQ(row(0, i)->titleLabel()->frame(), (kit::ui::Rect{20, 0, 200, 45}));
        EXPECT_TRUE(row(0, i)->leftImageView()->isHidden());
    }
    EXPECT_TRUE(isShowing("关于我们"));
    EXPECT_TRUE(row(0, 0)->rowSwitch()->isOn());
    EXPECT_TRUE(row(0, 1)->rowSwitch()->isOn());
    EXPECT_DOUBLE_EQ(page->tableView()->rectForFooter(0).height(), 20);
    EXPECT_EQ(page->view()->backgroundColor(), kit::ui::Color::fromRGB(239, 239, 244));
    // Its page view counts under the settings page's id.
    auto pages = MMDBManager::sharedManager()->getComPVArray();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0]->pvID, SetUpViewController::PageID);
    EXPECT_EQ(pages[0]->pvCnt, 1);
}

TEST_F(SettingsPageTest, SettingsAndAboutPagesMatchTheirReferencePictures) {
    EXPECT_TRUE(testing_support::matchesReference(
        host().snapshot(), testing_support::referencePath("tests/account/reference/SetUpViewController.png", __FILE__),
        0.01, 2.0));
    ASSERT_TRUE(tapRow(1, 0));
    transition();
    EXPECT_TRUE(testing_support::matchesReference(
        host().snapshot(),
        testing_support::referencePath("tests/account/reference/AboutUSViewController.png", __FILE__), 0.01, 2.0));
}

TEST_F(SettingsPageTest, ThePicturesSwitchStoresItsStateAndFollowsTheDataSavingPrompt) {
    ASSERT_TRUE(host().flipSwitch(*row(0, 0)->rowSwitch()));
    EXPECT_FALSE(settings().boolForKey(MineViewCell::PicturesSetting));
    // Flipping back checks the other direction and leaves the setting true, so the notification
    // below has something to change.
    ASSERT_TRUE(host().flipSwitch(*row(0, 0)->rowSwitch()));
    EXPECT_TRUE(settings().boolForKey(MineViewCell::PicturesSetting));

    // The posted false means pictures off. The visible switch and the stored setting must both
    // follow, without any touch on the row.
    kit::AppContext::current().notifications().post("changeimagePattern", false);
    EXPECT_FALSE(row(0, 0)->rowSwitch()->isOn());
    EXPECT_FALSE(settings().boolForKey(MineViewCell::PicturesSetting));

    // Tapping the row beside its switch changes nothing.
    ASSERT_TRUE(tapRow(0, 0));
    EXPECT_FALSE(row(0, 0)->rowSwitch()->isOn());
    EXPECT_FALSE(settings().boolForKey(MineViewCell::PicturesSetting));
}

// Two kinds of notification are scheduled: the goods reminder, which also has a row in the
// database, and a sign-in reminder known only to the notification service. Switching push off
// removes both, and switching it on can rebuild only the one with a stored row.
TEST_F(SettingsPageTest, PushOffCancelsEveryLocalNotificationAndPushOnSchedulesTheStoredRemindersAgain) {
    auto goods = comingGoods(7, 3600);
    ASSERT_TRUE(MMLocalNotificationManager::addNotifiOfGoods(goods));
    kit::LocalNotification other;
    other.fireDate = host().clock().now() + 7200;
    other.alertBody = "签到提醒";
    other.userInfo = kit::Value{{"task", true}};
    service().schedule(other);
    // Registering beforehand gives the switch a registration to undo, so the later check for false
    // means something.
    service().registerForRemoteNotifications();
    ASSERT_EQ(service().scheduled().size(), 2u);

    ASSERT_TRUE(host().flipSwitch(*row(0, 1)->rowSwitch()));
    EXPECT_FALSE(settings().boolForKey(MineViewCell::PushSetting));
    EXPECT_TRUE(service().scheduled().empty()) << "the sale reminder goes with the rest";
    EXPECT_FALSE(service().isRegisteredForRemoteNotifications());
    // This surviving row is what the reminder is rebuilt from when push is switched on again.
    EXPECT_TRUE(MMDBManager::sharedManager()->existNoticeOfGoods(goods)) << "the reminder list keeps its row";

    ASSERT_TRUE(host().flipSwitch(*row(0, 1)->rowSwitch()));
    EXPECT_TRUE(settings().boolForKey(MineViewCell::PushSetting));
    auto scheduled = service().scheduled();
    ASSERT_EQ(scheduled.size(), 1u) << "only the goods reminders come back";
    EXPECT_EQ(kit::readInteger(scheduled[0].userInfo, "goodsID"), 7);
    // The rebuilt reminder must again fire ReminderLead seconds before the sale opens, not at the
    // opening and not counted from the moment of the flip.
    EXPECT_DOUBLE_EQ(scheduled[0].fireDate, double(goods->publish_time) - MMLocalNotificationManager::ReminderLead);
    EXPECT_TRUE(service().isRegisteredForRemoteNotifications());
}

// The history is emptied and the notification sent within the tap itself, before any time passes.
// Only the notice runs on the clock: the first text at once, the second by 1.2 seconds, still
// fading at 2.2 and gone at 2.7.
TEST_F(SettingsPageTest, ClearingTheBrowseHistoryEmptiesItTellsTheHomePageAndShowsTheNotice) {
    auto browsed = std::make_shared<GoodsModel>();
    browsed->feed_id = 3;
    UserBrowseCache::shareUserBrowseCache()->cacheArray().push_back(browsed);
    int refreshes = 0;
    auto token = kit::AppContext::current().notifications().addObserver(SetUpViewController::RefreshBrowseNotification,
                                                                        [&](const kit::Notification&) { ++refreshes; });

    ASSERT_TRUE(tapRow(0, 2));
    EXPECT_TRUE(UserBrowseCache::shareUserBrowseCache()->cacheArray().empty());
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(isShowing(SetUpViewController::CleaningText));
    advance(1.2);
    EXPECT_TRUE(isShowing(SetUpViewController::CleanedText));
    advance(1.0);
    EXPECT_TRUE(page->cacheReLabel()) << "fading out";
    advance(0.5);
    EXPECT_EQ(noticeCount(), 0u);
    // The page must drop its own reference as well as take the label off the screen.
    EXPECT_FALSE(page->cacheReLabel());

    // Already empty: the same again.
    ASSERT_TRUE(tapRow(0, 2));
    // The notification goes out even when there was nothing left to clear.
    EXPECT_EQ(refreshes, 2);
    EXPECT_TRUE(isShowing(SetUpViewController::CleaningText));
}

TEST_F(SettingsPageTest, ClearingTheCacheEmptiesLibraryFetchesTheFollowListAndKeepsOneNotice) {
    std::filesystem::path cached = storeLibraryPath() / "UserAllFollow";
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before the next line looks for it.
    std::ofstream(cached) << "{}";
    ASSERT_TRUE(std::filesystem::exists(cached));
    // The fetched list writes the file again: it waits at the server until the emptying is seen.
    holdReply(FollowListRoute);

    ASSERT_TRUE(tapRow(0, 3));
    EXPECT_FALSE(std::filesystem::exists(cached));
    // The emptying spares the Preferences folder.
    EXPECT_TRUE(std::filesystem::exists(storeLibraryPath() / "Preferences"));
    EXPECT_TRUE(isShowing(SetUpViewController::CleaningText));
    // Waits for the request to arrive, not for an answer, which is still being held.
    ASSERT_TRUE(waitForRequests(FollowListRoute));

    advance(0.5);
    // A second tap while the first notice is up must send a second request but must not add a
    // second label.
    ASSERT_TRUE(tapRow(0, 3));
    ASSERT_TRUE(waitForRequests(FollowListRoute, 2));
    EXPECT_EQ(noticeCount(), 1u);
    // The second tap started the notice's steps again: still "正在清理..." a second after the first.
    advance(0.8);
    EXPECT_TRUE(isShowing(SetUpViewController::CleaningText));
    // By the advance() calls, 1.2 seconds have now passed since the second tap, the point at which
    // the history test also sees the finished text.
    advance(0.4);
    EXPECT_TRUE(isShowing(SetUpViewController::CleanedText));
    EXPECT_EQ(noticeCount(), 1u);
    // This makes 2.8 seconds since the second tap, beyond the 2.7 at which the history test finds
    // its notice gone.
    advance(1.6);
    EXPECT_EQ(noticeCount(), 0u);
}

TEST_F(SettingsPageTest, TheAboutRowOpensTheAboutPage) {
    ASSERT_TRUE(tapRow(1, 0));
    transition();
    // The cast gives null for any other screen, so the next check covers both that a page opened
    // and that it is the right one.
    auto about = std::dynamic_pointer_cast<AboutUSViewController>(appNav()->topViewController());
    ASSERT_TRUE(about);
    for (const char* text :
         {AboutUSViewController::AppName, AboutUSViewController::WeiboLine, AboutUSViewController::RightsNotice}) {
        EXPECT_TRUE(isShowing(text)) << text;
    }
    // The expected version is read from the package instead of being written out, so a new version
    // number does not break the test.
    EXPECT_TRUE(isShowing(kit::PackageInfo::shared()->shortVersion()));
    about->navLeftButtonAction();
    transition();
    EXPECT_EQ(appNav()->topViewController(), page);
}

// The observer notes which page is on top at the moment it is called. A notification sent after
// the page was popped, or not sent at all, would leave the flag false.
TEST_F(SettingsPageTest, TheBackButtonTellsTheMinePageBeforeItCloses) {
    bool pageWasOnTop = false;
    auto token = kit::AppContext::current().notifications().addObserver(
        SetUpViewController::MineViewStatPVNotification,
        [&](const kit::Notification&) { pageWasOnTop = appNav()->topViewController() == page; });
    page->navLeftButtonAction();
    transition();
    EXPECT_TRUE(pageWasOnTop);
    EXPECT_NE(appNav()->topViewController(), page);
}

} // namespace

} // namespace settings_page_test
