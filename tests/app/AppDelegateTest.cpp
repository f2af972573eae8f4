// The app's own start-up on a fresh home folder and again on the same one: the first launch's
// settings, database and first-run screens, a same-version launch that keeps them, the upgrade
// rule for the stored user, what start-up registers, and the lifecycle steps on the manual clock.
#include "AppDelegate.h"
#include "FLoginViewController.h"
#include "ForthCustomView.h"
#include "GoodsModel.h"
#include "GuideViewController.h"
#include "MMDBManager.h"
#include "MMUserInfoManager.h"
#include "MainViewController.h"
#include "NavSafeViewController.h"
#include "OpenOAuthManager.h"
#include "ShopModel.h"
#include "UserBrowseCache.h"
#include "WaitViewController.h"

#include "RunningAppTest.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"
#include "kit/base/Settings.h"
#include "kit/net/UrlCache.h"
#include "kit/services/PushClient.h"
#include "kit/services/WeChatClient.h"
#include "kit/services/WebView.h"
#include "kit/services/WeiboClient.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>

namespace app_delegate_test {

namespace {

// Starts the whole app on a fresh home folder, changes what it stored or the state it runs in, and
// then relaunches it or moves it through its lifecycle. The stored version decides the path: none
// or a different one brings the first-run screens, the same one goes straight to the root.
// Settings, database and files outlive a relaunch, while objects such as the navigation controller
// belong to one launch, so the helpers fetch them anew on each call. Times are compared exactly
// because the clock moves only by hand.
class AppDelegateTest : public RunningAppTest {
protected:
    static kit::Settings& settings() { return kit::AppContext::current().settings(); }
    static std::shared_ptr<kit::ui::NavigationController> appNav() { return AppDelegate::current()->nav(); }
    static std::string databasePath() { return MMDBManager::sharedManager()->createDataBasePath(); }
    // A stored, logged-in user and the version the last launch ran.
    static void storeUserOfVersion(const std::string& version) {
        MMUserInfoManager::sharedPaser()->storeUserInfo(
            kit::Value::parse(R"({"uid": "8", "user_sign": "s8", "isActived": 1})"));
        // Replaces the version the running app has just stored, so the next launch takes itself
        // for an upgrade from this one.
        settings().setString("version", version);
        settings().synchronize();
    }
};

TEST_F(AppDelegateTest, FirstLaunchResetsTheSettingsAndShowsTheFirstRunScreensOverTheRoot) {
    launchApp();
    kit::Settings& stored = settings();
    EXPECT_FALSE(stored.stringForKey("version").empty());
    // These switches start out on, while the two in the next loop start out off. Code that reads
    // one of them on a first launch relies on these values.
    for (const char* key : {"LocalDefault", "kSwitchStatus", "kPushSwitchStatus", "UpdateRe", "firstLaunch"}) {
        EXPECT_TRUE(stored.boolForKey(key)) << key;
    }
    for (const char* key : {"Update", "isSign"}) {
        EXPECT_FALSE(stored.boolForKey(key)) << key;
    }
    EXPECT_EQ(stored.integerForKey("ListStyle"), 1);
    EXPECT_EQ(stored.integerForKey("gender"), 0);
    EXPECT_EQ(stored.integerForKey("bottomIndex"), 0);
    // An exact comparison works because the manual clock has not moved since the launch.
    EXPECT_EQ(stored.objectForKey("firstLaunchTime"), kit::Value(kit::AppContext::current().now()));
    EXPECT_TRUE(std::filesystem::exists(databasePath()));
    EXPECT_EQ(AppDelegate::current()->OOType, AppDelegate::NoPendingLogin);

    auto stack = appNav()->viewControllers();
    // The stack is indexed below, so its size has to be certain first. The order runs from the
    // root to the top: the user meets the picture pages first, then the login, then the gender
    // guide, with the main screen beneath them.
    ASSERT_EQ(stack.size(), 4u);
    EXPECT_TRUE(std::dynamic_pointer_cast<MainViewController>(stack[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<GuideViewController>(stack[1]));
    EXPECT_TRUE(std::dynamic_pointer_cast<FLoginViewController>(stack[2]));
    EXPECT_TRUE(std::dynamic_pointer_cast<WaitViewController>(stack[3]));
    EXPECT_TRUE(std::dynamic_pointer_cast<NavSafeViewController>(appNav()));
    EXPECT_TRUE(waitForRequests("WsApp/getActivityConfig"));
}

TEST_F(AppDelegateTest, FirstRunPagesAreSwipedSkippedAndLeftWithAGender) {
    launchApp();
    auto wait = std::dynamic_pointer_cast<WaitViewController>(appNav()->topViewController());
    ASSERT_TRUE(wait);
    // Stopping on the third picture stays; dragging past it leaves.
    for (int page = 1; page < WaitViewController::PageCount; ++page) {
        // Each drag moves one page on. Starting at page 0, PageCount - 1 drags end on the last
        // picture, and the pages must still be on top then.
        ASSERT_TRUE(host().drag(wait->scroll(), {-200, 0}));
        advance(1);
        EXPECT_EQ(wait->pageControl()->currentPage(), page);
    }
    EXPECT_EQ(appNav()->topViewController(), wait);
    // A short, quick drag beyond the last picture is enough to leave. It covers 60 points in 0.05
    // seconds, against 200 for turning a page above.
    ASSERT_TRUE(host().drag(wait->scroll(), {-60, 0}, 0.05));
    advance(1);
    ASSERT_TRUE(std::dynamic_pointer_cast<FLoginViewController>(appNav()->topViewController()));

    ASSERT_TRUE(tapText("稍后再说，立即进入"));
    advance(1);
    auto guide = std::dynamic_pointer_cast<GuideViewController>(appNav()->topViewController());
    ASSERT_TRUE(guide);
    // Confirming without a choice must bring the alert and stay on the guide. The alert is closed
    // before the pictures beneath it are tapped.
    ASSERT_TRUE(tapText("确定"));
    EXPECT_TRUE(isShowing("你还没有选择性别哦~"));
    ASSERT_TRUE(tapText("知道了"));
    advance(1);
    ASSERT_TRUE(host().tap(guide->genderView()->boyImage()));
    // The second picture replaces the first choice, so the two are never selected together.
    ASSERT_TRUE(host().tap(guide->genderView()->girlImage()));
    EXPECT_EQ(guide->genderView()->genderSelect(), ForthCustomView::Woman);
    ASSERT_TRUE(tapText("确定"));
    advance(1);
    // The choice is stored under "IndexGender", a different key from the "gender" that the first
    // launch sets to 0.
    EXPECT_EQ(settings().integerForKey("IndexGender"), 2);
    // Confirming takes the guide off the stack and leaves the root alone.
    ASSERT_EQ(appNav()->viewControllers().size(), 1u);
}

TEST_F(AppDelegateTest, SameVersionLaunchKeepsTheDatabaseAndGoesToTheRoot) {
    launchApp();
    // The first launch stored 1 here. Finding 3 after the relaunch proves the defaults were not
    // written again.
    settings().setInteger("ListStyle", 3);
    settings().synchronize();
    // A row of its own shows that the database was kept, which the mere existence of the file
    // would not.
    MMDBManager::sharedManager()->insertOnePromInfo(10, kit::AppContext::current().now());
    ASSERT_TRUE(host().relaunch());
    EXPECT_EQ(settings().integerForKey("ListStyle"), 3);
    EXPECT_TRUE(MMDBManager::sharedManager()->existPromInfoWithID(10));
    ASSERT_EQ(appNav()->viewControllers().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<MainViewController>(appNav()->topViewController()));
}

TEST_F(AppDelegateTest, AnUpgradeDropsTheUserOnlyFromVersionsBeforeTheOldestKept) {
    struct Case {
        const char* stored;
        bool kept;
    };
    // Versions compare with missing parts as 0, so "3.6" is older than "3.6.6".
    for (const Case& c : {Case{"3.6.5", false}, Case{"3.6", false}, Case{"3.6.6", true}, Case{"3.7.0", true}}) {
        SCOPED_TRACE(c.stored);
        // The rounds share one home folder, so each starts the app, stores the user and the old
        // version again, and then relaunches.
        launchApp();
        storeUserOfVersion(c.stored);
        ASSERT_TRUE(host().relaunch());
        // The limit is 3.6.6 itself: 3.6.5 and 3.6, read as 3.6.0, lose the user, while 3.6.6 and
        // 3.7.0 keep the login.
        EXPECT_EQ(MMUserInfoManager::sharedPaser()->userIsLogin(), c.kept);
        EXPECT_EQ(settings().stringForKey("version"), "3.7.1");
        // The first-run screens return after every version change, even when the user is kept.
        EXPECT_EQ(appNav()->viewControllers().size(), 4u);
    }
}

TEST_F(AppDelegateTest, StartUpRegistersTheOutsideClientsTheWebUserAgentAndTheBarsTitle) {
    launchApp();
    // The same checks run after the first launch and after one relaunch, so a registration made in
    // the first launch alone would fail the second round.
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch ? "second launch" : "first launch");
        EXPECT_EQ(kit::WeChatClient::shared()->appId(), "wx3d9f27a4b81e7d13");
        EXPECT_EQ(kit::WeChatClient::shared()->appDescription(), "demo 2.0");
        EXPECT_EQ(kit::WeiboClient::shared()->appKey(), "8047395168");
        // Registered for this run only, so a later launch does not add the suffix twice.
        EXPECT_EQ(kit::ui::WebView().userAgent(), std::string(kit::ui::WebView::DefaultUserAgent) + "/ios_tavu_0.0.2");
        const kit::ui::TitleTextAttributes& title = appNav()->navigationBar().titleTextAttributes();
        EXPECT_EQ(title.color, kit::ui::Color::white());
        EXPECT_EQ(title.font.pointSize(), 20);
        EXPECT_FALSE(title.font.isBold());
        EXPECT_EQ(title.shadowOffset, (kit::ui::Size{0, 0}));
        ASSERT_TRUE(host().relaunch());
    }
}

TEST_F(AppDelegateTest, ResigningClearsTheBadgesSavesTheBrowseHistoryAndStoresTheCloseTime) {
    launchApp();
    auto goods = GoodsModel::initWithDictionary(kit::Value{{"goodsID", 501}});
    // The browsed goods get a shop before they go into the cache, with the shop id taken from the
    // cache's own constant.
    goods->shopModel = ShopModel::initShop();
    goods->shopModel->shopID = UserBrowseCache::TmallShopID;
    UserBrowseCache::shareUserBrowseCache()->updateUserBrowseCacheWithGood(goods);
    // Both badges start above zero, so finding 0 later means they were cleared and not simply
    // never set.
    host().application().setApplicationIconBadgeNumber(4);
    kit::PushClient::shared()->setBadge(4);
    const auto history = kit::AppContext::current().folders().library() / "userBrowseCacheData";
    // The file must be missing up to here. Its presence afterwards can then come only from going
    // to the background.
    ASSERT_FALSE(std::filesystem::exists(history));
    // Moves the clock away from the launch time, so the stored close time cannot be mistaken for
    // it.
    advance(30);
    host().sendToBackground();
    EXPECT_EQ(host().application().applicationIconBadgeNumber(), 0);
    EXPECT_EQ(kit::PushClient::shared()->badge(), 0);
    EXPECT_TRUE(std::filesystem::exists(history));
    EXPECT_EQ(settings().objectForKey("lastCloseTime"), kit::Value(kit::AppContext::current().now()));
    ASSERT_TRUE(host().relaunch());
    // After the relaunch the history has to come from the file, and its one entry still carries
    // the goods' id 501.
    ASSERT_EQ(UserBrowseCache::shareUserBrowseCache()->cacheArray().size(), 1u);
    EXPECT_EQ(UserBrowseCache::shareUserBrowseCache()->cacheArray()[0]->feed_id, 501);
}

TEST_F(AppDelegateTest, BecomingActiveFetchesTheNoticeReportsAndPrunesRemindersUnlessItIsTheReturnFromAShare) {
    launchApp();
    // The launch makes these two requests itself. Waiting for them here keeps them out of the
    // counts taken before each step.
    ASSERT_TRUE(waitForRequests("Basis/getSystemNotice"));
    ASSERT_TRUE(waitForRequests("/install.php"));
    auto database = MMDBManager::sharedManager();
    // Builds goods whose sale starts the given number of seconds from now, under a fixed id so the
    // database can find them again.
    auto reminder = [](int64_t id, double startsIn) {
        auto goods = GoodsModel::initWithDictionary(kit::Value{{"goodsID", id}});
        goods->feed_id = id;
        goods->publish_time = static_cast<int64_t>(kit::AppContext::current().now() + startsIn);
        return goods;
    };
    // The first step alone spends 3600 seconds away, so this sale is due by the time a step first
    // does its work. The four steps add up to 3780 seconds, which leaves the other sale, at 10800,
    // about 7020 away and well outside the five minutes.
    auto soon = reminder(1, 3600);
    auto later = reminder(2, 3 * 3600);
    database->insertOneNoticeOfGoods(soon);
    database->insertOneNoticeOfGoods(later);
    auto manager = OpenOAuthManager::sharedManager();
    // Each step prepares the share state, says how long the app is away and whether the return
    // should do the usual work. The steps build on each other: the second one proves that the
    // first used up its share.
    struct Step {
        const char* name;
        std::function<void()> before;
        double away; // seconds in the background
        bool runs;
    };
    const std::vector<Step> steps{
        {"the app comes back from a share, without its answer", [&] { manager->setForShare(true); }, 3600, false},
        {"the activation after that does its work again", [] {}, 60, true},
        // WeChat is not on this machine: the share reaches no app and waits for nothing.
        {"a share that reached no outside app",
         [&] {
             manager->shareAppWithDescription("好用的购物助手", OpenOAuthManager::WeChatChat);
             EXPECT_FALSE(manager->forShare());
         },
         60, true},
        // No outside app takes a share of a kind the app does not know: nothing is waited for.
        {"a share of an unknown kind",
         [&] {
             // Both ways of sharing are tried with each kind, and neither may leave the app
             // waiting for an answer.
             for (int64_t unknownKind : {int64_t{0}, int64_t{204}}) {
                 manager->shareAppWithDescription("好用的购物助手", unknownKind);
                 EXPECT_FALSE(manager->forShare()) << unknownKind;
                 manager->shareOnePicture(kit::Value{{"title", "图"}}, unknownKind);
                 EXPECT_FALSE(manager->forShare()) << unknownKind;
             }
         },
         60, true},
    };
    // A pruned reminder does not come back, so from the first working step on the nearer one is
    // expected to stay gone, whatever later steps do.
    bool ranOnce = false;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The preparation runs before the requests are counted, so the counts cover the trip to
        // the background and back.
        step.before();
        size_t notices = received("Basis/getSystemNotice").size();
        size_t reports = received("/install.php").size();
        host().sendToBackground();
        advance(step.away);
        host().bringToForeground();
        if (step.runs) {
            EXPECT_TRUE(waitForRequests("Basis/getSystemNotice", notices + 1));
            EXPECT_TRUE(waitForRequests("/install.php", reports + 1));
        } else {
            // Nothing should arrive, so there is no request to wait for. Letting the app settle
            // gives an unwanted one the chance to show up before the counts are compared.
            host().settle();
            EXPECT_EQ(received("Basis/getSystemNotice").size(), notices);
            EXPECT_EQ(received("/install.php").size(), reports);
        }
        EXPECT_FALSE(manager->forShare()) << "the return ends the wait";
        ranOnce = ranOnce || step.runs;
        // Only reminders whose sale starts within five minutes go.
        EXPECT_EQ(database->existNoticeOfGoods(soon), !ranOnce);
        EXPECT_TRUE(database->existNoticeOfGoods(later));
    }
}

TEST_F(AppDelegateTest, ExitingShrinksTheWindowAwayAndThenEndsTheApp) {
    launchApp();
    auto window = AppDelegate::current()->window();
    AppDelegate::exitApplication();
    // Alpha and frame already read their final values while the animation runs. The frame shrinks
    // to an empty one at 160, 284, the middle of a 320 by 568 window.
    EXPECT_EQ(window->alpha(), 0);
    EXPECT_EQ(window->frame(), (kit::ui::Rect{160, 284, 0, 0}));
    // Stopping 0.1 seconds short shows that the app ends with the animation and not before it, and
    // the last 0.1 completes the duration.
    advance(AppDelegate::ExitAnimationDuration - 0.1);
    EXPECT_FALSE(host().exitStatus());
    advance(0.1);
    EXPECT_EQ(host().exitStatus(), 0);
}

TEST_F(AppDelegateTest, AMemoryWarningEmptiesTheURLCacheAndKeepsTheLibrarysFiles) {
    launchApp();
    auto cache = kit::UrlCache::shared();
    // The capacities are 4 MiB in memory and 32 MiB on disk, as 4 and 32 times 1048576 bytes.
    EXPECT_EQ(cache->memoryCapacity(), 4194304);
    EXPECT_EQ(cache->diskCapacity(), 33554432);
    EXPECT_EQ(cache->folder(), kit::AppContext::current().folders().caches() / "nsurlcache");
    kit::HttpRequest request;
    request.url = serverBase() + "/static/a.json";
    kit::HttpResponse response;
    response.statusCode = 200;
    // A max-age of 600 seconds keeps the response fresh for the rest of the test, so its later
    // absence is not a matter of expiry.
    response.headers = {{"Cache-Control", "max-age=600"}};
    // The response must really be stored first, otherwise the empty cache after the warning would
    // prove nothing.
    ASSERT_TRUE(cache->storeResponse(request, response, "{}"));
    // The user's followed keywords live in the Library folder.
    const auto keywords = kit::AppContext::current().folders().library() / "KwModelCacheData";
    ASSERT_TRUE(kit::writeFileAtomically(keywords, "kept"));
    host().memoryWarning();
    // The warning empties the cache, whose folder lies under caches, and must not reach the file
    // in the Library folder checked next.
    EXPECT_FALSE(cache->cachedResponse(request));
    EXPECT_TRUE(std::filesystem::exists(keywords));
}

} // namespace

} // namespace app_delegate_test
