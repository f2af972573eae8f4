// The publishing form as a seller fills it in: what it starts with, the start time and its picker,
// the name limit and the keyboards it refuses, the checks, and the way through the fee step to the
// published activity's detail, new and changed.
#include "activities/SellerScreenTest.h"

#include "ActivityInfoController.h"
#include "ActivityModel.h"
#include "BundlePicture.h"
#include "PayViewController.h"
#include "PublishActivityController.h"
#include "WeiXinModel.h"
#include "union/PublishViewController.h"

#include "kit/base/Text.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/ScrollView.h"

namespace publish_activity_form_test {

namespace {

// Walks the publishing form against the local server, from opening it to the request that reaches
// the publish route. The fixture's helpers carry the shared steps: openForm waits until the
// server's replies are in, fillRest completes the fields the profile leaves empty, and tapNext
// moves from the form to the fee step and from there to publishing. Expected times are offsets
// from this constant, so they hold as long as the manual clock starts here. Most checks read the
// screen, while the publish tests also read the request the server received.
constexpr double Now = kit::ManualClock::DefaultStart; // 2026-12-12 09:00 in Beijing
constexpr const char* TimeRoute = PublishActivityController::TimePath;
constexpr const char* PublishRoute = PayViewController::PublishPath;

class PublishActivityFormTest : public activity_tests::SellerScreenTest {
protected:
    // With a record the form opens for changing it. Both setters run before the push, so the form
    // already knows its mode and its record when its view appears.
    std::shared_ptr<PublishActivityController> openForm(std::shared_ptr<ActivityModel> record = nullptr) {
        auto form = std::make_shared<PublishActivityController>();
        if (record) {
            form->setIsUpdate(true);
            form->setActivityModel(record);
        }
        push(form);
        // The start time shows once the server's time has arrived. Tests that read the picker or
        // the time label straight after openForm rely on this wait.
        EXPECT_TRUE(waitUntil([&] { return host().findTextContaining(" 开始时间 ") != nullptr; }));
        // The seller's profile comes in its own reply, after or before the time's.
        EXPECT_TRUE(waitUntil([&] { return !received(PublishActivityController::ProfilePath).empty(); }));
        // Having received the profile request is not the same as having handled its reply, so the
        // form also waits for the traffic to end before a test touches the fields.
        EXPECT_TRUE(waitForQuiet());
        return form;
    }
    // Fills the three fields that neither the profile nor the server's time provides. The defaults
    // pass the form's checks, so a test can change one value and leave the others. Ending the
    // editing last makes the final field count as left before the next step is tapped.
    void fillRest(const std::string& amount = "12.3", const std::string& count = "10") {
        typeInto(fieldWith("输入QQ 群号码"), "778899");
        typeInto(fieldWith("输入红包金额"), amount);
        typeInto(fieldWith("输入红包份数"), count);
        form()->resignFirstResp();
    }
    // Null when another kind of screen is on top. The callers use the result without a check, so
    // they must call this while the form is the top screen.
    std::shared_ptr<PublishActivityController> form() const {
        return std::dynamic_pointer_cast<PublishActivityController>(appNav()->topViewController());
    }
    // The form and the fee step both have a button with this title. Calling this twice in a row
    // therefore goes from the form through the fee step and sends the publish request.
    void tapNext() {
        ASSERT_TRUE(host().tap(button("确认，下一步")));
        transition();
    }
    // What shows further down the screen, scrolled to as a person does.
    bool scrollsTo(const std::string& text) {
        auto scroll = host().find<kit::ui::ScrollView>();
        return scroll && host().scrollUntilTextShows(*scroll, text);
    }
    // The time section's "修改" (the WeChat row has one too, without the arrow).
    std::shared_ptr<kit::ui::Button> changeTimeButton() const {
        // The title alone would also match the contact row, so the arrow picture decides which
        // button is meant.
        auto found = host().findAll([](const kit::ui::View& view) {
            auto candidate = dynamic_cast<const kit::ui::Button*>(&view);
            return candidate && candidate->currentTitle() == "修改" &&
                   candidate->image(kit::ui::ControlState::Normal) == bundlePicture("activity_arrow.png");
        });
        return found.empty() ? nullptr : std::dynamic_pointer_cast<kit::ui::Button>(found.front());
    }
    // Gives an empty request when nothing was published, so a test that reads it too early fails
    // on its values and not on an empty list.
    devserver::ReceivedRequest lastPublish() const {
        std::vector<devserver::ReceivedRequest> publishes = received(PublishRoute);
        return publishes.empty() ? devserver::ReceivedRequest{} : publishes.back();
    }
};

TEST_F(PublishActivityFormTest, TheFormStartsFromTheMemberProfileAndTheEarliestStart) {
    auto form = openForm();
    EXPECT_TRUE(isShowing("填写活动信息"));
    EXPECT_TRUE(isShowing("周末小店"));
    EXPECT_TRUE(isShowing("zhoumo_shop"));
    EXPECT_TRUE(isShowing("暂无")) << "no QQ number given";
    EXPECT_TRUE(button("添加"));
    EXPECT_FALSE(button("添加")->isEnabled()) << "the QQ row is not chosen";
    EXPECT_TRUE(button("修改")->isEnabled());
    EXPECT_TRUE(isShowing(" 开始时间 12月12日  10:00"));
    // The earliest start is one hour ahead: 09:00 plus 3600 seconds gives the 10:00 in the label
    // above.
    EXPECT_EQ(form->datePicker()->minimumDate(), Now + 3600);
    // Seven days less six hours is 583200 seconds, so the latest start is 03:00 on 19 December in
    // Beijing.
    EXPECT_EQ(form->datePicker()->maximumDate(), Now + 7 * 86400 - 6 * 3600);
}

TEST_F(PublishActivityFormTest, ThePickerTakesTheStartOnDoneAndKeepsTheOldOneOnCancel) {
    auto form = openForm();
    ASSERT_TRUE(host().tap(changeTimeButton()));
    advance(0.3);
    // Five hours after 09:00 is 14:00. The picker is moved before the cancel, so the unchanged
    // label and timeInterval show that moving it alone does not set the start.
    form->datePicker()->setDate(Now + 5 * 3600);
    ASSERT_TRUE(tapText("取消"));
    advance(0.3);
    EXPECT_TRUE(isShowing(" 开始时间 12月12日  10:00"));
    EXPECT_EQ(form->timeInterval(), Now + 3600);

    ASSERT_TRUE(host().tap(changeTimeButton()));
    advance(0.3);
    form->datePicker()->setDate(Now + 5 * 3600);
    ASSERT_TRUE(tapText("完成"));
    advance(0.3);
    EXPECT_TRUE(isShowing(" 开始时间 12月12日  14:00"));
    EXPECT_EQ(form->timeInterval(), Now + 5 * 3600);
}

TEST_F(PublishActivityFormTest, TheNameTakesTwentyCharactersAndNoFieldTakesEmoji) {
    openForm();
    auto name = std::dynamic_pointer_cast<kit::ui::TextField>(host().findText("周末小店"));
    ASSERT_TRUE(name);
    // The profile's name already has 4 characters and these are 16 more, so the field lands
    // exactly on the limit of 20 and no warning shows yet.
    typeInto(name, "一二三四五六七八九十一二三四五六");
    EXPECT_EQ(kit::utf16Length(name->text()), 20u);
    EXPECT_FALSE(isShowing(" 最多只能输入20个字符 "));
    // The twenty-first character is refused, the text stays as it was, and the warning appears.
    ASSERT_TRUE(type("多"));
    EXPECT_EQ(name->text(), "周末小店一二三四五六七八九十一二三四五六");
    EXPECT_TRUE(isShowing(" 最多只能输入20个字符 "));

    // Emptying the field first leaves room, so a refused paste cannot be blamed on text already
    // there.
    name->setText("");
    name->paste("😀一二三四五六七八九十一二三四五六七八九十");
    EXPECT_EQ(name->text(), "") << "pasted emoji are refused";
    // Too long a paste is treated differently from one with an emoji: these 25 characters are cut
    // to the first 20, while the emoji paste was dropped whole.
    name->paste("一二三四五六七八九十一二三四五六七八九十一二三四五");
    EXPECT_EQ(name->text(), "一二三四五六七八九十一二三四五六七八九十");

    kit::ui::Keyboard::setPrimaryLanguage("emoji");
    typeInto(fieldWith("输入红包份数"), "5");
    // The keyboard language is shared by the whole process. It is set back at once, or later
    // typing would still count as coming from the emoji keyboard.
    kit::ui::Keyboard::setPrimaryLanguage("zh-Hans");
    EXPECT_EQ(fieldWith("输入红包份数")->text(), "");
}

TEST_F(PublishActivityFormTest, LeavingTheAmountOrCountShowsWhatIsWrongWithIt) {
    openForm();
    typeInto(fieldWith("输入红包金额"), "101");
    // Typing nothing still taps the count field, which takes the focus from the amount. Leaving
    // the amount is what triggers its check, and 101 is one over the limit of 100.
    typeInto(fieldWith("输入红包份数"), "");
    EXPECT_EQ(alertMessage(), "输入的红包金额不能超过100元。");
    // The first alert must go before the count is checked, since alertMessage reads whichever
    // alert it finds.
    closeAlert();
    form()->resignFirstResp();
    EXPECT_EQ(alertMessage(), "输入的红包份数不能为0份。") << "an empty count reads as 0";
}

TEST_F(PublishActivityFormTest, AContactRowOpensTheProfileFormWhoseSavedProfileFillsTheContacts) {
    openForm();
    // Both rows have a button with the same title. The time section's button is ruled out by
    // identity, which leaves the contact row's.
    auto change = host().findAll([this](const kit::ui::View& view) {
        auto candidate = dynamic_cast<const kit::ui::Button*>(&view);
        return candidate && candidate->currentTitle() == "修改" && candidate != changeTimeButton().get();
    });
    ASSERT_FALSE(change.empty());
    ASSERT_TRUE(host().tap(change.front()));
    transition();
    auto profile = std::dynamic_pointer_cast<PublishViewController>(appNav()->topViewController());
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->type(), 2);
    ASSERT_TRUE(profile->weixinModel());
    // The profile form starts from the contact the publishing form holds, not from an empty one.
    EXPECT_EQ(profile->weixinModel()->weixin_id, "zhoumo_shop");

    auto saved = std::make_shared<WeiXinModel>();
    saved->weixin_id = "zhoumo_new";
    saved->qq_number = "12345678";
    // The profile form's callback is called directly with a new model, in place of filling in and
    // saving that form. The publishing form must take its contacts from the argument.
    profile->block()(saved);
    appNav()->popViewController(false);
    transition();
    EXPECT_TRUE(isShowing("zhoumo_new"));
    EXPECT_TRUE(isShowing("12345678"));
    EXPECT_EQ(form()->getfansType(), PublishActivityController::WeChatContact) << "the chosen row stays";
}

TEST_F(PublishActivityFormTest, AChosenQQRowWithoutANumberHasNoContactToSend) {
    openForm();
    // The fixture's seller has an empty QQ number. Choosing this row moves the enabled state from
    // the WeChat row's button to this one, but there is still no number to send.
    ASSERT_TRUE(tapText("QQ 号："));
    EXPECT_EQ(form()->getfansType(), PublishActivityController::QQContact);
    EXPECT_TRUE(button("添加")->isEnabled());
    EXPECT_FALSE(button("修改")->isEnabled());
    fillRest();
    // Every other field is valid here, so the missing contact is the one thing that can stop the
    // form.
    tapNext();
    EXPECT_EQ(alertMessage(), "加粉号不能为空");
    EXPECT_EQ(form()->className(), "PublishActivityController") << "the form stays";
}

TEST_F(PublishActivityFormTest, APublishedActivityOpensItsDetailWithTheServersRecord) {
    openForm();
    fillRest("12.3", "10");
    tapNext();
    ASSERT_TRUE(isShowing("支付"));
    EXPECT_TRUE(isShowing(" 0 元"));
    EXPECT_TRUE(scrollsTo("周末小店的红包活动"));
    EXPECT_TRUE(scrollsTo("12.3 元"));
    EXPECT_TRUE(scrollsTo("10 份"));

    // The same button title on the fee step sends the request. Until this tap the activity was
    // only summarised on screen.
    tapNext();
    ASSERT_TRUE(waitForText("红包活动详情"));
    transition();
    devserver::ReceivedRequest sent = lastPublish();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_TRUE(sent.signatureValid);
    // The start time was never touched, so the default of one hour ahead is expected. The cast to
    // a whole number keeps decimals out of the text that is compared.
    const std::pair<const char*, std::string> expected[] = {
        {"ws_nick_name", "周末小店"}, {"ac_start_time", std::to_string(int64_t(Now + 3600))},
        {"ws_no_type", "1"},          {"ws_no", "zhoumo_shop"},
        {"ac_qun", "778899"},         {"total_money", "12.3"},
        {"hongbao_num", "10"},
    };
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(sent.pair(key), value) << key;
    }
    // A new activity has no ids yet, so none may be sent. The change test further down expects
    // zu_id and ac_id instead.
    EXPECT_FALSE(sent.pair("zu_id"));
    auto detail = std::dynamic_pointer_cast<ActivityInfoController>(appNav()->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->fromType(), ActivityInfoController::JustPublished);
    EXPECT_FALSE(detail->activityModel()->zu_id.empty()) << "the server's record, with its ids";
    EXPECT_TRUE(isShowing("     发布成功 2026-12-12 09:00"));
}

TEST_F(PublishActivityFormTest, AFailedPublishKeepsTheFeeStepForAnotherTry) {
    openForm();
    fillRest();
    tapNext();
    const std::string failures[] = {
        R"({"errno": 0, "errmsg": "", "error": 1, "errmsg": "活动已满"})",
        devserver::envelope(0, ""),    // no "error" and no activity
        R"({"errno": 0, "error": 0})", // no activity to show
        "<html>busy</html>",
    };
    for (const std::string& reply : failures) {
        SCOPED_TRACE(reply);
        setApiReply(PublishRoute, reply);
        // Counting the earlier requests lets the wait below recognise this round's own one.
        size_t before = received(PublishRoute).size();
        ASSERT_TRUE(host().tap(button("确认，下一步")));
        ASSERT_TRUE(waitForRequests(PublishRoute, before + 1));
        // The server's own message may show in place of the general one, so either text counts as
        // the failure being reported.
        ASSERT_TRUE(waitUntil([&] { return host().findTextContaining("发布失败") || isShowing("活动已满"); }));
        transition();
        EXPECT_EQ(appNav()->topViewController()->className(), "PayViewController");
        // The screen must take taps again after each failure, otherwise the next round could not
        // press the button.
        EXPECT_TRUE(appNav()->topViewController()->view()->isUserInteractionEnabled());
        // A message left from this round would satisfy the next round's wait at once, so the clock
        // moves on between replies.
        advance(3);
    }
}

TEST_F(PublishActivityFormTest, ChangingAnActivityKeepsItsStartAndChangesTheDetailOnlyOncePublished) {
    openForm();
    fillRest("50", "10");
    tapNext();
    tapNext();
    ASSERT_TRUE(waitForText("红包活动详情"));
    transition();
    // Keeps the very object the detail shows. Reading it later tells whether the form edited that
    // record directly or waited for the server.
    std::shared_ptr<ActivityModel> record =
        std::dynamic_pointer_cast<ActivityInfoController>(appNav()->topViewController())->activityModel();

    // After two more minutes the earliest new start lies past 10:00, so a form that took the
    // earliest start would show a different time from the stored one.
    advance(120); // the window of new starts has moved past the stored start
    ASSERT_TRUE(host().tap(button("修改")));
    transition();
    // The first request for the time came from the form that published the activity, so the change
    // form's own request makes the count two.
    ASSERT_TRUE(waitForRequests(TimeRoute, 2));
    host().settle();
    EXPECT_TRUE(isShowing(" 开始时间 12月12日  10:00")) << "the stored start, not the earliest";
    auto money = fieldWith("输入红包金额");
    reveal(money);
    ASSERT_TRUE(host().tap(money));
    // The field holds the stored amount "50", so two deletions empty it before the new amount is
    // typed.
    ASSERT_TRUE(host().deleteBackward(2));
    ASSERT_TRUE(type("20"));
    form()->resignFirstResp();
    tapNext();
    ASSERT_TRUE(scrollsTo("20 元"));
    EXPECT_DOUBLE_EQ(record->activity_money, 50) << "the detail's record waits for the server";

    tapNext();
    ASSERT_TRUE(waitUntil([&] { return received(PublishRoute).size() == 2; }));
    ASSERT_TRUE(waitForText("红包活动详情"));
    devserver::ReceivedRequest sent = lastPublish();
    // The two checks below index the list directly, so it must have at least two pairs first.
    ASSERT_GE(sent.pairs.size(), 2u);
    // Position matters here as well as value: the ids are expected as the first two pairs, in this
    // order.
    EXPECT_EQ(sent.pairs[0], std::make_pair(std::string("zu_id"), record->zu_id));
    EXPECT_EQ(sent.pairs[1], std::make_pair(std::string("ac_id"), record->activity_id));
    EXPECT_EQ(sent.pair("ac_start_time"), std::to_string(int64_t(Now + 3600)));
    EXPECT_EQ(sent.pair("total_money"), "20");
    // The same record object that read 50 on the fee step now holds 20, so the change reached the
    // detail's own record after publishing.
    EXPECT_DOUBLE_EQ(record->activity_money, 20);
}

} // namespace

} // namespace publish_activity_form_test
