// The invite-friends page and the invitation-code page as a person uses them, against replies the
// test sets: the texts of the progress, fetching, copying and sharing the user's code through the
// outside clients, one more completion on "InviteFriend", and a friend's code submitted once.
#include "credits/TaskPageFixture.h"

#include "AppConfig.h"
#include "OpenOAuthManager.h"
#include "ShareView.h"
#include "Utils.h"
#include "credits/CreTaskInviteViewController.h"
#include "credits/TaskInputCodeViewController.h"
#include "net/state/MMUserInfoManager.h"

#include "kit/services/AppURLOpener.h"
#include "kit/services/Pasteboard.h"
#include "kit/services/QQClient.h"
#include "kit/services/WeChatClient.h"
#include "kit/services/WeiboClient.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextField.h"

#include <nlohmann/json.hpp>

namespace invite_code_pages_test {

namespace {

using credit_tests::TaskPageFixture;

// Both routes are taken from the pages' own constants, so a changed path reaches the tests by
// itself.
constexpr const char* CodeRoute = CreTaskInviteViewController::RequestCodePath;
constexpr const char* UseRoute = TaskInputCodeViewController::UseCodePath;

// The code is pasted into the JSON as it stands, without escaping, so a code with a quote or a
// backslash would break the reply.
std::string codeReply(const std::string& code) {
    return devserver::envelope(0, "", R"({"request_code": ")" + code + R"("})");
}

class InvitePageTest : public TaskPageFixture {
protected:
    // The record is set before the page is pushed, as the texts are built from it. The page keeps
    // the same record, so a test can watch its counts change.
    std::shared_ptr<CreTaskInviteViewController> open(std::shared_ptr<TaskModel> record) {
        auto page = std::make_shared<CreTaskInviteViewController>();
        page->setTaskModel(std::move(record));
        return push(page);
    }
    // Returns once the code is on screen, so that sharing and counting start from a page that has
    // finished fetching.
    std::shared_ptr<CreTaskInviteViewController> openWithCode(std::shared_ptr<TaskModel> record,
                                                              const std::string& code = "K7Q2MX") {
        setApiReply(CodeRoute, codeReply(code));
        auto page = open(std::move(record));
        // EXPECT and not ASSERT, since a helper that returns a value cannot use ASSERT. A code
        // that never came is recorded and the test goes on.
        EXPECT_TRUE(waitForText(code));
        return page;
    }
    // Marks the apps as installed and registers the clients, so that a share gets as far as a
    // client's list of sent messages, where the tests look for it.
    static void installShareApps() {
        auto opener = kit::AppURLOpener::shared();
        for (const char* app : {"weixin", "sinaweibo", "mqq", "mqqapi"}) {
            opener->setInstalled(app, true);
        }
        kit::WeChatClient::shared()->registerApp(kit::WeChatClient::configuredAppId(), "zorva");
        kit::WeiboClient::shared()->registerApp(kit::WeiboClient::configuredAppKey());
    }
    // Read from the configuration, so the expected long text follows the address set there.
    static std::string download() { return AppConfig::shared()->value("app_download_url"); }
};

TEST_F(InvitePageTest, TheTextsFollowTheRecordsProgressAndScore) {
    setApiReply(CodeRoute, codeReply("K7Q2MX"));
    // The credits earned are the score times the completions: 5 x 2 = 10 and 5 x 3 = 15. With no
    // completions there is no such line, marked by nullptr, and the award line sits at 40 instead
    // of 95. The note in brackets goes once the day's limit is reached, as in 3/3.
    struct Case {
        std::shared_ptr<TaskModel> record;
        const char* creditsLine;
        double awardY;
        const char* progress;
    } cases[] = {
        {task(5, "邀请好友", 20, 0, 10), nullptr, 40, "今日完成：0/10（未完成）"},
        {task(5, "邀请好友", 5, 2, 10), "你“邀请好友”已获得10个积分，继续加油哦", 95, "今日完成：2/10（未完成）"},
        {task(5, "邀请好友", 5, 3, 3), "你“邀请好友”已获得15个积分，继续加油哦", 95, "今日完成：3/3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        auto page = open(c.record);
        EXPECT_TRUE(isShowing("“邀请好友”奖励"));
        if (c.creditsLine) {
            EXPECT_TRUE(isShowing(c.creditsLine));
            // Just the quoted task title inside the line is red, not the whole line.
            EXPECT_EQ(redPart(c.creditsLine), "“邀请好友”");
        } else {
            EXPECT_FALSE(host().findTextContaining("已获得"));
        }
        std::string award = "每次奖励：" + std::to_string(c.record->score) + "积分";
        // The award line moves down by 55 points when the credits line is above it, so its
        // position shows whether room was made.
        EXPECT_DOUBLE_EQ(frameOf(award).minY(), c.awardY);
        EXPECT_TRUE(isShowing(c.progress));
        EXPECT_TRUE(host().findTextContaining("小伙伴输入你的专属邀请码之后你就能获得" +
                                              std::to_string(c.record->score) + "积分！"));
        EXPECT_TRUE(button("邀请好友"));
        // The page is closed before the next case, or its texts could still be found and answer
        // for the next page.
        appNav()->popViewController(false);
        host().settle();
    }
}

TEST_F(InvitePageTest, TheCodeShowsWhenItArrivesAndTheCopyButtonCopiesItOrAsksAgain) {
    // Emptied first, so that text left by another test cannot pass for a copied code.
    kit::Pasteboard::general().clear();
    setApiReply(CodeRoute, codeReply("K7Q2MX"));
    // Held so that the copy button can be tapped while the code is still on its way.
    holdReply(CodeRoute);
    auto page = open(task(5, "邀请好友", 20, 0, 10));
    ASSERT_TRUE(waitForRequests(CodeRoute));
    EXPECT_TRUE(isShowing("获取中"));
    // With no code to copy, the tap sends a second request and leaves the pasteboard as it was.
    ASSERT_TRUE(tapText("复制邀请码"));
    ASSERT_TRUE(waitForRequests(CodeRoute, 2)) << "a copy before the code asks again";
    EXPECT_FALSE(kit::Pasteboard::general().string());
    EXPECT_FALSE(host().findTextContaining("复制成功"));
    EXPECT_EQ(received(CodeRoute).back().pair("device_id"), Utils::getUUID().value_or(""));

    // Both requests wait here, the page's own and the one from the copy button. Their answers must
    // end in one code shown.
    releaseReplies();
    ASSERT_TRUE(waitForText("K7Q2MX"));
    EXPECT_FALSE(isShowing("获取中"));
    auto code = std::dynamic_pointer_cast<kit::ui::Label>(host().findText("K7Q2MX"));
    EXPECT_EQ(code->textColor(), credit_colors::brandRed());
    ASSERT_TRUE(tapText("复制邀请码"));
    EXPECT_EQ(kit::Pasteboard::general().string(), "K7Q2MX");
    EXPECT_TRUE(isShowing(" 复制成功 "));
    // Still two requests: once the code is there, copying uses it without asking the server.
    EXPECT_EQ(received(CodeRoute).size(), 2u);
}

TEST_F(InvitePageTest, AReplyWithoutACodeKeepsFetchingAndSaysWhy) {
    // Each case sets either a toast or a code. The server's own message is shown when there is
    // one; a null code and a reply that is not an object both fall back to the general failure
    // text.
    struct Case {
        std::string reply;
        const char* toast;
        const char* code;
    } cases[] = {
        {devserver::envelope(2001, "请先登录"), "请先登录", nullptr},
        {devserver::envelope(0, "", R"({"request_code": null})"), "获取失败", nullptr},
        {R"(["not", "an", "object"])", "获取失败", nullptr},
        {devserver::envelope(5, "稍后再试", R"({"request_code": "ZX81"})"), nullptr, "ZX81"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        setApiReply(CodeRoute, c.reply);
        auto page = open(task(5, "邀请好友", 20, 0, 10));
        if (c.toast) {
            ASSERT_TRUE(waitForText(c.toast));
            EXPECT_TRUE(isShowing("获取中"));
            // The placeholder is just what the label shows; the code itself stays empty, and that
            // is what copying and sharing depend on.
            EXPECT_TRUE(page->inviteCode().empty());
        } else {
            ASSERT_TRUE(waitForText(c.code)) << "the code counts whatever errno says";
        }
        appNav()->popViewController(false);
        // Two cases in a row expect the same toast text. Without these three seconds the toast of
        // one could still be up and satisfy the wait of the next.
        advance(3);
    }
    stopServer();
    open(task(5, "邀请好友", 20, 0, 10));
    // The wording of a connection failure is not fixed, so this looks for any label with text that
    // sits directly on the window, where a toast is placed.
    ASSERT_TRUE(waitUntil([&] {
        return host()
                   .findAll([](const kit::ui::View& v) {
                       return v.className() == "Label" && v.superview() && v.superview()->className() == "Window" &&
                              !v.displayedText().empty();
                   })
                   .size() > 0;
    })) << "the failure's description in the toast";
    EXPECT_TRUE(isShowing("获取中"));
}

TEST_F(InvitePageTest, ThePanelSharesTheShortTextToTimelineAndQZoneAndTheLongOneElsewhere) {
    // Done before the page opens, so that the apps are there for every share below.
    installShareApps();
    auto wechat = kit::WeChatClient::shared();
    auto weibo = kit::WeiboClient::shared();
    auto qq = kit::QQClient::shared();
    auto page = openWithCode(task(5, "邀请好友", 20, 0, 10));
    // The short text ends after the code and a few words; the long one also carries the download
    // address from the configuration.
    std::string shortText = "露米购物助手 注册邀请码：K7Q2MX。海量代金券等你拿";
    std::string longText =
        "露米购物助手 注册邀请码：K7Q2MX。注册“露米购物助手”即享以下特权：1. 限时抄底价 2. 海量代金券 … "
        "你懂的，赶紧来下载注册吧。" +
        download();

    ASSERT_TRUE(host().tap(button("邀请好友")));
    // The panel slides in and out, so each step is given 0.4 seconds before positions or the panel
    // itself are checked.
    advance(0.4);
    ASSERT_TRUE(page->shareView());
    // The panel is 288 points high and stands at the bottom of a 568 point screen, so its top is
    // at 280.
    EXPECT_DOUBLE_EQ(page->shareView()->frame().minY(), 568 - 288);
    // A point at a height of 100, well above the panel's top at 280, so the tap lands on the
    // dimmed part.
    host().tapAt({160, 100});
    advance(0.4);
    EXPECT_FALSE(page->shareView()) << "a tap on the dimmed screen closes the panel";
    ASSERT_TRUE(host().tap(button("邀请好友")));
    advance(0.4);
    ASSERT_TRUE(tapText("取消"));
    advance(0.4);
    EXPECT_FALSE(page->shareView());

    ASSERT_TRUE(host().tap(button("邀请好友")));
    advance(0.4);
    // The first target is the timeline, which gets the short text.
    ASSERT_TRUE(host().tap(page->shareView()->targetButton(0)));
    advance(0.4);
    EXPECT_FALSE(page->shareView()) << "a target closes the panel";
    // The thumbnail is made off the loop; the request follows.
    ASSERT_TRUE(waitUntil([&] { return !wechat->sentRequests().empty(); }));
    ASSERT_EQ(wechat->sentRequests().size(), 1u);
    EXPECT_EQ(wechat->sentRequests()[0].scene, kit::WeChatScene::Timeline);
    EXPECT_EQ(wechat->sentRequests()[0].message.description, shortText);

    ASSERT_TRUE(host().tap(button("邀请好友")));
    advance(0.4);
    ASSERT_TRUE(host().tap(page->shareView()->targetButton(1)));
    advance(0.4);
    // The message is there without a wait, unlike the WeChat one above, whose thumbnail has to be
    // made first.
    ASSERT_EQ(weibo->sentMessages().size(), 1u);
    // A search for the text at position 0 alone, which makes this a "starts with" check: the
    // message may carry more after the long text.
    EXPECT_EQ(weibo->sentMessages()[0].text.rfind(longText, 0), 0u) << weibo->sentMessages()[0].text;

    // These targets are called on the page directly, without the panel. The two QQ targets share
    // one client and differ in the text: QZone gets the short one and a friend the long one.
    for (int64_t type : {OpenOAuthManager::QZone, OpenOAuthManager::QQFriend}) {
        page->presentShareTextViewController(type);
        ASSERT_FALSE(qq->sentMessages().empty());
        EXPECT_EQ(qq->sentMessages().back().news.description, type == OpenOAuthManager::QZone ? shortText : longText);
    }
    page->presentShareTextViewController(OpenOAuthManager::WeChatChat);
    // Waits for the second request, counting the timeline one from above, because this send
    // finishes off the loop as well.
    ASSERT_TRUE(waitUntil([&] { return wechat->sentRequests().size() == 2; }));
    EXPECT_EQ(wechat->sentRequests()[1].message.description, longText);
}

TEST_F(InvitePageTest, SharingBeforeTheCodeArrivedSendsNothing) {
    installShareApps();
    // A reply without an error but also without a code, so the page is left with nothing to share.
    setApiReply(CodeRoute, devserver::envelope(0, "", "{}"));
    auto page = open(task(5, "邀请好友", 20, 0, 10));
    ASSERT_TRUE(waitForText("获取失败"));
    // Lets the toast of the failed fetch go first, so the one checked below is the answer to the
    // share.
    advance(3);
    ASSERT_TRUE(host().tap(button("邀请好友")));
    advance(0.4);
    ASSERT_TRUE(page->shareView());
    // The panel still opens without a code. It is the choice of a target that is turned down,
    // before a request reaches the client.
    ASSERT_TRUE(host().tap(page->shareView()->targetButton(3)));
    EXPECT_TRUE(isShowing("尚未获取邀请码"));
    EXPECT_TRUE(kit::WeChatClient::shared()->sentRequests().empty());
}

TEST_F(InvitePageTest, EachInviteFriendCountsOneMoreCompletionUpToTodaysLimit) {
    // Two of three are done, so the first notification reaches the limit and the second has to be
    // ignored.
    auto record = task(5, "邀请好友", 5, 2, 3);
    openWithCode(record);
    host().context().notifications().post("InviteFriend");
    // The page counts on the record it was given, so the change shows here as well as in its
    // texts, and with no request to wait for.
    EXPECT_EQ(record->userNum, 3);
    EXPECT_TRUE(isShowing("你“邀请好友”已获得15个积分，继续加油哦"));
    EXPECT_EQ(redPart("你“邀请好友”已获得15个积分，继续加油哦"), "“邀请好友”");
    // After a notification the line ends with what is left, limit minus done: 3 - 3 = 0 here and 3
    // - 1 = 2 for the fresh record below. A page opened at 3/3 has no such ending.
    EXPECT_TRUE(isShowing("今日完成：3/3(还有0次待完成)"));
    host().context().notifications().post("InviteFriend");
    // The count stays at the limit of 3 instead of going on to 4.
    EXPECT_EQ(record->userNum, 3);
    appNav()->popViewController(false);

    // Starts from none done, so the page was built without the credits line. A later completion
    // updates the progress but does not add that line, as the last check shows.
    auto fresh = task(5, "邀请好友", 5, 0, 3);
    openWithCode(fresh);
    host().context().notifications().post("InviteFriend");
    EXPECT_TRUE(isShowing("今日完成：1/3(还有2次待完成)"));
    EXPECT_FALSE(host().findTextContaining("已获得")) << "a page without the credits line gains none";
}

class CodePageTest : public TaskPageFixture {
protected:
    // Same order as on the invite page: the record first, as its counts decide whether the form or
    // the done text is built.
    std::shared_ptr<TaskInputCodeViewController> open(std::shared_ptr<TaskModel> record) {
        auto page = std::make_shared<TaskInputCodeViewController>();
        page->setTask(std::move(record));
        return push(page);
    }
    // The tap gives the field the focus that typing needs. A failed ASSERT here ends this helper
    // but not the test that called it.
    void typeCode(const std::string& code) {
        ASSERT_TRUE(host().tap(host().find<kit::ui::TextField>()));
        ASSERT_TRUE(type(code));
    }
};

TEST_F(CodePageTest, TheFormShowsWhileTheTaskIsOpenAndTheDoneTextOnceItIsDone) {
    // The done text takes the place of the form when the two counts are equal, as in 1/1. With 2/1
    // the field is there but its button is off. An empty creditsLine means that no such line is
    // expected; the credits are again score times completions, so 20 x 2 = 40.
    struct Case {
        std::shared_ptr<TaskModel> record;
        const char* creditsLine;
        const char* progress;
        bool field;
        bool enabled;
    } cases[] = {
        {task(6, "填写邀请码", 20, 0, 1), "", "今日完成：0/1（未完成）", true, true},
        {task(6, "填写邀请码", 20, 1, 1), "你“填写邀请码”已获得20个积分", "今日完成：1/1", false, false},
        {task(6, "填写邀请码", 20, 2, 1), "你“填写邀请码”已获得40个积分", "今日完成：2/1", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        auto page = open(c.record);
        EXPECT_TRUE(isShowing("“填写邀请码”奖励"));
        EXPECT_TRUE(isShowing("奖励：20积分"));
        EXPECT_TRUE(isShowing(c.progress));
        EXPECT_TRUE(host().findTextContaining("3、你和你的小伙伴都可以获得+20积分奖励"));
        // The text is tested by its first character, as the cases without a line use empty text
        // here and not nullptr.
        if (*c.creditsLine) {
            EXPECT_EQ(redPart(c.creditsLine), "“填写邀请码”");
        } else {
            EXPECT_FALSE(host().findTextContaining("已获得"));
        }
        // The page has no field at all when the task is done, so the pointer is tested and not
        // just whether the field is visible.
        EXPECT_EQ(page->textField() != nullptr, c.field);
        if (c.field) {
            EXPECT_EQ(page->textField()->placeholder(), "输入好友的邀请码");
            EXPECT_EQ(page->submitButton()->isEnabled(), c.enabled);
        } else {
            auto explanation = host().findTextContaining("3、你和你的小伙伴");
            EXPECT_DOUBLE_EQ(frameOf("已成功提交，你已获得20积分奖励").minY(), explanation->frame().maxY())
                << "the done text right under the explanation";
        }
        appNav()->popViewController(false);
        host().settle();
    }
}

TEST_F(CodePageTest, ATrimmedCodeIsSentOnceAndSuccessReplacesTheField) {
    auto record = task(6, "填写邀请码", 20, 0, 1);
    auto page = open(record);
    // The first tap is made with nothing typed and the next with spaces alone. Both must stop on
    // the page, without a request.
    ASSERT_TRUE(tapText("提交邀请码"));
    EXPECT_TRUE(isShowing("请输入邀请码"));
    typeCode("   ");
    ASSERT_TRUE(tapText("提交邀请码"));
    host().settle();
    EXPECT_TRUE(received(UseRoute).empty()) << "a blank code is not sent";

    // Spaces and line breaks at both ends are cut off, but the space inside stays: "K7Q2 MX" is
    // what the server gets. The text is set directly because it holds line breaks.
    page->textField()->setText("\n  K7Q2 MX \r\n");
    // The reply is held so that the two extra taps fall while the first submit is still waiting.
    holdReply(UseRoute);
    // Noted before the submit, since the field is gone once the code is accepted and the done text
    // has to stand in its place.
    double fieldY = page->textField()->frame().minY();
    ASSERT_TRUE(tapText("提交邀请码"));
    ASSERT_TRUE(waitForRequests(UseRoute));
    // What these taps return does not matter; the number of requests below is the test.
    tapText("提交邀请码");
    tapText("提交邀请码");
    host().settle();
    EXPECT_EQ(received(UseRoute).size(), 1u) << "the button waits for the reply";
    EXPECT_EQ(received(UseRoute)[0].pair("request_code"), "K7Q2 MX");
    EXPECT_EQ(received(UseRoute)[0].pair("device_id"), Utils::getUUID().value_or(""));

    releaseReplies();
    // Success is announced with this notification, which serves here as the sign that the reply
    // has been handled.
    ASSERT_TRUE(waitForPost("GetUserTaskList"));
    host().settle();
    EXPECT_FALSE(page->textField());
    EXPECT_FALSE(page->submitButton());
    EXPECT_FALSE(isShowing("提交邀请码"));
    EXPECT_FALSE(host().find<kit::ui::TextField>());
    EXPECT_TRUE(isShowing("已成功提交，你已获得20积分奖励"));
    // Toast and done text have the same words. After three seconds the toast is gone, so the label
    // found next must be the one on the page.
    advance(3);
    auto done = std::dynamic_pointer_cast<kit::ui::Label>(host().findText("已成功提交，你已获得20积分奖励"));
    ASSERT_TRUE(done) << "the toast has gone, the text stays";
    EXPECT_DOUBLE_EQ(done->frame().minY(), fieldY) << "where the field was";
    EXPECT_EQ(done->textColor(), credit_colors::brandRed());
    // The page raises the count of the shared record from 0 to 1, which also brings in the credits
    // line: 1 x 20 = 20.
    EXPECT_EQ(record->userNum, 1);
    EXPECT_EQ(redPart("你“填写邀请码”已获得20个积分"), "“填写邀请码”");
}

TEST_F(CodePageTest, ARefusedOrFailedSubmitKeepsTheFormForAnotherTry) {
    auto record = task(6, "填写邀请码", 20, 0, 1);
    auto page = open(record);
    typeCode("ABC123");
    // The refusal's own message is shown, and the code stays in the field so that it can be
    // corrected without typing it all again.
    setApiReply(UseRoute, devserver::envelope(3002, "不能使用自己的邀请码"));
    ASSERT_TRUE(tapText("提交邀请码"));
    ASSERT_TRUE(waitForText("不能使用自己的邀请码"));
    EXPECT_TRUE(page->submitButton()->isEnabled());
    EXPECT_EQ(page->textField()->text(), "ABC123");
    EXPECT_EQ(record->userNum, 0);

    advance(3);
    // The second try fails without any answer, so the page has to use its own text.
    stopServer();
    ASSERT_TRUE(tapText("提交邀请码"));
    ASSERT_TRUE(waitForText("提交失败"));
    EXPECT_TRUE(page->submitButton()->isEnabled());
    // Covers both tries: neither a refusal nor a lost connection may announce a finished task.
    EXPECT_EQ(postsOf("GetUserTaskList"), 0u);
}

// Two friends against the local server's accounts and credits: one fetches their code, the other
// enters it; the server takes a code once per user and never the user's own.
class InviteCodeServerTest : public CodePageTest {
protected:
    // The posts are cleared first, or the login notification of the other account would end the
    // wait at once.
    void logIn(bool byEmail) {
        posts.clear();
        auto manager = MMUserInfoManager::sharedPaser();
        if (byEmail) {
            manager->zorvaLoginWithEmail("xiaoman@example.com", "secret88", false);
        } else {
            manager->zorvaLoginWithTel("13900139000", "pass1234", false);
        }
        ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
    }
    // No reply is set, so the code comes from the local server for whoever is logged in. The page
    // is held by the local pointer, so its code can still be read after it is popped.
    std::string fetchOwnCode() {
        auto page = std::make_shared<CreTaskInviteViewController>();
        page->setTaskModel(task(5, "邀请好友", 20, 0, 10));
        push(page);
        EXPECT_TRUE(waitUntil([&] { return !page->inviteCode().empty(); }));
        appNav()->popViewController(false);
        return page->inviteCode();
    }
    // Enters `code` on a fresh code page and waits for the toast with `answer`.
    void enter(const std::string& code, const std::string& answer) {
        // Gives the toast of an earlier entry time to go, so the answer found is the one to this
        // code.
        advance(3);
        // The record is new each time and says 0 of 1, so the form opens even after the server has
        // taken a code from this user. That lets the test reach the server's own refusal.
        open(task(6, "填写邀请码", 20, 0, 1));
        typeCode(code);
        ASSERT_TRUE(tapText("提交邀请码"));
        EXPECT_TRUE(waitForText(answer)) << code;
        appNav()->popViewController(false);
    }
    // Asks the server again instead of trusting the held record. The posts are cleared so that an
    // older notification does not count, and -1 stands for no record.
    int64_t serverCredits() {
        posts.clear();
        MMUserInfoManager::sharedPaser()->getUserInfo();
        EXPECT_TRUE(waitForPost("OpenUserInfo"));
        auto record = MMUserInfoManager::sharedPaser()->curUserInfo();
        return record ? kit::readInteger(*record, "score") : -1;
    }
};

TEST_F(InviteCodeServerTest, AFriendsCodeEarnsBothOnceAndAnOwnCodeNothing) {
    logIn(true);
    std::string friendsCode = fetchOwnCode();
    ASSERT_EQ(friendsCode.size(), 6u);
    EXPECT_EQ(fetchOwnCode(), friendsCode) << "the same code each time";
    // Taken while the inviter is logged in, as the credits of one account cannot be read from the
    // other.
    int64_t inviterBefore = serverCredits();

    logIn(false);
    int64_t before = serverCredits();
    std::string ownCode = fetchOwnCode();
    EXPECT_NE(ownCode, friendsCode);
    // An own code and an unknown one are refused with different messages, and neither may change
    // the credits.
    enter(ownCode, "不能使用自己的邀请码");
    enter("NOSUCH", "邀请码不存在");
    EXPECT_EQ(serverCredits(), before);
    // The spaces around the code are cut off before it is sent, so the server finds it and adds 20
    // credits.
    enter("  " + friendsCode + " ", "已成功提交，你已获得20积分奖励");
    EXPECT_EQ(serverCredits(), before + 20);
    // The same code a second time is refused, and the credits stay at 20 above the start.
    enter(friendsCode, "你已经使用过邀请码了");
    EXPECT_EQ(serverCredits(), before + 20);

    // Back to the first account, to see that the friend's one accepted code paid the inviter once:
    // 20 and not 40.
    logIn(true);
    EXPECT_EQ(serverCredits(), inviterBefore + 20) << "the friend who invited earns too";
}

} // namespace

} // namespace invite_code_pages_test
