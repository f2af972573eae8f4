// The web preview of an activity as its user meets it: the page, the share button that counts down
// to the online time on the manual clock and then turns orange, the share panel that copies the
// page's text with the short link (or the long one when the service fails) and shares the page's own
// data, the share count, and the countdown ending with the screen.
#include "PreActivityController.h"

#include "ActivityListView.h"

#include "MMTimer.h"
#include "MMUserInfoManager.h"
#include "ShareActivityView.h"

#include "account/share/ShareFixture.h"

#include "kit/base/AppContext.h"
#include "kit/services/Pasteboard.h"
#include "kit/services/WebView.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace pre_activity_controller_test {

namespace {

// The tests open the preview on the app's navigation stack with a prepared record reply and follow
// it on a clock they move themselves. The reply has to be set before the screen is opened, because
// opening asks for the record. Its online time, given relative to Now, decides whether the share
// button counts down or is ready, and the title decides which page loads. What gets shared comes
// from neither: the page sends it in a message, and the share panel uses it from then on.
constexpr const char* InfoRoute = "WsApp/getActivityInfo";
constexpr const char* ShareRoute = "WsApp/shareActivity";
// The clock when the record arrives: opening the screen takes its push.
constexpr double Now = kit::ManualClock::DefaultStart + kit::ui::NavigationController::TransitionDuration;
const kit::ui::Color Orange = kit::ui::Color::fromRGB(255, 148, 0);
const kit::ui::Color Grey = kit::ui::Color::fromRGB(192, 192, 192);

// The two ids differ on purpose, 88 and 31, so that a test can tell which one went into an address
// or a request.
std::string activityReply(double onlineTime, double startTime, const std::string& errnoPart = R"("errno": 0,)") {
    nlohmann::json huodong = {{"zu_id", "88"},
                              {"ac_id", "31"},
                              {"ws_nick_name", "小鹿"},
                              {"ac_start_time", startTime},
                              {"ac_online_time", onlineTime},
                              {"your_lumi_code", "K9"},
                              {"ws_no_type", 1},
                              {"ws_no", "deer88"},
                              {"ac_qun", "5566"},
                              {"activity_money", 95},
                              {"hongbao_num", 10}};
    // The start of the object is joined by hand so that errno can be changed or left out.
    // errnoPart has to bring its own trailing comma; an empty one still gives valid JSON that
    // begins with errmsg.
    return "{" + errnoPart + R"("errmsg": "", "huodong": )" + huodong.dump() + "}";
}

class PreActivityControllerTest : public share_tests::ShareFixture {
protected:
    void SetUp() override {
        ShareFixture::SetUp();
        kit::Pasteboard::general().clear();
        // The uid shows up again as user_id=7 in the address of the preview page.
        MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "7"}, {"user_sign", "u-sign-7"}, {"isActived", true}});
    }

    std::string openerPage() const { return serverBase() + "/index.php/Mobile/Weitpl/newredenvelope"; }

    // Opens the screen as the dispatcher's "newPage" does and waits for the record's reply.
    std::shared_ptr<PreActivityController> open(const std::string& title, const std::string& acId = "31") {
        auto screen = std::make_shared<PreActivityController>();
        screen->setTitleStr(title);
        screen->setAc_id(acId);
        screen->setUrlString(openerPage());
        appNav()->pushViewController(screen, false);
        transition();
        // Without an id no record is asked for, so there is nothing to wait for. The check is an
        // EXPECT because a fatal assertion cannot be used in a function that returns a value.
        if (!acId.empty()) {
            EXPECT_TRUE(waitUntil([&] { return !screen->isLoadingRecord(); }));
        }
        return screen;
    }

    // The button is found by its shape, wider than 200 and exactly 35 high, because its title
    // changes with each step of the countdown. Null tells the tests that the screen has no share
    // button.
    std::shared_ptr<kit::ui::Button> shareButton() const {
        for (const auto& view : host().findAll([](const kit::ui::View& v) {
                 auto* button = dynamic_cast<const kit::ui::Button*>(&v);
                 return button && button->frame().width() > 200 && button->frame().height() == 35;
             })) {
            return std::dynamic_pointer_cast<kit::ui::Button>(view);
        }
        return nullptr;
    }

    // The page finished loading and says what it shares.
    void pageShares(PreActivityController& screen, kit::Value shareInfo) {
        // The message is posted after the page has loaded, and the extra tenth of a second lets
        // the loading view go too.
        ASSERT_TRUE(waitUntil([&] { return !screen.getWebView()->isLoading(); }));
        advance(0.1);
        // shareInfo is a copy, so adding the action leaves the caller's value as it was.
        shareInfo["action"] = "shareInfo";
        screen.getWebView()->postMessageFromPage({{"data", shareInfo}});
    }
    kit::Value shareInfo(bool withShortUrl) const {
        kit::Value info = {{"title", "小鹿的红包"},
                           {"content", "十个红包等你抢"},
                           {"imageUrl", "local://hongbao_100"},
                           {"targetUrl", serverBase() + "/index.php/Mobile/Weitpl/redEnlpActivityList?zu_id=31"}};
        if (withShortUrl) {
            // The value is false and the link is still shortened: the presence of the key is what
            // asks for it, not its value. Leaving the key out is how a page declines.
            info["shortUrl"] = false;
        }
        return info;
    }

    void chooseTarget(int64_t tag) {
        auto button = shareButton();
        ASSERT_TRUE(button);
        ASSERT_TRUE(host().tap(button));
        // Gives the panel time to come in before it is searched, and the same pause after the tap
        // lets it finish leaving before the next call.
        advance(0.4);
        auto panel = host().find<ShareActivityView>();
        ASSERT_TRUE(panel) << "the share panel shows";
        ASSERT_TRUE(host().tap(panel->targetButton(tag)));
        advance(0.4);
    }
};

// The record is asked for with the screen's id, 31, but the page's address is built with the zu_id
// from the reply, 88. The page is also 50 shorter than the screen here, unlike under any other
// title.
TEST_F(PreActivityControllerTest, PreviewOfAnActivityNotYetOnlineShowsTheSellersListAndCountsDownToTheOnlineTime) {
    setApiReply(InfoRoute, activityReply(Now + 90, Now + 3600));
    auto screen = open(PreActivityController::PreviewTitle);

    EXPECT_EQ(received(InfoRoute).front().pair("zu_id"), "31");
    ASSERT_TRUE(waitForText("活动上线后才能分享 仅剩1分30秒"));
    auto button = shareButton();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->backgroundColor(), Grey);
    EXPECT_EQ(screen->getWebView()->request().url,
              serverBase() + "/index.php/Mobile/Weitpl/redEnlpActivityList?inapp=2&no_list=1&zu_id=88&my_list=1"
                             "&flag=3&user_id=7");
    EXPECT_EQ(screen->getWebView()->frame().height(), screen->view()->bounds().height() - 50);

    // 90 - 30 leaves 60 seconds, shown as one minute with two digits for the seconds. The next
    // step of 61 makes 91 in all, one second past the online time.
    advance(30);
    EXPECT_TRUE(isShowing("活动上线后才能分享 仅剩1分00秒"));
    advance(61);
    EXPECT_TRUE(isShowing(PreActivityController::ShareTitle));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->backgroundColor(), Orange);
    EXPECT_NE(screen->getWebView()->request().url.find("flag=3"), std::string::npos)
        << "the page is not reloaded when the activity goes online";
}

TEST_F(PreActivityControllerTest, AnyOtherTitleKeepsTheOpenersPageAndOnlyTheButtonCountsDown) {
    setApiReply(InfoRoute, activityReply(Now + 90, Now + 3600));
    auto screen = open("红包活动");

    ASSERT_TRUE(waitForText("活动上线后才能分享 仅剩1分30秒"));
    EXPECT_EQ(screen->getWebView()->request().url, openerPage());
    EXPECT_EQ(screen->getWebView()->frame().height(), screen->view()->bounds().height());

    ASSERT_TRUE(waitUntil([&] { return !screen->getWebView()->isLoading(); }));
    // The web view and the screen have separate loading states, and the screen's ends a little
    // later.
    EXPECT_TRUE(screen->isLoading()) << "the loading view stays a moment after the page is in";
    advance(0.1);
    EXPECT_FALSE(screen->isLoading());
}

TEST_F(PreActivityControllerTest, AnActivityOnlineGetsAnOrangeButtonAtOnceWhetherStartedOrNot) {
    struct Case {
        double start;
        // The margins of 600 and 60 seconds are far larger than the time the screen changes take,
        // so the second round still falls on the intended side although the clock has moved on
        // since Now.
        uint64_t status;
    } cases[] = {{Now + 600, PreActivityController::OnlineNotStarted}, {Now - 600, PreActivityController::Started}};
    for (const Case& c : cases) {
        setApiReply(InfoRoute, activityReply(Now - 60, c.start));
        server().clearRequests();
        auto screen = open(PreActivityController::PreviewTitle);
        ASSERT_TRUE(shareButton());
        EXPECT_EQ(screen->status(), c.status);
        EXPECT_TRUE(shareButton()->isEnabled());
        EXPECT_EQ(shareButton()->backgroundColor(), Orange);
        // The first screen has to go, or the button search in the next round could find its
        // button.
        appNav()->popViewController(false);
        transition();
    }
}

// Both records describe an activity that is already online and would give an orange button, so
// errno alone makes the difference. A reply without errno counts as refused, not as a success.
TEST_F(PreActivityControllerTest, ARefusedOrUnansweredRecordLeavesNothingToShare) {
    struct Case {
        const char* name;
        std::string reply;
    } cases[] = {
        {"refused", activityReply(Now - 60, Now - 30, R"("errno": 1001,)")},
        {"no errno", activityReply(Now - 60, Now - 30, "")},
    };
    for (const Case& c : cases) {
        setApiReply(InfoRoute, c.reply);
        // Starts the count afresh, so that the one request expected below belongs to this round.
        server().clearRequests();
        auto screen = open("红包活动");
        EXPECT_EQ(received(InfoRoute).size(), 1u);
        EXPECT_FALSE(shareButton()) << c.name;
        EXPECT_EQ(screen->getWebView()->request().url, openerPage()) << c.name;
        appNav()->popViewController(false);
        transition();
    }
}

TEST_F(PreActivityControllerTest, OpenedWithoutAnActivityShowsThePageAndAsksForNoRecord) {
    auto screen = open("赚体力", "");
    // Lets work that is still pending finish first; otherwise the check for no request could pass
    // just because it came too early.
    host().settle();
    EXPECT_EQ(screen->getWebView()->request().url, openerPage());
    EXPECT_TRUE(received(InfoRoute).empty());
    EXPECT_FALSE(shareButton());
}

TEST_F(PreActivityControllerTest, TheActivityListOpensABarePreviewThatAsksForNothing) {
    auto list = ActivityListView::initWithFrame({0, 64, 320, 504});
    // The stack's size is compared with its size before the call, so the test does not depend on
    // how many screens the fixture starts with.
    size_t before = appNav()->viewControllers().size();
    list->gotoPreActivityVC();
    transition();
    ASSERT_EQ(appNav()->viewControllers().size(), before + 1);
    auto screen = std::dynamic_pointer_cast<PreActivityController>(appNav()->topViewController());
    ASSERT_TRUE(screen);
    host().settle();
    EXPECT_TRUE(screen->ac_id().empty());
    EXPECT_TRUE(received(InfoRoute).empty());
    EXPECT_FALSE(shareButton());
}

TEST_F(PreActivityControllerTest, CopyLinkCopiesThePagesTitleWithTheShortLinkAndSharesCarryThePagesOwnLink) {
    setApiReply(InfoRoute, activityReply(Now - 60, Now - 30));
    auto screen = open("红包活动");
    ASSERT_TRUE(shareButton());

    // The panel opens before the page has sent its data, but choosing a target then copies nothing
    // and reports no share.
    chooseTarget(3);
    EXPECT_FALSE(kit::Pasteboard::general().string()) << "nothing to share before the page said what";
    EXPECT_TRUE(received(ShareRoute).empty());

    pageShares(*screen, shareInfo(true));
    ASSERT_TRUE(waitForRequests("/create.php"));
    // The request having arrived is not enough: shareLink changes when the answer is in, and the
    // copy below would otherwise take the long link.
    ASSERT_TRUE(waitUntil([&] { return screen->shareLink().find("/s/") != std::string::npos; }));
    std::string shortLink = screen->shareLink();
    EXPECT_EQ(shortLink.rfind("https://", 0), 0u);

    chooseTarget(3);
    EXPECT_EQ(kit::Pasteboard::general().string(), "小鹿的红包" + shortLink);
    ASSERT_TRUE(waitForRequests(ShareRoute));
    EXPECT_EQ(received(ShareRoute).back().pair("ac_id"), "31");

    install({"weixin"});
    chooseTarget(0);
    // The share goes to WeChat after its picture has loaded, so the sent requests are counted
    // after this wait.
    ASSERT_TRUE(pictureArrived());
    ASSERT_EQ(wechat()->sentRequests().size(), 1u);
    // The short link is for copying. The shared message keeps the page's own targetUrl even though
    // a short link is known by now.
    EXPECT_EQ(wechat()->sentRequests().back().message.webpageUrl, kit::readText(shareInfo(true), "targetUrl"));
    EXPECT_TRUE(waitForRequests(ShareRoute, 2));
}

TEST_F(PreActivityControllerTest, AFailedOrForeignShortLinkLeavesTheLongLinkForTheCopy) {
    setApiReply(InfoRoute, activityReply(Now - 60, Now - 30));
    // The service answers with status 200 and a well-formed link, but on a foreign host. The
    // screen does not take it over, and the copied text falls back to the page's own link.
    setReply("/create.php", devserver::replyOf(200, R"({"tinyurl": "https://s.example.cn/x1"})", "text/html"));
    auto screen = open("红包活动");
    ASSERT_TRUE(shareButton());

    pageShares(*screen, shareInfo(true));
    ASSERT_TRUE(waitForRequests("/create.php"));
    // A rejected link changes nothing that could be waited for, so the reply is given time to be
    // handled before the link is compared.
    host().settle();
    std::string longLink = kit::readText(shareInfo(true), "targetUrl");
    EXPECT_EQ(screen->shareLink(), longLink);
    chooseTarget(3);
    EXPECT_EQ(kit::Pasteboard::general().string(), "小鹿的红包" + longLink);
}

TEST_F(PreActivityControllerTest, ThePageIsAnsweredItsVersionAndASharePageWithoutShortUrlIsNotShortened) {
    setApiReply(InfoRoute, activityReply(Now - 60, Now - 30));
    auto screen = open("红包活动");
    ASSERT_TRUE(waitUntil([&] { return !screen->getWebView()->isLoading(); }));

    // The callbackId comes back as responseId, which lets the page match the answer to its
    // question.
    screen->getWebView()->postMessageFromPage({{"data", {{"action", "checkVersion"}}}, {"callbackId", "v1"}});
    ASSERT_FALSE(screen->getWebView()->messagesToPage().empty());
    EXPECT_EQ(screen->getWebView()->messagesToPage().back(),
              (kit::Value{{"responseId", "v1"}, {"responseData", "0.0.3"}}));

    pageShares(*screen, shareInfo(false));
    host().settle();
    EXPECT_TRUE(received("/create.php").empty());
    EXPECT_EQ(screen->shareLink(), kit::readText(shareInfo(false), "targetUrl"));
}

TEST_F(PreActivityControllerTest, TheCountdownStopsWhenTheScreenGoes) {
    setApiReply(InfoRoute, activityReply(Now + 90, Now + 3600));
    std::weak_ptr<PreActivityController> weak;
    {
        // The inner block drops the test's own reference at its end. With it alive, the weak
        // pointer could never expire.
        auto screen = open(PreActivityController::PreviewTitle);
        ASSERT_TRUE(waitForText("活动上线后才能分享 仅剩1分30秒"));
        weak = screen;
    }
    appNav()->popViewController(false);
    transition();
    // Two seconds let a countdown that was still running tick, so a timer that held on to the
    // screen would show up in the checks below.
    advance(2);
    EXPECT_TRUE(weak.expired()) << "nothing keeps the closed screen";
    EXPECT_FALSE(MMTimer::sharedTimer()->isScheduled());
}

} // namespace

} // namespace pre_activity_controller_test
