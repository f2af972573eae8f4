// The current user as a person meets it, against the local server's accounts: logging in on the
// login screen, refusals and failures, outside logins, the login popup in front of a feature, the
// bind-phone prompt and the credit tasks.
#include "MMUserInfoManager.h"
#include "FindPwdViewController.h"
#include "LoginAlertView.h"
#include "LoginViewController.h"

#include "account/LoginScreenTest.h"
#include "widgets/UserPictures.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/services/PushClient.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>

namespace mm_user_info_manager_test {

namespace {

// Accounts the local server knows. Each sign is the user_sign expected in the stored record after
// that account logs in.
constexpr const char* EmailAccount = "xiaoman@example.com";
constexpr const char* EmailSign = "a3f1c9d27e4b8f60";
constexpr const char* MobileAccount = "13900139000";
constexpr const char* MobileSign = "7b52e0aa91cd3f48";
// Takes the logins by email; those by mobile number go to another route, so a reply set for this
// one does not touch them.
constexpr const char* LoginRoute = "User/nativeLogin";

// A screen whose "收藏" button needs a logged-in user: it asks the user manager first.
class CollectScreen : public kit::ui::ViewController {
public:
    void viewDidLoad() override {
        auto collect = kit::ui::Button::make(kit::ui::ButtonType::System, {20, 100, 120, 40});
        collect->setTitle("收藏");
        collect->addTarget(kit::ui::ControlEvent::TouchUpInside, [this](kit::ui::Control&) {
            // True means that the popup was put in front and the feature must stop. The count
            // therefore grows only for a logged-in user.
            if (!MMUserInfoManager::sharedPaser()->showLoginAlertWithCreDict(false, "")) {
                ++collected;
            }
        });
        view()->addSubview(collect);
    }
    int collected = 0;
};

class MMUserInfoManagerTest : public account_tests::LoginScreenTest {
protected:
    // Empty when nobody is stored, which is how the tests tell a failed login from a successful
    // one.
    std::optional<kit::Value> storedUser() const { return MMUserInfoManager::sharedPaser()->curUserInfo(); }
    // The type defaults to HTML, since the caller uses this to serve a page where a JSON answer is
    // expected.
    void serverAnswersLogins(int status, const std::string& body, const char* type = "text/html") {
        devserver::Reply reply;
        reply.status = status;
        reply.body = body;
        reply.contentType = type;
        setReply(LoginRoute, reply);
    }
};

TEST_F(MMUserInfoManagerTest, LoginsByEmailAndMobileStoreTheUserWhoseSignTheNextRequestsCarry) {
    struct Case {
        const char* account;
        const char* password;
        const char* sign;
        const char* path;
        int64_t userType;
    } cases[] = {
        {EmailAccount, "secret88", EmailSign, LoginRoute, 104},
        {MobileAccount, "pass1234", MobileSign, "User/mobileLogin", 105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        // Without this the second row could find the user whom the first row stored and pass on an
        // old record.
        host().context().settings().removeObjectForKey("CurrentUser");
        posts.clear();
        openLoginScreen();
        logIn(c.account, c.password);
        // This is the last post of a login, so once it has come the whole sequence can be
        // compared, order included.
        ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
        EXPECT_EQ(posts, (std::vector<std::string>{"UserNeedLogin 0", "GetData", "OpenUserInfo YES"}));

        // Looking under the row's own path proves that the account was recognised as an email
        // address or a mobile number and sent to the matching route.
        auto sent = received(c.path);
        ASSERT_FALSE(sent.empty());
        EXPECT_TRUE(sent.back().signatureValid);
        auto user = storedUser();
        ASSERT_TRUE(user);
        EXPECT_EQ(kit::readText(*user, "user_sign"), c.sign);
        EXPECT_TRUE(kit::readFlag(*user, "isActived"));
        EXPECT_EQ(kit::readInteger(*user, "status"), 300);
        EXPECT_EQ(kit::readInteger(*user, "userType"), c.userType);
        // The record is kept in the settings, so the password typed on the screen must not be in
        // it.
        EXPECT_FALSE(kit::hasMember(*user, "password"));
        EXPECT_EQ(kit::PushClient::shared()->alias(), c.sign) << "pushes are addressed by the user's sign";
        EXPECT_EQ(MMUserInfoManager::sharedPaser()->userScore(), kit::readInteger(*user, "score"));
        // Goes back to the root screen so that the next row opens the login screen from the same
        // place.
        appNav()->popToRootViewController(false);
    }

    // After a relaunch the stored user signs the next request.
    ASSERT_TRUE(host().relaunch());
    listen();
    EXPECT_TRUE(MMUserInfoManager::sharedPaser()->userIsLogin());
    EXPECT_TRUE(MMUserInfoManager::sharedPaser()->userIsWeiShang());
    MMUserInfoManager::sharedPaser()->getUserInfo();
    ASSERT_TRUE(waitForRequests("User/getUserInfo", 1));
    auto refresh = received("User/getUserInfo").back();
    EXPECT_EQ(refresh.header("usersign"), MobileSign);
    EXPECT_TRUE(refresh.signatureValid);
    // A refresh posts the name without "YES"; a login posts it with "YES". Tests that wait for one
    // of them rely on the difference.
    EXPECT_TRUE(waitForPost("OpenUserInfo")) << "the refreshed record is stored";
}

// Refusals must leave no trace: no stored user, no "GetData", and a message fit for a person even
// where the server's own wording is not.
TEST_F(MMUserInfoManagerTest, ARefusalShowsTheServersMessageAndStoresNothing) {
    struct Case {
        const char* account;
        const char* password;
        const char* shown;
    } cases[] = {
        {EmailAccount, "wrong-pass", "密码错误"}, // the server says "sign is wrong"
        {"nobody@example.com", "secret88", "该账号不存在"},
    };
    openLoginScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        // The same screen serves both rows, so what the last row left in the fields is removed
        // first.
        field("请输入邮箱/手机号")->setText("");
        field("密码")->setText("");
        logIn(c.account, c.password);
        ASSERT_TRUE(waitUntil([&] { return host().isShowing(c.shown); }));
        EXPECT_TRUE(host().isShowing("提示"));
        EXPECT_FALSE(storedUser());
        EXPECT_FALSE(MMUserInfoManager::sharedPaser()->userIsLogin());
        // The alert is closed before the next row, so that the form is free again and a message
        // seen later belongs to that row.
        ASSERT_TRUE(host().tapText("确定"));
        host().advance(1);
    }
    EXPECT_EQ(std::count(posts.begin(), posts.end(), "GetData"), 0);
}

TEST_F(MMUserInfoManagerTest, AFormTheServerWouldRefuseIsStoppedOnTheScreen) {
    openLoginScreen();
    logIn("ab", "secret88");
    EXPECT_TRUE(host().isShowing("用户名不能少于3位!"));
    // The name has two characters where three are needed. No request on the route shows that the
    // form was checked before anything was sent.
    EXPECT_TRUE(received(LoginRoute).empty());
}

// The two failures end differently. An unreadable answer brings up an alert, while a missing
// connection posts a failure state and shows the no-network tip. Neither may store a user.
TEST_F(MMUserInfoManagerTest, ATransportFailureAndAReplyThatIsNotJsonAreFailures) {
    openLoginScreen();
    // The status is 200, so only the body tells that this is no login answer.
    serverAnswersLogins(200, "<html><body>维护中</body></html>");
    logIn(EmailAccount, "secret88");
    ASSERT_TRUE(waitUntil([&] { return host().isShowing("登录失败"); }));
    EXPECT_FALSE(storedUser());
    EXPECT_EQ(std::count(posts.begin(), posts.end(), "GetData"), 0);
    EXPECT_EQ(std::count(posts.begin(), posts.end(), "OpenUserInfo YES"), 0);
    EXPECT_EQ(kit::PushClient::shared()->alias(), "") << "no alias for nobody";
    ASSERT_TRUE(host().tapText("确定"));
    host().advance(1);

    posts.clear();
    stopServer();
    // The form is still filled in from the first attempt, so tapping the button sends the same
    // login again.
    ASSERT_TRUE(host().tapText("登录"));
    ASSERT_TRUE(waitForPost("uploadSuccess"));
    // "uploadSuccess" is posted here at the end of a failed login, so it must not be read as a
    // sign that the user is in.
    EXPECT_EQ(posts, (std::vector<std::string>{"UserNeedLogin 0", "ZorvaLogin 3", "uploadSuccess"}));
    // Gives the tip time to slide into view before it is looked for.
    host().advance(0.6);
    EXPECT_TRUE(host().isShowing("当前处于无网络连接，请检查网络设置"));
    EXPECT_FALSE(storedUser());
}

// The same outside account logs in twice. The "firstLogin" setting picks the path: with it, one
// post and no push alias; without it, the posts of an ordinary login and an alias.
TEST_F(MMUserInfoManagerTest, AnOutsideLoginFirstTimeAndAgain) {
    auto manager = MMUserInfoManager::sharedPaser();
    // From the first-launch screen: only "firstLogin" at the end, and the setting goes.
    host().context().settings().setBool("firstLogin", true);
    manager->loginWithOpenIDOAuthType("qq", "QQ-OPEN-1", "token-1", std::nullopt);
    ASSERT_TRUE(waitForPost("firstLogin"));
    // Comparing the whole list also proves that "GetData" and the login screen's own posts did not
    // go out.
    EXPECT_EQ(posts, (std::vector<std::string>{"firstLogin"}));
    EXPECT_FALSE(host().context().settings().hasKey("firstLogin"));
    EXPECT_TRUE(kit::PushClient::shared()->alias().empty()) << "alias untouched";
    auto first = storedUser();
    ASSERT_TRUE(first);
    // An outside login is stored with status 304, where a login by email or mobile number has 300.
    EXPECT_EQ(kit::readInteger(*first, "status"), 304);

    // Again, from the login screen: the server finds the same account.
    posts.clear();
    // Removes the first record, so that the one read below must come from the second login.
    host().context().settings().removeObjectForKey("CurrentUser");
    manager->loginWithOpenIDOAuthType("qq", "QQ-OPEN-1", "token-2", std::string("小满"));
    ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
    EXPECT_EQ(posts, (std::vector<std::string>{"ZorvaLogin 0", "ZorvaLogin 1", "GetData", "OpenUserInfo YES"}));
    auto again = storedUser();
    ASSERT_TRUE(again);
    // The open id is the same but the token is new, so equal uids show that the account is found
    // by its open id.
    EXPECT_EQ(kit::readInteger(*again, "uid"), kit::readInteger(*first, "uid"));
    EXPECT_EQ(kit::PushClient::shared()->alias(), kit::readText(*again, "user_sign"));
    // The last request is the second login, the one that was given a name; the first was sent with
    // none.
    auto sent = received("User/ThirdPartyLogin").back();
    EXPECT_TRUE(sent.signatureValid);
    EXPECT_EQ(sent.pair("user_name"), "小满");
    EXPECT_EQ(sent.pair("device_type"), "2");
}

// Follows one feature through the guard: stopped by the popup, closed, stopped again, led to the
// login screen and, once the user is in, carried out.
TEST_F(MMUserInfoManagerTest, TheLoginPopupGuardsAFeatureAndLeadsToTheLoginScreen) {
    auto screen = std::make_shared<CollectScreen>();
    appNav()->pushViewController(screen, false);
    ASSERT_TRUE(host().tapText("收藏"));
    EXPECT_EQ(screen->collected, 0);
    EXPECT_TRUE(host().isShowing("啊哦，需要登录撒>_<"));
    EXPECT_TRUE(host().isShowing("这个功能需要登录才能使用哦"));

    ASSERT_TRUE(host().tapText("关闭"));
    EXPECT_FALSE(host().findClass("LoginAlertView"));
    // Closing the popup does not let the feature through: the next tap meets it again.
    ASSERT_TRUE(host().tapText("收藏"));
    ASSERT_TRUE(host().tapText("去登录"));
    transition();
    EXPECT_FALSE(host().findClass("LoginAlertView"));
    auto login = std::dynamic_pointer_cast<LoginViewController>(appNav()->topViewController());
    ASSERT_TRUE(login);
    // The value that the login screen holds when it was opened from the popup.
    EXPECT_EQ(login->cpl(), 3);
    EXPECT_TRUE(host().isShowing("用户登录"));

    logIn(EmailAccount, "secret88");
    ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
    transition();
    // The same screen object is on top, so the user returns to the page left behind and not to a
    // new copy of it.
    EXPECT_EQ(appNav()->topViewController(), screen) << "the login screen goes once the user is in";
    ASSERT_TRUE(host().tapText("收藏"));
    // The feature does not run by itself after the login. The user has to tap once more, which is
    // why the count is 1 and not 2.
    EXPECT_EQ(screen->collected, 1);
    EXPECT_FALSE(host().findClass("LoginAlertView"));
}

// The flag and the message choose between the looks: with true and no message the popup is plain,
// while a message brings the price-watch look.
TEST_F(MMUserInfoManagerTest, TheLoginPopupsLooks) {
    auto manager = MMUserInfoManager::sharedPaser();
    ASSERT_TRUE(manager->showLoginAlertWithCreDict(true, ""));
    auto plain = manager->lav();
    EXPECT_TRUE(host().isShowing("这个功能需要登录才能使用！\n登录会有积分送哦"));
    EXPECT_EQ(plain->card()->frame().size.height, 146.5);
    EXPECT_EQ(plain->card()->center().y, 284);
    EXPECT_EQ(plain->pictureView()->center().x, 160);

    // Asked for while the first popup still shows; the count below proves that the two do not pile
    // up.
    ASSERT_TRUE(manager->showLoginAlertWithCreDict(false, "盯住降价，第一时间提醒你"));
    EXPECT_EQ(host().findAll([](const kit::ui::View& v) { return v.className() == "LoginAlertView"; }).size(), 1u)
        << "one popup at a time";
    // Read again from the manager, so that the checks are made on the popup now showing.
    auto ding = manager->lav();
    EXPECT_TRUE(host().isShowing("【盯着抢】"));
    EXPECT_TRUE(host().isShowing("露米购物助手—最新上线功能"));
    // 25 points taller than the plain card, which was 146.5.
    EXPECT_EQ(ding->card()->frame().size.height, 171.5);
    EXPECT_EQ(ding->pictureView()->center().x, 150);
    // The picture is placed from the card's upper edge, its centre 33 points above it, so it moves
    // along when the card changes height.
    EXPECT_EQ(ding->pictureView()->center().y, ding->card()->frame().minY() - 33);

    // A message far too long for the card. Its label grows past 80 points but stops at 100.
    std::string longMessage(400, 'x');
    ASSERT_TRUE(manager->showLoginAlertWithCreDict(false, longMessage));
    kit::ui::Rect message = manager->lav()->messageLabel()->frame();
    EXPECT_GT(message.size.height, 80);
    EXPECT_LE(message.size.height, 100) << "cut at 100 points";
    // The card follows its message: 15.5 points of space and 40 more come below it. A message
    // ending at 130 would give a card of 185.5.
    EXPECT_EQ(manager->lav()->card()->frame().size.height, message.maxY() + 15.5 + 40);
}

// The prompt is wanted only for a stored user without a phone: it returns false with nobody stored
// and again for an account that has a number.
TEST_F(MMUserInfoManagerTest, TheBindPhonePromptLeadsToThePhoneForm) {
    auto manager = MMUserInfoManager::sharedPaser();
    EXPECT_FALSE(manager->showBindingWithTel(true)) << "nobody stored";
    manager->zorvaLoginWithEmail("nophone@example.com", "nophone1", false);
    ASSERT_TRUE(waitForPost("OpenUserInfo YES"));

    auto screen = std::make_shared<kit::ui::ViewController>();
    // Lies on top of the root screen, so that refusing can be seen to take it away: two screens
    // become one.
    appNav()->pushViewController(screen, false);
    // The argument changes the reason given to the user: false speaks of exchanging points for
    // gifts, true of the daily sign-in.
    ASSERT_TRUE(manager->showBindingWithTel(false));
    EXPECT_TRUE(host().isShowing("为了你的积分安全，积分兑换礼品前需要先绑定手机号码哦~"));
    ASSERT_TRUE(host().tapText("残忍拒绝"));
    transition();
    EXPECT_EQ(appNav()->viewControllers().size(), 1u) << "refusing leaves the screen";

    // Asked again after the refusal, which shows that declining once does not silence the prompt.
    ASSERT_TRUE(manager->showBindingWithTel(true));
    EXPECT_TRUE(host().isShowing("为了你的积分安全，签到前需要先绑定手机号码哦~"));
    ASSERT_TRUE(host().tapText("去绑定"));
    transition();
    auto form = std::dynamic_pointer_cast<FindPwdViewController>(appNav()->topViewController());
    ASSERT_TRUE(form);
    // The phone form is shared with other uses, and this number is what the prompt opens it with.
    EXPECT_EQ(form->codetype(), 103);
    EXPECT_TRUE(host().isShowing("请输入手机号"));

    manager->zorvaLoginWithEmail(EmailAccount, "secret88", false);
    // The "OpenUserInfo YES" of the first login is still in the posts, so waiting for it could end
    // at once. The sign changes only when the second user has been stored.
    ASSERT_TRUE(waitUntil([&] { return kit::readText(*storedUser(), "user_sign") == EmailSign; }));
    EXPECT_FALSE(manager->showBindingWithTel(true)) << "a bound phone needs no prompt";
}

// Follows one score through the test: 120 at login, 130 after task 2 gives 10, then 135 after task
// 1 gives 5.
TEST_F(MMUserInfoManagerTest, DoneTasksPostTheirNotificationsAndUpdateTheScore) {
    auto manager = MMUserInfoManager::sharedPaser();
    manager->doTaskWithTaskID(2);
    manager->getUserTaskList();
    // Lets the loop run first, so that a request wrongly started would have had its chance to
    // arrive.
    host().settle();
    EXPECT_TRUE(received("ScoreTask/doTask").empty() && received("ScoreTask/getTaskList").empty())
        << "nothing without a user";

    manager->zorvaLoginWithEmail(EmailAccount, "secret88", false);
    ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
    EXPECT_EQ(manager->userScore(), 120);
    manager->getUserTaskList();
    ASSERT_TRUE(waitForRequests("ScoreTask/getTaskList", 1));

    posts.clear();
    manager->doTaskWithTaskID(2);
    ASSERT_TRUE(waitForPost("OpenUserInfo"));
    // The task list is announced before the refreshed user is stored, so a listener to the first
    // post may still read the old score.
    EXPECT_EQ(posts, (std::vector<std::string>{"GetUserTaskList", "OpenUserInfo"}));
    EXPECT_TRUE(host().isShowing("完善个人资料"));
    EXPECT_TRUE(host().isShowing("当前积分 130")) << "the award shows the new total";
    EXPECT_EQ(manager->userScore(), 130) << "the refreshed record's score";
    // The score is also kept in the settings, as the first entry of a list, and must agree with
    // the manager's.
    EXPECT_EQ(host().context().settings().arrayForKey("UserScore")[0], 130);

    posts.clear();
    manager->doTaskWithTaskID(1);
    ASSERT_TRUE(waitForPost("doneSignTask"));
    // Task 1 is the daily sign-in and announces itself by its own post, after the one about the
    // task list.
    EXPECT_EQ(posts, (std::vector<std::string>{"GetUserTaskList", "doneSignTask"}));
    EXPECT_TRUE(host().context().settings().boolForKey("isSign"));
    EXPECT_TRUE(host().isShowing("明日继续签到+10")) << "today's 5 gives 10 tomorrow";

    // Done already: the refusal still refreshes the user.
    posts.clear();
    // The repeat is refused, so neither task post comes. The score is 130 + 5 = 135, with no
    // second 5 added.
    manager->doTaskWithTaskID(1);
    ASSERT_TRUE(waitForPost("OpenUserInfo"));
    EXPECT_EQ(posts, (std::vector<std::string>{"OpenUserInfo"}));
    EXPECT_EQ(manager->userScore(), 135);
}

// A picture of the user's own still on its way when another user logs in is no longer anyone's to
// see: it never shows. A refresh of the same user's record leaves it loading.
TEST_F(MMUserInfoManagerTest, AnotherUsersLoginDropsTheFormerUsersPicturesOnTheirWay) {
    auto manager = MMUserInfoManager::sharedPaser();
    // A user must be stored before the rows begin, since the first refreshes that user and the
    // second replaces them.
    manager->zorvaLoginWithEmail(EmailAccount, "secret88", false);
    ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
    struct Case {
        const char* what;
        const char* picture;
        std::function<void()> change;
        const char* stored; // what the user manager posts once it has stored the record
        bool shown;
    } cases[] = {
        {"the same user's record refreshed", "/static/goods/1.png", [&] { manager->getUserInfo(); }, "OpenUserInfo",
         true},
        {"another user logged in", "/static/goods/2.png",
         [&] { manager->zorvaLoginWithTel(MobileAccount, "pass1234", false); }, "OpenUserInfo YES", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Holding the reply keeps the picture on its way while the user changes. Each row asks for
        // a picture of its own, so the first row's loaded picture cannot stand in for the
        // second's.
        holdServerReply(c.picture);
        auto avatar = std::make_shared<kit::ui::ImageView>(kit::ui::Rect{0, 0, 40, 40});
        UserPictures::shared()->setImageWithURL(avatar, serverBase() + c.picture, nullptr);
        // Makes sure that the loading has begun before the change; otherwise the change would have
        // nothing to drop.
        ASSERT_TRUE(waitForRequests(c.picture));
        // The login above already posted "OpenUserInfo YES". Left in the list, it would end the
        // second row's wait before the new user was stored.
        posts.clear();
        c.change();
        ASSERT_TRUE(waitForPost(c.stored));
        server().clearReplies();
        releaseReplies();
        // An absent picture proves something only once all traffic is over; checked earlier, it
        // could simply still be loading.
        ASSERT_TRUE(waitForQuiet());
        EXPECT_EQ(avatar->image() != nullptr, c.shown);
    }
}

} // namespace

} // namespace mm_user_info_manager_test
