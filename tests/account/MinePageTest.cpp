// The Mine page as a person uses it, on the root screen of the app's own stack against the local
// server's accounts: the head logged out and in, the gender button and its screen, every shortcut,
// row and button and the screen it opens, the page's two requests and their replies, the page
// view counted again when an opened screen closes, the logout and the night look.
#include "account/LoginScreenTest.h"

#include "EditInfoViewController.h"
#include "GenderSelectController.h"
#include "MineView.h"
#include "MineViewController.h"
#include "OrderTryViewController.h"
#include "RecShowViewController.h"
#include "RecuritViewController.h"
#include "SetUpViewController.h"
#include "ShareAppViewController.h"
#include "StyleChangeController.h"
#include "SuggestViewController.h"
#include "articles/AttentionListViewController.h"
#include "credits/CreditTaskViewController.h"
#include "credits/TaskModel.h"
#include "watch/stare/StareViewController.h"

#include "net/state/MMUserInfoManager.h"
#include "store/MMDBManager.h"
#include "store/PVModel.h"
#include "store/WeiXinModel.h"
#include "widgets/UIImageView_WebCache.h"

#include "FramedPicture.h"
#include "TestPictures.h"

#include "kit/base/Settings.h"
#include "kit/net/ImageLoader.h"
#include "kit/services/PushClient.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

#include <nlohmann/json.hpp>

namespace mine_page_test {

namespace {

using namespace kit::ui;

// Works on the app's real navigation stack, with a MineView laid over the root screen. No root
// controller manages that page here, so the helpers do the root's part: they hide the bar and let
// pushes, pops and layout finish before a test looks.
class MinePageTest : public account_tests::LoginScreenTest {
protected:
    void SetUp() override {
        LoginScreenTest::SetUp();
        // Starts as the root screen would, without a bar; screens pushed later may bring it back.
        appNav()->setNavigationBarHidden(true, false);
    }
    // The page as the root screen shows it.
    std::shared_ptr<MineView> showPage() {
        // The first controller of the stack, not the top one, so the page lands on the root even
        // if something is pushed over it.
        auto root = appNav()->viewControllers().front();
        auto page = MineView::initWithFrame(root->view()->bounds());
        root->view()->addSubview(page);
        // Lets layout finish, so that a test can find and tap things straight away.
        host().settle();
        return page;
    }
    // Goes through the real login screen and returns to the root. A failed assertion in here
    // leaves only this helper, not the test that called it, so later failures in a test may have
    // their cause here.
    void logInAs(const std::string& name, const std::string& password) {
        openLoginScreen();
        logIn(name, password);
        // The post marks the login as done. Popping before it would take the login screen away
        // while it is still at work.
        ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
        transition();
        appNav()->popToRootViewController(false);
        host().settle();
    }
    // What the root screen does when it comes into view: it hides the bar its pushed screens show.
    void rootShowsItsPage() {
        // Does nothing while another screen is pushed, since that screen's bar is its own.
        if (appNav()->viewControllers().size() == 1) {
            appNav()->setNavigationBarHidden(true, false);
            host().settle();
        }
    }
    static kit::Settings& settings() { return kit::AppContext::current().settings(); }
    // Adds up the stored counts of the entries with this page's id, and gives 0 if there are none.
    // Tests compare two readings and not a fixed number, because logging in and showing the page
    // may already have counted.
    static int64_t minePageViews() {
        int64_t count = 0;
        for (const auto& page : MMDBManager::sharedManager()->getComPVArray()) {
            count += page->pvID == MineView::PageID ? page->pvCnt : 0;
        }
        return count;
    }
    std::shared_ptr<ViewController> top() const { return appNav()->topViewController(); }
    // Taps the tile, button or menu row that shows the text and lets the push end.
    bool tapAndSettle(std::string_view text) {
        rootShowsItsPage();
        std::shared_ptr<View> target = host().findText(text);
        // Climbs from the label to the menu row around it, because a row is selected through its
        // cell. For a tile or button no cell is found on the way up and the text's own view is
        // tapped.
        for (auto up = target; up; up = up->superview()) {
            if (std::dynamic_pointer_cast<TableViewCell>(up)) {
                target = up;
                break;
            }
        }
        // Remembered before the transition, so the caller learns whether the tap itself landed,
        // not whether a screen opened.
        bool tapped = host().tap(target);
        transition();
        return tapped;
    }
    void backToRoot() {
        appNav()->popToRootViewController(false);
        host().settle();
    }
};

TEST_F(MinePageTest, TheHeadShowsTheAccountLoggedOutAndIn) {
    // Clears the choice first, because making the page with none stored writes the default, which
    // is checked below.
    settings().removeObjectForKey(MineView::GenderSetting);
    auto page = showPage();
    EXPECT_TRUE(isShowing("未登录"));
    EXPECT_FALSE(host().isVisible(*page->nickLabel()));
    EXPECT_EQ(page->genderButton()->currentTitle(), "性别:女");
    EXPECT_EQ(settings().integerForKey(MineView::GenderSetting), 2) << "none chosen stores the girl";
    EXPECT_DOUBLE_EQ(page->headHeight(), 217);
    EXPECT_DOUBLE_EQ(page->avatar()->borderWidth(), 0);

    // Logged out, the block around the avatar does nothing; the avatar opens the login screen.
    host().tapAt({page->userInfoView()->frame().width() - 80, 130});
    // Gives a push time to finish, if one had started, so the count of one screen really means
    // that nothing opened.
    transition();
    EXPECT_EQ(appNav()->viewControllers().size(), 1u);
    ASSERT_TRUE(host().tap(page->avatar()));
    transition();
    auto login = std::dynamic_pointer_cast<LoginViewController>(top());
    ASSERT_TRUE(login);
    EXPECT_EQ(login->cpl(), 0);

    logIn("xiaoman@example.com", "secret88");
    ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
    transition();
    EXPECT_TRUE(isShowing("林小满"));
    EXPECT_FALSE(isShowing("未登录"));
    // The avatar has a border only for a logged-in user: 0 above, 0.75 here.
    EXPECT_DOUBLE_EQ(page->avatar()->borderWidth(), 0.75);
    // Once when the page was made, again for the logged-in user.
    ASSERT_TRUE(waitForRequests(MineView::TaskListPath, 2) && waitForRequests(MineView::WeiXinPath));
    // The latest request is the one made for the logged-in user, so it is the one that must carry
    // the user's sign.
    EXPECT_EQ(received(MineView::TaskListPath).back().header("usersign"), "a3f1c9d27e4b8f60");
    // The server's picture replaces the place picture.
    ASSERT_TRUE(waitUntil([&] { return page->avatar()->currentImage() != bundlePicture("mineView_head_place.png"); }));
    // The first picture after the page was made is kept for the next pages to show at once.
    ASSERT_TRUE(waitUntil([] { return kit::ImageLoader::shared()->isOnDisk(MineView::AvatarImageKey); }));

    // Logged in, the avatar and the block open the profile, with the page told of its changes.
    rootShowsItsPage();
    // The same tap that opened the login screen above now leads to the profile, so the avatar
    // decides by the login state at the time of the tap.
    ASSERT_TRUE(host().tap(page->avatar()));
    transition();
    EXPECT_TRUE(std::dynamic_pointer_cast<EditInfoViewController>(top()));
}

// The account's 120 × 120 picture shrinks into the 50-pt circle whole, not magnified to its middle.
TEST_F(MinePageTest, TheAvatarShowsTheUsersWholePictureInItsCircle) {
    const std::string avatarPath = "/static/goods/1.png";
    devserver::Reply picture;
    picture.body = testing_support::framedPng(120, 120, 12);
    picture.contentType = "image/png";
    // Set before the page and the login exist, since either may ask for the picture.
    setReply(avatarPath, picture);
    auto page = showPage();
    logInAs("xiaoman@example.com", "secret88");
    ASSERT_TRUE(waitForRequests(avatarPath));
    // The request reaching the server does not mean the picture has been decoded and set; the
    // quiet wait covers the rest.
    ASSERT_TRUE(waitForQuiet());
    rootShowsItsPage();
    ASSERT_TRUE(page->avatar()->currentImage());
    EXPECT_TRUE(testing_support::showsWholeFramedPicture(*page->avatar(), page->avatar()->bounds()));
    // The 50-pt circle at two pixels a point needs 100, so the 120-pixel picture is reduced as it
    // is read and the smaller one is what gets kept.
    EXPECT_EQ(page->avatar()->currentImage()->pixelWidth(), 100) << "read at the circle's own pixels";
    auto kept = kit::ImageLoader::shared()->imageFromMemory(MineView::AvatarImageKey);
    ASSERT_TRUE(kept) << "kept for the next pages";
    EXPECT_EQ(kept->width, 100);
}

// The cases share one page and run in order, each starting from the name the last one left. After
// 小满 a null name changes nothing, but a record with no name at all, or an empty one, clears the
// label.
TEST_F(MinePageTest, TheNicknameFollowsTheRecordAndANullNameKeepsTheOneShown) {
    auto users = MMUserInfoManager::sharedPaser();
    auto page = showPage();
    struct Case {
        kit::Value record;
        const char* shown;
    } cases[] = {
        {{{"isActived", true}, {"user_name", "小满"}}, "小满"},
        {{{"isActived", true}, {"user_name", nullptr}}, "小满"},
        {{{"isActived", true}}, ""},
        {{{"isActived", true}, {"user_name", "周末"}}, "周末"},
        {{{"isActived", true}, {"user_name", ""}}, ""},
    };
    for (const Case& c : cases) {
        users->storeUserInfo(c.record);
        page->reloadUserInfo(users->curUserInfo());
        EXPECT_EQ(page->nickLabel()->text(), c.shown) << c.record.dump();
        // Even with an empty name the page counts as logged in, so the nickname label stays and
        // the logged-out label stays hidden.
        EXPECT_TRUE(host().isVisible(*page->nickLabel()));
        EXPECT_FALSE(host().isVisible(*page->unLoginLabel()));
    }
    // The profile screen's save shows the stored name the same way.
    users->storeUserInfo({{"isActived", true}, {"user_name", "新名字"}});
    // Takes no record, so the new name can only come from the one stored just before.
    page->editInfoEnd();
    EXPECT_EQ(page->nickLabel()->text(), "新名字");
}

// Reading the text can also write: with 0 or nothing stored, getGender stores 2 and answers as for
// 2. The values 1, 2 and 3 are left as they are.
TEST_F(MinePageTest, TheGenderTextFollowsTheStoredChoice) {
    struct Case {
        std::optional<int64_t> stored;
        const char* text;
        int64_t after;
    } cases[] = {
        {1, "性别:男", 1}, {2, "性别:女", 2}, {0, "性别:女", 2}, {std::nullopt, "性别:女", 2}, {3, "性别:全部", 3}};
    for (const Case& c : cases) {
        if (c.stored) {
            settings().setInteger(MineView::GenderSetting, *c.stored);
        } else {
            // An empty optional stands for the key being absent, which is a different start from a
            // stored 0.
            settings().removeObjectForKey(MineView::GenderSetting);
        }
        EXPECT_EQ(MineView::getGender(), c.text);
        EXPECT_EQ(settings().integerForKey(MineView::GenderSetting), c.after);
    }
}

TEST_F(MinePageTest, TheGenderScreenStoresTheChoiceAndTheButtonShowsIt) {
    settings().setInteger(MineView::GenderSetting, 2);
    auto page = showPage();
    ASSERT_TRUE(tapAndSettle("性别:女"));
    auto gender = std::dynamic_pointer_cast<GenderSelectController>(top());
    ASSERT_TRUE(gender);
    EXPECT_EQ(gender->title(), "性别选择");
    // Tapping the picture only selects; the button after it closes the screen, and by then the
    // choice is stored as 1.
    ASSERT_TRUE(host().tap(gender->genderView()->boyImage()));
    ASSERT_TRUE(host().tap(gender->genderView()->nextButton()));
    transition();
    EXPECT_EQ(appNav()->viewControllers().size(), 1u);
    EXPECT_EQ(settings().integerForKey(MineView::GenderSetting), 1);
    EXPECT_EQ(page->genderButton()->currentTitle(), "性别:男");

    // The back button leaves the choice and still refreshes the button.
    ASSERT_TRUE(tapAndSettle("性别:男"));
    // Changed behind the open screen's back. The button can read 性别:全部 afterwards only if going
    // back reads the setting again, and if that way out does not write the screen's own choice
    // over it.
    settings().setInteger(MineView::GenderSetting, 3);
    std::dynamic_pointer_cast<GenderSelectController>(top())->navLeftButtonAction();
    transition();
    EXPECT_EQ(appNav()->viewControllers().size(), 1u);
    EXPECT_EQ(page->genderButton()->currentTitle(), "性别:全部");
}

// Both entries need an account. The prompt appears in place, the stack stays at one screen, and
// the shared list sends no request.
TEST_F(MinePageTest, LoggedOutTheWatchedGoodsAndSharedListAskForALoginAndOpenNothing) {
    showPage();
    for (const char* entry : {"盯着的商品", "收藏的文章"}) {
        ASSERT_TRUE(tapAndSettle(entry));
        EXPECT_TRUE(isShowing("这个功能需要登录才能使用哦")) << entry;
        EXPECT_EQ(appNav()->viewControllers().size(), 1u) << entry;
        // The prompt has to go before the next entry is tapped, or it would cover the page and its
        // text would satisfy the next check.
        ASSERT_TRUE(tapText("关闭"));
        host().settle();
    }
    EXPECT_TRUE(received("Fx/getUserAttention").empty());
}

// Opens each entry from the same page and closes it with the screen's own back action, not a pop
// from outside, because the page view is counted on that way out.
TEST_F(MinePageTest, EveryTileRowAndButtonOpensItsScreenAndItsCloseCountsThePageAgain) {
    logInAs("xiaoman@example.com", "secret88");
    auto page = showPage();
    struct Case {
        const char* tap;
        std::function<bool(const std::shared_ptr<ViewController>&)> opened;
        bool countsOnClose;
    };
    // The cart, the orders and the trials open the same class, so the type alone would not notice
    // two tiles being swapped; the purpose is compared as well.
    auto shopList = [](int64_t purpose) {
        return [purpose](const std::shared_ptr<ViewController>& screen) {
            auto list = std::dynamic_pointer_cast<OrderTryViewController>(screen);
            return list && list->viewType() == purpose;
        };
    };
    // The argument is a null pointer used only for its type and is never dereferenced. It lets the
    // table name a class in a plain expression.
    auto is = [](auto* typed) {
        return [](const std::shared_ptr<ViewController>& screen) {
            return std::dynamic_pointer_cast<std::remove_pointer_t<decltype(typed)>>(screen) != nullptr;
        };
    };
    // The texts must match the labels exactly, including the space that ends the three shop tiles.
    // The three shop lists and 加入我们 count the page on closing; the other six leave the count
    // alone.
    Case cases[] = {
        {"盯着的商品", is((StareViewController*)nullptr), false},
        {"购物车 ", shopList(OrderTryViewController::Cart), true},
        {"我的订单 ", shopList(OrderTryViewController::Orders), true},
        {"我的试用 ", shopList(OrderTryViewController::Trials), true},
        {"收藏的文章", is((AttentionListViewController*)nullptr), false},
        {"推荐中显示内容开关", is((RecShowViewController*)nullptr), false},
        {"视图切换", is((StyleChangeController*)nullptr), false},
        {"推荐应用给好友", is((ShareAppViewController*)nullptr), false},
        {"建议与帮助", is((SuggestViewController*)nullptr), false},
        {"加入我们", is((RecuritViewController*)nullptr), true},
    };
    for (const Case& c : cases) {
        // Rows further down may be out of view, and a tap needs its target on the screen.
        ASSERT_TRUE(host().scrollUntilTextShows(*page->tableView(), c.tap)) << c.tap;
        ASSERT_TRUE(tapAndSettle(c.tap)) << c.tap;
        auto screen = top();
        EXPECT_TRUE(c.opened(screen)) << c.tap << " opened " << screen->className();
        // Read after the screen has opened and before it closes, so the difference is the work of
        // the close alone.
        int64_t before = minePageViews();
        auto mmScreen = std::dynamic_pointer_cast<MMViewController>(screen);
        ASSERT_TRUE(mmScreen);
        mmScreen->navLeftButtonAction();
        transition();
        // Every entry must end back at the root, as the next one starts by tapping the page there.
        EXPECT_EQ(top(), appNav()->viewControllers().front()) << c.tap;
        EXPECT_EQ(minePageViews(), before + (c.countsOnClose ? 1 : 0)) << c.tap;
    }
    EXPECT_EQ(received("Fx/getUserAttention").size(), 1u) << "the shared list asks for its first page";

    // The settings button, and the settings page's back button counts the page again.
    rootShowsItsPage();
    ASSERT_TRUE(host().tap(page->settingsButton()));
    transition();
    auto setUp = std::dynamic_pointer_cast<SetUpViewController>(top());
    ASSERT_TRUE(setUp);
    int64_t before = minePageViews();
    setUp->navLeftButtonAction();
    transition();
    EXPECT_EQ(minePageViews(), before + 1);
}

// A closing row has no height of its own (row 1 of section 0 measures 0), yet it counts as a row.
// Index arithmetic on the menu has to allow for it: sections 0 to 2 report two rows for one
// visible entry, and section 3 reports three real ones.
TEST_F(MinePageTest, TheMenuHasItsSectionsWithAClosingRowBetweenThem) {
    auto page = showPage();
    auto& table = *page->tableView();
    ASSERT_EQ(table.numberOfSections(), 4);
    std::vector<int> rows;
    for (int section = 0; section < 4; ++section) {
        rows.push_back(table.numberOfRows(section));
        EXPECT_DOUBLE_EQ(table.rectForHeader(section).height(), 10);
    }
    EXPECT_EQ(rows, (std::vector<int>{2, 2, 2, 3})) << "one row and a closing row each, the last section none";
    EXPECT_DOUBLE_EQ(table.rectForRow({0, 0}).height(), 45);
    EXPECT_DOUBLE_EQ(table.rectForRow({0, 1}).height(), 0);
    EXPECT_DOUBLE_EQ(table.rectForRow({3, 2}).height(), 45);
    // Asks the page directly with a section that does not exist; the answer must be 0 and not a
    // read past the end of the menu.
    EXPECT_EQ(page->numberOfRows(table, 9), 0);
}

// Follows the sign-in task from the first reply, through a sign-in, to two replies that must not
// disturb it.
TEST_F(MinePageTest, TheTaskListGivesTheSignInTaskAndASignInAsksAgain) {
    logInAs("xiaoman@example.com", "secret88");
    auto page = showPage();
    // Asked when the page was made and again once the refreshed user record has come.
    ASSERT_TRUE(waitForRequests(MineView::TaskListPath, 2));
    // Both conditions are needed: the task may be there from the first reply while the second
    // request is still out.
    ASSERT_TRUE(waitUntil([&] { return !page->isAsking() && page->task() != nullptr; }));
    EXPECT_EQ(page->task()->taskID, TaskModel::SignInTask);
    EXPECT_EQ(page->task()->userNum, 0);
    EXPECT_EQ(settings().arrayForKey("UserScore"), kit::Value::array({120, 5, 0, 0}));

    // Counted before the post, so that the extra request can be told from the earlier ones.
    size_t asked = received(MineView::TaskListPath).size();
    kit::AppContext::current().notifications().post("doneSignTask");
    // Checked without waiting, so the count goes from 0 to 1 on the notification itself and does
    // not depend on the new request's reply.
    EXPECT_EQ(page->task()->userNum, 1);
    ASSERT_TRUE(waitForRequests(MineView::TaskListPath, asked + 1));

    // A refusal or a reply without a task list leaves the task as it was.
    auto kept = page->task();
    for (const char* reply : {R"({"errno": 2001, "errmsg": "请先登录", "data": null})",
                              R"({"errno": 0, "errmsg": "", "data": {"total_score": 3}})"}) {
        setApiReply(MineView::TaskListPath, reply);
        page->getUserTaskList();
        // The sign-in already made one request beyond the starting count, so the first pass waits
        // for two more than that count and the second pass for three.
        ASSERT_TRUE(waitForRequests(MineView::TaskListPath, ++asked + 1));
        ASSERT_TRUE(waitUntil([&] { return !page->isAsking(); }));
        // Compares pointers: the page must hold the very same task, not an equal one built again.
        EXPECT_EQ(page->task(), kept) << reply;
    }
}

// The replies run in order on one page, each acting on the record the last one left. Error 5 keeps
// zhoumo_shop, while 9001 drops it. The fourth stores a record again so that the reply without an
// id has something to drop, and the last starts with none.
TEST_F(MinePageTest, TheSellerRecordIsKeptDroppedOrLeftByTheReply) {
    auto page = showPage();
    ASSERT_TRUE(waitUntil([&] { return !page->isAsking(); }));
    struct Case {
        const char* reply;
        bool kept;
        const char* weixinID;
    } cases[] = {
        {R"({"errno": 0, "errmsg": "", "data": {"id": "501", "weixin_id": "zhoumo_shop", "wx_status": 1}})", true,
         "zhoumo_shop"},
        {R"({"errno": 5, "errmsg": "忙", "data": null})", true, "zhoumo_shop"},
        {R"({"errno": 9001, "errmsg": "", "data": null})", false, ""},
        {R"({"errno": 0, "errmsg": "", "data": {"id": "502", "weixin_id": "second"}})", true, "second"},
        // A profile without an id is no profile.
        {R"({"errno": 0, "errmsg": "", "data": {"weixin_id": "third"}})", false, ""},
        {R"({"errno": 9002, "errmsg": "", "data": null})", false, ""},
    };
    size_t asked = 0;
    for (const Case& c : cases) {
        setApiReply(MineView::WeiXinPath, c.reply);
        page->getUserWeiXin();
        // The number grows with each case, so a case waits for its own request and is not
        // satisfied by an earlier one.
        ASSERT_TRUE(waitForRequests(MineView::WeiXinPath, ++asked));
        ASSERT_TRUE(waitUntil([&] { return !page->isAsking(); }));
        EXPECT_EQ(page->weiXinModel() != nullptr, c.kept) << c.reply;
        EXPECT_EQ(page->weiXinModel() ? page->weiXinModel()->weixin_id : "", c.weixinID) << c.reply;
    }
    // A published seller profile is taken as the page's record.
    auto published = std::make_shared<WeiXinModel>();
    published->weixin_id = "published";
    kit::AppContext::current().notifications().post("changeWeiXinModel", published);
    // The page takes the published object itself and not a copy, which the pointer comparison
    // shows.
    EXPECT_EQ(page->weiXinModel(), published);
    // The same notification with an object of another type is ignored, so the record from the last
    // post stays.
    kit::AppContext::current().notifications().post("changeWeiXinModel", std::string("no record"));
    EXPECT_EQ(page->weiXinModel(), published);
}

TEST_F(MinePageTest, AFailedRequestShowsTheNetworkTip) {
    auto page = showPage();
    // The page's own request must reach the server before it stops, so that the request made below
    // is the one that fails.
    ASSERT_TRUE(waitForRequests(MineView::TaskListPath));
    host().settle();
    stopServer();
    page->getUserWeiXin();
    ASSERT_TRUE(waitForText(MineView::NetworkTip));
}

// Checks what a logout removes from the settings, what it posts, and how the page looks right
// after, all without waiting, so this work is done by the time logout() returns.
TEST_F(MinePageTest, LogoutClearsTheAccountAndTellsTheApp) {
    logInAs("13800138000", "secret88");
    auto page = showPage();
    ASSERT_TRUE(isShowing("林小满"));
    // Puts values in place first; otherwise finding these keys empty at the end would prove
    // nothing.
    settings().setObject("TBResponseObject", kit::Value{{"token", "t"}});
    settings().setInteger("not_audit_count", 3);
    // Logging in has posted already, so the record is emptied to let the count below cover the
    // logout alone.
    posts.clear();

    page->logout();
    for (const char* key : {"CurrentUser", "TBResponseObject", "not_audit_count"}) {
        EXPECT_TRUE(settings().objectForKey(key).is_null()) << key;
    }
    EXPECT_EQ(postsOf("GetData"), 1u);
    EXPECT_EQ(kit::PushClient::shared()->alias(), "0");
    EXPECT_TRUE(isShowing("未登录"));
    EXPECT_FALSE(host().isVisible(*page->nickLabel()));
    EXPECT_FALSE(MMUserInfoManager::sharedPaser()->userIsLogin());
}

TEST_F(MinePageTest, RepliesStillOnTheirWayAtALogoutWriteNothingForTheNextUser) {
    logInAs("xiaoman@example.com", "secret88");
    auto page = showPage();
    ASSERT_TRUE(waitForRequests(MineView::TaskListPath, 2));
    // Requests from the login and from making the page must be finished, or their replies would
    // mix with the two held back below.
    ASSERT_TRUE(waitForQuiet());
    // Shows that there is stored data to lose, so its absence at the end means something.
    ASSERT_TRUE(CreditTaskViewController::getTaskData()) << "a task list was stored for the user";

    size_t tasksAsked = received(MineView::TaskListPath).size();
    size_t userAsked = received("User/getUserInfo").size();
    // The server takes the requests but keeps the answers back, which fixes the order the test
    // needs: asked while logged in, logged out, then answered.
    holdServerReply(MineView::TaskListPath);
    holdServerReply("User/getUserInfo");
    page->getUserTaskList();
    MMUserInfoManager::sharedPaser()->getUserInfo();
    // Both requests have to be at the server before the logout. One sent later would be a request
    // with no user, which is another case.
    ASSERT_TRUE(waitForRequests(MineView::TaskListPath, tasksAsked + 1));
    ASSERT_TRUE(waitForRequests("User/getUserInfo", userAsked + 1));
    page->logout();
    server().clearReplies();
    releaseReplies();
    // Waits for the late replies to be handled, since a wrong write would otherwise come after the
    // checks and go unnoticed.
    EXPECT_TRUE(waitForQuiet());

    EXPECT_FALSE(CreditTaskViewController::getTaskData());
    for (const char* key : {"UserScore", "CurrentUser"}) {
        EXPECT_TRUE(settings().objectForKey(key).is_null()) << key;
    }
    EXPECT_TRUE(isShowing("未登录"));
    // A reply whose content is dropped must still end the asking state, or the page would stay
    // busy for the next user.
    EXPECT_FALSE(page->isAsking()) << "the page may ask again";
}

// A logout made from the profile screen while the user's avatar is still on its way: the picture
// that comes after shows on no page and is kept nowhere, and the next login starts from the place
// picture, not the former face. A goods picture asked meanwhile still lands.
TEST_F(MinePageTest, AnAvatarStillOnItsWayAtALogoutShowsAndKeepsNothing) {
    const std::string avatarPath = "/static/goods/1.png";
    const std::string goodsPath = "/static/goods/2.png";
    logInAs("xiaoman@example.com", "secret88");
    // Held only after the login has gone through, so it is the new page's download that gets
    // stuck.
    holdServerReply(avatarPath);
    holdServerReply(goodsPath);
    // The count before the page is made; one more post means the refreshed record has arrived.
    size_t refreshes = postsOf("OpenUserInfo");
    auto page = showPage();
    // The record the page asks for anew brings the download of the avatar it keeps.
    ASSERT_TRUE(waitUntil([&] { return postsOf("OpenUserInfo") > refreshes; }));
    ASSERT_TRUE(waitForRequests(avatarPath));
    // An ordinary picture with no tie to the account, stuck at the same time, to show that the
    // logout drops the avatar and not every download under way.
    auto goods = std::make_shared<ImageView>(Rect{0, 0, 40, 40});
    UIImageView_WebCache::setImageWithURL(goods, serverBase() + goodsPath, nullptr);
    ASSERT_TRUE(waitForRequests(goodsPath));

    rootShowsItsPage();
    ASSERT_TRUE(host().tap(page->avatar()));
    transition();
    auto profile = std::dynamic_pointer_cast<EditInfoViewController>(top());
    ASSERT_TRUE(profile);
    ASSERT_TRUE(tapText("退出当前账号"));
    // The first tap asks for confirmation, and this second one carries out the logout.
    ASSERT_TRUE(tapText("退出登录"));
    server().clearReplies();
    releaseReplies();
    // The held pictures have now arrived, so each check below is made after they had their chance
    // to be shown or stored.
    ASSERT_TRUE(waitForQuiet());
    // The pointer taken earlier keeps the profile screen alive, so its picture can still be
    // examined once the logout has closed it.
    EXPECT_EQ(profile->headView()->image(), bundlePicture("head_place.png"));
    advance(0.2);
    transition();

    EXPECT_EQ(page->avatar()->currentImage(), bundlePicture("mineView_head_place.png"));
    auto loader = kit::ImageLoader::shared();
    // The picture could be left under two keys, the page's fixed one and its own address, and each
    // is looked up both on disk and in memory.
    for (const std::string& key : {std::string(MineView::AvatarImageKey), serverBase() + avatarPath}) {
        EXPECT_FALSE(loader->isOnDisk(key)) << key;
        EXPECT_FALSE(loader->imageFromMemory(key)) << key;
    }
    EXPECT_TRUE(goods->image()) << "a public picture is nobody's to drop";

    size_t avatarAsked = received(avatarPath).size();
    holdServerReply(avatarPath);
    logInAs("xiaoman@example.com", "secret88");
    // One more request than before shows that the same user's avatar is fetched anew and not found
    // in a store that outlived the logout.
    ASSERT_TRUE(waitForRequests(avatarPath, avatarAsked + 1));
    rootShowsItsPage();
    // The answer is still held, so whatever the page shows now was there before the download: it
    // must be the place picture.
    EXPECT_EQ(page->avatar()->currentImage(), bundlePicture("mineView_head_place.png"));
    server().clearReplies();
    releaseReplies();
    EXPECT_TRUE(waitForQuiet());
}

// Posts the notification without touching the stored setting, so the page has to follow the posted
// value. The same page goes dark and back, which also shows that the day look is fully restored.
TEST_F(MinePageTest, NightModeDarkensTheHeadAndDayBringsTheBrandRedBack) {
    auto page = showPage();
    auto& center = kit::AppContext::current().notifications();
    center.post("nightMode", true);
    // By night the head is filled with a picture pattern, so there is no single colour to compare
    // as there is by day.
    EXPECT_TRUE(page->userInfoView()->backgroundColor().isPattern());
    EXPECT_EQ(page->backgroundColor(), Color::fromRGB(32, 32, 32));
    EXPECT_DOUBLE_EQ(page->avatar()->alpha(), 0.7);
    EXPECT_EQ(page->unLoginLabel()->textColor(), Color::fromRGB(178, 178, 178));
    center.post("nightMode", false);
    EXPECT_EQ(page->userInfoView()->backgroundColor(), Color::fromRGB(228, 44, 49));
    EXPECT_DOUBLE_EQ(page->settingsButton()->alpha(), 1);
    EXPECT_EQ(page->unLoginLabel()->textColor(), Color::white());
}

TEST_F(MinePageTest, ThePushedMinePageHidesTheBarAndItsBackButtonCloses) {
    // Shows the bar first, so that finding it hidden is the work of the pushed page and not left
    // over from the set-up.
    appNav()->setNavigationBarHidden(false, false);
    auto screen = MineViewController::init();
    appNav()->pushViewController(screen, false);
    host().settle();
    EXPECT_TRUE(appNav()->isNavigationBarHidden());
    EXPECT_EQ(screen->mineView()->superview(), screen->view());
    EXPECT_TRUE(isShowing("未登录"));
    ASSERT_TRUE(host().tap(pictureButton("goBack.png")));
    transition();
    EXPECT_EQ(appNav()->viewControllers().size(), 1u);
}

// Uses no fixture, because the screen size is an option given when a host is created and each
// width needs a host of its own. The head and the icon both grow by 4 points at 414, while 375
// still has the sizes of 320.
TEST(MinePageLayoutTest, TheHeadAndItsShortcutsGrowOnTheWidestScreen) {
    struct Case {
        double width;
        double head;
        double icon;
        double titleSize;
    } cases[] = {{320, 217, 17, 12}, {375, 217, 17, 12}, {414, 221, 21, 13}};
    for (const Case& c : cases) {
        headless::HostOptions options;
        options.screenSize = {c.width, 736};
        headless::Host host([] { return std::make_shared<net_tests::PlainAppDelegate>(); }, options);
        ASSERT_TRUE(host.launch());
        auto page = MineView::initWithFrame({0, 0, c.width, 736});
        EXPECT_DOUBLE_EQ(page->headHeight(), c.head) << c.width;
        auto tile = std::dynamic_pointer_cast<Button>(page->tableView()->viewWithTag(MineView::CartTile));
        ASSERT_TRUE(tile) << c.width;
        // Four tiles share the width: 80 points each at 320, 93.75 at 375 and 103.5 at 414.
        EXPECT_DOUBLE_EQ(tile->frame().width(), c.width / 4);
        EXPECT_DOUBLE_EQ(tile->frame().height(), c.head - MineView::UserInfoHeight);
        for (const auto& part : tile->subviews()) {
            // A button brings an image view and a title label of its own. They are skipped here
            // and below, since the tile's icon and text are separate subviews laid out by the
            // page.
            if (auto icon = std::dynamic_pointer_cast<ImageView>(part); icon && icon != tile->imageView()) {
                // The icon is centred across the tile, 12 points from its top. At 320 its left
                // edge is (80 - 17) / 2 = 31.5, and at 414 it is (103.5 - 21) / 2 = 41.25.
                EXPECT_EQ(icon->frame(), (Rect{(c.width / 4 - c.icon) / 2, 12, c.icon, c.icon})) << c.width;
            }
            if (auto title = std::dynamic_pointer_cast<Label>(part); title && title != tile->titleLabel()) {
                EXPECT_EQ(title->text(), "购物车 ");
                EXPECT_EQ(title->font(), Font::system(c.titleSize)) << c.width;
            }
        }
    }
}

} // namespace

} // namespace mine_page_test
