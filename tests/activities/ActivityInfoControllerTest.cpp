// The seller's activity detail as the seller meets it: right after publishing (the steps, the
// statistics, the activity and the countdown to going online), opened by id (loading, an ended
// activity, a reply without one), deleting it, sharing the union code and the way back.
#include "activities/SellerScreenTest.h"

#include "ActivityInfoController.h"
#include "ActivityModel.h"
#include "ActivityPreController.h"
#include "PublishActivityController.h"
#include "union/GetFansViewController.h"
#include "union/StrategyViewController.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/services/AppURLOpener.h"
#include "kit/services/WeChatClient.h"
#include "kit/ui/NavigationController.h"

namespace activity_info_controller_test {

namespace {

constexpr double Now = kit::ManualClock::DefaultStart; // 2026-12-12 09:00 in Beijing
// The routes come from the controller's own constants, so the replies set here and the requests it
// sends can't drift apart.
constexpr const char* InfoRoute = ActivityInfoController::InfoPath;
constexpr const char* DeleteRoute = ActivityInfoController::DeletePath;

// What the server keeps of an activity published at `published` to start at `start`.
kit::Value activityReply(double published, double start) {
    // Going online is fixed at 600 seconds after publishing, and the countdown tests build on
    // that. zu_id (501) is the activity's own id and ac_id (7001) its group id; they differ so
    // that a mix-up shows.
    return {{"errno", 0},
            {"errmsg", ""},
            {"huodong",
             {{"zu_id", "501"},
              {"ac_id", "7001"},
              {"ws_nick_name", "周末小店"},
              {"ac_start_time", start},
              {"ac_online_time", published + 600},
              {"your_lumi_code", "8866"},
              {"ws_no_type", 2},
              {"ws_no", "12345"},
              {"ac_qun", "778899"},
              {"activity_money", "12.3"},
              {"hongbao_num", 10}}},
            {"tongji", {{"view_count", 12}, {"ac_useful_time", 5400}}}};
}

// The two helpers stand for the two ways into the screen. openPublished hands over a finished
// model and needs no request for the activity. openById hands over an id, so a test sets the reply
// for InfoRoute before calling it.
class ActivityInfoControllerTest : public activity_tests::SellerScreenTest {
protected:
    void SetUp() override {
        SellerScreenTest::SetUp();
        kit::Value config = kit::parseValue(fixtureReply("WsApp/getActivityConfig")).value_or(kit::Value())["data"];
        // Stored before a detail is opened, so the screen finds a configuration at once. It
        // fetches the server's own afterwards and replaces this one.
        kit::AppContext::current().settings().setObject("activityConfig", config);
    }
    std::shared_ptr<ActivityInfoController> openPublished(double published, double start) {
        auto detail = std::make_shared<ActivityInfoController>();
        // The model is parsed from the same kind of reply the server sends, so both ways into the
        // screen show the same data. It is set before the push, as the screen needs it when it
        // loads.
        detail->setActivityModel(ActivityModel::jsonPaserOneActivityWithData(activityReply(published, start)));
        detail->setFromType(ActivityInfoController::JustPublished);
        return push(detail);
    }
    std::shared_ptr<ActivityInfoController> openById(const std::string& id) {
        auto detail = std::make_shared<ActivityInfoController>();
        detail->setActivity_id(id);
        // Tells the screen that it has no model yet and must load one.
        detail->setFromType(ActivityInfoController::OpenedById);
        return push(detail);
    }
};

TEST_F(ActivityInfoControllerTest, AJustPublishedActivityCountsDownToGoingOnline) {
    // Published now, the activity goes online in 600 seconds, which is the 10分00秒 expected below.
    auto detail = openPublished(Now, Now + 7200);
    EXPECT_TRUE(isShowing("     发布成功 2026-12-12 09:00"));
    EXPECT_TRUE(isShowing("第一步：设置红包"));
    EXPECT_TRUE(isShowing("第三步：坐等涨粉"));
    EXPECT_TRUE(isShowing("今日【红包】活动相关数据统计"));
    EXPECT_TRUE(isShowing("倒计时：10分00秒"));
    // The activity's own rows lie further down the page and have to be scrolled into view before
    // they count as showing.
    EXPECT_TRUE(host().scrollUntilTextShows(*detail->scrollView(), "周末小店的红包活动"));
    EXPECT_TRUE(isShowing("希望交友的的QQ号"));
    EXPECT_TRUE(host().scrollUntilTextShows(*detail->scrollView(), "12.3 元"));
    EXPECT_TRUE(received(InfoRoute).empty()) << "the activity came with the screen";
    EXPECT_TRUE(waitForRequests(ActivityInfoController::ConfigPath));

    advance(1);
    EXPECT_FALSE(isShowing("倒计时：10分00秒"));
    // Matches anything from 9:50 to 9:59, so the time the waits above may have used doesn't
    // matter.
    EXPECT_TRUE(host().findTextContaining("倒计时：9分5")) << "it ticks every second";
    EXPECT_TRUE(button("删除") && button("修改"));
    // Together with the second before, 601 seconds have passed, just beyond the 600 until it goes
    // online. Changing and deleting end at that moment, without the screen being opened again.
    advance(600);
    EXPECT_TRUE(isShowing("活动已上线，无法修改活动信息"));
    EXPECT_FALSE(button("删除"));
    EXPECT_FALSE(button("修改"));
}

TEST_F(ActivityInfoControllerTest, ALongCountdownShowsDaysHoursAndMinutes) {
    // The 600 taken off here cancels the 600 that activityReply adds, leaving exactly 1 day, 2
    // hours and 5 minutes. From a day upwards the text has no seconds.
    openPublished(Now + 86400 + 2 * 3600 + 5 * 60 - 600, Now + 3 * 86400);
    EXPECT_TRUE(isShowing("倒计时：1天02时05分"));
}

TEST_F(ActivityInfoControllerTest, OpenedByIdItLoadsTheActivityAndShowsAnEndedOneWithoutSteps) {
    // Online since 3400 seconds ago and started a minute ago, at 08:59, so the screen treats it as
    // ended.
    setApiReply(InfoRoute, kit::serializeValue(activityReply(Now - 4000, Now - 60)));
    // Held back so that the loading state can be seen before the answer arrives.
    holdReply(InfoRoute);
    auto detail = openById("7001");
    ASSERT_TRUE(waitForRequests(InfoRoute));
    EXPECT_TRUE(detail->isLoading());
    // The load request sends the id the screen was opened with under the name zu_id, here 7001.
    // Deleting sends the ids of the loaded activity instead.
    EXPECT_EQ(received(InfoRoute).back().pair("zu_id"), "7001");
    releaseReplies();
    ASSERT_TRUE(waitForText("     活动已结束 2026-12-12 08:59"));
    EXPECT_FALSE(detail->isLoading());
    EXPECT_FALSE(detail->stepView());
    EXPECT_FALSE(host().findTextContaining("倒计时"));
    EXPECT_FALSE(button("删除"));
    EXPECT_TRUE(host().scrollUntilTextShows(*detail->scrollView(), "1小时")) << "the statistics came with it";
}

TEST_F(ActivityInfoControllerTest, AReplyWithoutAnActivityEndsTheLoadingWithATip) {
    // With an error code the server's own message is the tip. A success without an activity and a
    // reply that isn't JSON both fall back to the app's general text.
    const std::pair<std::string, const char*> cases[] = {
        {devserver::envelope(4004, "活动不存在"), "活动不存在"},
        {devserver::envelope(0, ""), "活动信息获取失败，请稍后再试"},
        {"busy", "活动信息获取失败，请稍后再试"},
    };
    for (const auto& [reply, tip] : cases) {
        SCOPED_TRACE(reply);
        setApiReply(InfoRoute, reply);
        auto detail = openById("7001");
        ASSERT_TRUE(waitForText(tip));
        // Each kind of failure must also end the loading, or the screen would stay busy for good.
        EXPECT_FALSE(detail->isLoading());
        appNav()->popViewController(false);
        // Gives the tip time to go. The last two cases expect the same text, and one left standing
        // would pass for the next.
        advance(3);
    }
}

TEST_F(ActivityInfoControllerTest, DeletingAsksFirstAndGoesBackOnceTheServerHasDeleted) {
    setApiReply(InfoRoute, kit::serializeValue(activityReply(Now, Now + 7200)));
    auto detail = openById("7001");
    // The delete button depends on the loaded activity, so the test waits for the countdown before
    // looking for it.
    ASSERT_TRUE(waitUntil([&] { return host().findTextContaining("倒计时：") != nullptr; }));
    ASSERT_TRUE(host().tap(button("删除")));
    EXPECT_EQ(alertMessage(), "确定删除该活动吗？");
    ASSERT_TRUE(tapText("取消"));
    advance(0.5);
    // Refusing the question must send nothing.
    EXPECT_TRUE(received(DeleteRoute).empty());

    // First the server refuses: the detail stays on top and shows the server's reason, so the
    // seller can try again.
    setApiReply(DeleteRoute, devserver::envelope(4001, "活动已上线，无法删除"));
    ASSERT_TRUE(host().tap(button("删除")));
    ASSERT_TRUE(tapText("确定"));
    ASSERT_TRUE(waitForText("活动已上线，无法删除"));
    EXPECT_EQ(appNav()->topViewController(), detail);
    devserver::ReceivedRequest sent = received(DeleteRoute).back();
    EXPECT_EQ(sent.method, "POST");
    // 501 comes from the loaded activity, not from the 7001 the screen was opened with.
    EXPECT_EQ(sent.pair("zu_id"), "501");
    EXPECT_EQ(sent.pair("ac_id"), "7001");

    // Lets the refusal's tip go before the second try.
    advance(3);
    setApiReply(DeleteRoute, devserver::envelope(0, ""));
    ASSERT_TRUE(host().tap(button("删除")));
    ASSERT_TRUE(tapText("确定"));
    ASSERT_TRUE(waitUntil([&] { return appNav()->topViewController() != detail; }));
    EXPECT_EQ(appNav()->viewControllers().size(), 1u) << "opened by id, only the detail goes";
    // The success tip comes after the way back, not with it: absent when the detail has just gone
    // and there half a second later.
    EXPECT_FALSE(isShowing(" 删除成功 "));
    advance(0.5);
    EXPECT_TRUE(isShowing(" 删除成功 "));
}

TEST_F(ActivityInfoControllerTest, BackAfterPublishingReturnsToTheHubThatOpenedTheFormOrToTheRoot) {
    for (bool fromHub : {true, false}) {
        SCOPED_TRACE(fromHub);
        if (fromHub) {
            push(std::make_shared<GetFansViewController>());
        }
        // A plain screen takes the form's place in the stack. With the hub the stack is root, hub,
        // form and detail, and going back leaves two; without it there are three, and only the
        // root is left.
        push(std::make_shared<kit::ui::ViewController>());
        auto detail = openPublished(Now, Now + 7200);
        detail->navLeftButtonAction();
        transition();
        EXPECT_EQ(appNav()->viewControllers().size(), fromHub ? 2u : 1u);
        EXPECT_EQ(appNav()->topViewController()->className(), fromHub ? "GetFansViewController" : "ViewController");
        // Clears the hub left by the first pass, or the second would find it as well.
        appNav()->popToRootViewController(false);
    }
}

TEST_F(ActivityInfoControllerTest, TheStepsAndTheStatisticsOpenTheirExplanationPages) {
    auto detail = openPublished(Now, Now + 7200);
    // The pages' addresses come from the server's configuration, which the detail fetches.
    ASSERT_TRUE(waitUntil([] {
        // Checks the entry at index 4 until its address begins with http, so the links are not
        // tapped before the fetched configuration has been stored.
        kit::Value config = kit::AppContext::current().settings().objectForKey("activityConfig");
        return kit::readText(config[4], "desc").starts_with("http");
    }));
    struct Case {
        const char* row;
        const char* title;
        const char* page;
    };
    // Each row opens the same kind of web page, so its title and address are what show that the
    // right entry of the configuration was used.
    for (const Case& link : {Case{"红包活动攻略", "红包活动攻略", "/static/pages/hongbao-strategy.html"},
                             Case{"查看活动数据说明", "查看活动数据说明", "/static/pages/hongbao-statistics.html"}}) {
        SCOPED_TRACE(link.row);
        ASSERT_TRUE(host().scrollUntilTextShows(*detail->scrollView(), link.row));
        ASSERT_TRUE(tapText(link.row));
        transition();
        auto page = std::dynamic_pointer_cast<StrategyViewController>(appNav()->topViewController());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->titleString(), link.title);
        // The expected address includes the test server's base, which shows that it came from that
        // server.
        EXPECT_EQ(page->urlString(), serverBase() + link.page);
        appNav()->popViewController(false);
        // Waits until the detail is at rest again, since the next link is scrolled to on it.
        host().settle();
    }
}

TEST_F(ActivityInfoControllerTest, TheSecondStepPreviewsTheSellersOwnActivityAsTheServerListsIt) {
    constexpr const char* ListRoute = "Weijson/getZuListForWs";
    // Whole seconds as text, to be set into the JSON below, and the same start as the activity
    // opened here.
    auto start = std::to_string(int64_t(Now) + 7200);
    // The record differs from the detail's own model on purpose: the server says 12 yuan where the
    // model has 12.3. A card reading 12元 can therefore only have been filled from this reply.
    setApiReply(ListRoute, R"({"errno": 0, "errmsg": "",
        "info": {"ws_data": {"weixin_name": "周末小店", "ac_sum_money": 12, "ac_sum_count": 1}, "screen_list": []},
        "data": [{"id": "501", "ac_ids": "7001", "zu_ws_uid": "10002", "ws_nick_name": "周末小店",
                  "start_time": )" +
                               start + R"(, "online_time": )" + std::to_string(int64_t(Now) + 600) +
                               R"(, "total_money": 12, "hongbao_num": 10, "is_for_me": 0}]})");
    auto detail = openPublished(Now, Now + 7200);
    ASSERT_TRUE(host().scrollUntilTextShows(*detail->scrollView(), "立即预览"));
    ASSERT_TRUE(tapText("立即预览"));
    transition();

    auto preview = std::dynamic_pointer_cast<ActivityPreController>(appNav()->topViewController());
    ASSERT_TRUE(preview);
    ASSERT_TRUE(waitForRequests(ListRoute));
    devserver::ReceivedRequest sent = received(ListRoute).back();
    EXPECT_EQ(sent.pair("flag"), "3") << "the seller previews as the organiser";
    // The seller's user id goes out twice, as the one who looks and as the one whose activities
    // are listed. It is 10002 here, and must not be confused with the activity's 501.
    EXPECT_EQ(sent.pair("user_id"), "10002");
    EXPECT_EQ(sent.pair("ac_uid"), "10002");
    EXPECT_EQ(sent.pair("zu_id"), "501") << "the activity's own id, not its group id";
    ASSERT_TRUE(waitForText("周末小店的红包活动 #501")) << "the card shows the server's record";
    EXPECT_TRUE(isShowing("12元 分10份"));
    EXPECT_TRUE(isShowing("总金额:12元"));
    // ASSERT, because the button is dereferenced next. Its state follows from online_time, still
    // 600 seconds ahead.
    ASSERT_TRUE(preview->uploadButton());
    EXPECT_FALSE(preview->uploadButton()->isEnabled()) << "nothing to upload before it goes online";
    EXPECT_FALSE(preview->shareButton()->isEnabled());
}

TEST_F(ActivityInfoControllerTest, TheFirstStepSharesTheUnionCodeAndStartToTheTimeline) {
    auto opener = kit::AppURLOpener::shared();
    // WeChat is marked as installed and the app registered with it before the button is tapped, so
    // the share has somewhere to go.
    opener->setInstalled("weixin", true);
    kit::WeChatClient::shared()->registerApp(kit::WeChatClient::configuredAppId(), "zorva");
    openPublished(Now, Now + 7200);
    // The detail keeps the server's newer configuration for the next time.
    ASSERT_TRUE(waitUntil([] {
        kit::Value config = kit::AppContext::current().settings().objectForKey("activityConfig");
        // The shared link comes from the entry at index 6. Sharing before it has arrived would
        // send an older address.
        return kit::readText(config[6], "desc").starts_with("http");
    }));
    ASSERT_TRUE(host().tap(button("去朋友圈分享 “露米码” ")));
    ASSERT_TRUE(waitUntil([] { return !kit::WeChatClient::shared()->sentRequests().empty(); }));
    const kit::WeChatSendRequest sent = kit::WeChatClient::shared()->sentRequests().back();
    // The text is put together from the model: the code 8866 from your_lumi_code, and the start
    // two hours after 09:00 as 11时00分.
    EXPECT_EQ(sent.message.title, "我在Zorva发了红包，口令8866，12月12日 11时00分准时开抢，快来！");
    EXPECT_EQ(sent.message.webpageUrl, serverBase() + "/static/pages/hongbao-share.html");
    EXPECT_EQ(sent.scene, kit::WeChatScene::Timeline);
}

TEST_F(ActivityInfoControllerTest, ModifyingOpensTheFormOnACopyOfTheActivity) {
    auto detail = openPublished(Now, Now + 7200);
    ASSERT_TRUE(host().tap(button("修改")));
    transition();
    auto form = std::dynamic_pointer_cast<PublishActivityController>(appNav()->topViewController());
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isUpdate());
    // Two separate objects, so what the seller types in the form doesn't change the detail behind
    // it if the form is left without saving.
    EXPECT_NE(form->activityModel(), detail->activityModel());
    EXPECT_EQ(form->activityModel()->zu_id, "501");
    // The field shows the amount just as it was published, so saving the form unchanged keeps
    // 12.3.
    EXPECT_EQ(fieldWith("输入红包金额")->text(), "12.3");
}

} // namespace

} // namespace activity_info_controller_test
