// The join area of an activity as a participant uses it against the local server: what shows for
// each status, the checks before a join, joining, the task view with the seller to add and the
// day's code, a code sent on "提交" only, the group number revealed and copied.
#include "activities/JoinActivityView.h"
#include "activities/ActivityTesting.h"
#include "activities/JoiningAcView.h"

#include "MMCustomAlertView.h"

#include "kit/services/Pasteboard.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"

#include <nlohmann/json.hpp>

namespace join_activity_view_test {

namespace {

using activity_tests::ActivityScreenTest;

// These tests put a real join area into the host's window and work it by visible text, so what
// they find is what a participant would see. A test stores a user if it needs one, feeds a record
// through showArea, then types and taps, and checks the alerts, the requests the local server
// received and the area's child views. feedGroupInfo stands in for the preview, which hands the
// seller and the group number over separately from the record. Waits come before checks that
// depend on a server reply, because the views change once the reply is in.
class JoinActivityViewTest : public ActivityScreenTest {
protected:
    void SetUp() override {
        ActivityScreenTest::SetUp();
        // The general pasteboard is shared beyond one test, so a text left by an earlier test
        // would break the check that a refused copy leaves it empty.
        kit::Pasteboard::general().clear();
    }
    // The area as the preview lays it out below the card, fed the record.
    std::shared_ptr<JoinActivityView> showArea(std::shared_ptr<WSActivityModel> record) {
        // A second call replaces the fixture's reference but does not take the earlier area out of
        // the window. Tests that loop over cases therefore remove the area themselves at the end
        // of each round.
        area = JoinActivityView::initWithFrame({0, 100, 320, 468});
        area->setEditingBlock([this] { ++editingStarted; });
        host().window()->addSubview(area);
        area->setAcModel(std::move(record));
        return area;
    }
    // Taps the field and types into it.
    void typeInto(const char* placeholder, const std::string& text) {
        auto field = host().findAll([&](const kit::ui::View& v) {
            auto f = dynamic_cast<const kit::ui::TextField*>(&v);
            return f && f->placeholder() == placeholder;
        });
        // A fatal assertion ends just this helper, not the test that called it, so after a missing
        // field the test goes on and may report follow-up failures.
        ASSERT_FALSE(field.empty()) << placeholder;
        ASSERT_TRUE(host().tap(field.front()));
        // Typing names no field and goes to the one with the focus, which is why the tap has to
        // come first.
        ASSERT_TRUE(type(text));
    }
    void joinWith(const std::string& qq, const std::string& again) {
        typeInto("参与抢红包的QQ号", qq);
        typeInto("再输入一次QQ号", again);
        ASSERT_TRUE(tapText("确认参加"));
    }
    // What the preview hands over from the server's group info of activity 9001 once joined.
    void feedGroupInfo() {
        // The empty group number means that the task is still to be done. The type 1 makes the
        // area speak of a WeChat id; type 2, used further down, makes it speak of QQ.
        area->setQq_number("");
        area->setAdd_ws_count("1");
        area->setUserDic({{"wx_avatar_img", serverBase() + "/static/articles/1.png"},
                          {"account_nick_name", "小鹿的店"},
                          {"account_id", "xiaolu_88"},
                          {"account_type", 1}});
    }

    std::shared_ptr<JoinActivityView> area;
    // Counts across all areas a test shows, since each of them gets a block that raises the same
    // counter.
    int editingStarted = 0;
};

// The status alone does not decide: a full activity (3) still shows the task when the id was
// copied in time, and an ended one (2) shows the end view if the task is done (is_for_me 2) or the
// logged-in user "8" is also the seller.
TEST_F(JoinActivityViewTest, WhatShowsFollowsTheStatus) {
    logIn("8");
    struct Case {
        const char* name;
        int64_t status;
        bool isCopy;
        int64_t isForMe;
        const char* seller;
        bool tipBar, form, task;
        const char* strip; // nullptr: none
        bool endView;
    } cases[] = {
        {"open", 6, false, 0, "501", true, true, false, nullptr, false},
        {"no status yet", 0, false, 0, "501", true, true, false, nullptr, false},
        {"joined", 1, false, 1, "501", true, false, true, nullptr, false},
        {"full, the id copied in time", 3, true, 1, "501", true, false, true, nullptr, false},
        {"full", 3, false, 0, "501", false, false, false, "本活动当前已经满员", false},
        {"task failed", 4, false, 1, "501", false, false, false, "本活动当前已经满员", false},
        {"task done", 5, false, 2, "501", true, false, false, "任务已完成", false},
        {"ended, task done", 2, false, 2, "501", true, false, false, "任务已完成", true},
        {"ended, organiser", 2, false, 0, "8", false, false, false, "本活动已经结束啦", true},
        {"ended, anyone else", 2, false, 1, "501", false, false, false, "本活动已经结束啦", false},
        {"unknown", 9, false, 0, "501", true, false, false, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = openActivity();
        record->status = c.status;
        record->is_copy = c.isCopy;
        record->is_for_me = c.isForMe;
        record->fullTime = c.status == 4 ? 1797037000 : 0;
        record->zu_ws_uid = c.seller;
        showArea(record);
        EXPECT_EQ(isShowing("红包活动群号"), c.tipBar);
        EXPECT_EQ(isShowing("确认参加"), c.form);
        EXPECT_EQ(isShowing("获取露米码"), c.task);
        // The null check stands first so that a row without a strip never hands a null pointer to
        // the text search.
        EXPECT_EQ(c.strip != nullptr && host().findTextContaining(c.strip) != nullptr, c.strip != nullptr);
        EXPECT_EQ(area->endView() != nullptr, c.endView);
        if (area->finishView()) {
            // The strip starts below the tip bar where there is one and moves to the top edge
            // where there is none.
            EXPECT_EQ(area->finishView()->frame().minY(), c.tipBar ? JoinActivityView::TipHeight : 0);
        }
        // The scores are fed in each row, ended or not, which proves that the screenshot section
        // depends on the end view and not on the arrival of the data.
        area->setScoreInfo_dic({{"my_score", 0}, {"screen_list", nlohmann::json::array()}});
        EXPECT_EQ(isShowing("红包活动详情截图"), c.endView);
        // An area left in the window would let the next row find this row's texts.
        area->removeFromSuperview();
    }
}

// A user without the mobile_number key passes the phone check, as the joins made after logIn show;
// an empty number is what counts as not bound.
TEST_F(JoinActivityViewTest, LoginABoundPhoneAndTwoEqualNumbersComeBeforeAJoin) {
    struct Case {
        const char* name;
        kit::Value user; // null: nobody logged in
        const char* qq;
        const char* again;
        const char* title;
        const char* message;
    } cases[] = {
        {"nobody logged in", nullptr, "12345", "12345", "抱歉", "参加活动需要登录，请您先登录。"},
        {"no phone bound",
         {{"uid", "8"}, {"user_sign", "s8"}, {"isActived", 1}, {"mobile_number", ""}},
         "12345",
         "12345",
         "抱歉",
         "参加活动绑定手机号，请您先绑定手机号。"},
        {"no number", {{"uid", "8"}, {"user_sign", "s8"}, {"isActived", 1}}, "", "12345", "错误", "请输入QQ号"},
        {"not repeated", {{"uid", "8"}, {"user_sign", "s8"}, {"isActived", 1}}, "12345", "", "错误", "请再次输入QQ号"},
        {"different",
         {{"uid", "8"}, {"user_sign", "s8"}, {"isActived", 1}, {"mobile_number", "13800000000"}},
         "12345",
         "12346",
         "错误",
         "两次输入的QQ号不一致"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous row's user, so that the row with a null user really runs with
        // nobody logged in.
        logOut();
        if (!c.user.is_null()) {
            MMUserInfoManager::sharedPaser()->storeUserInfo(c.user);
        }
        showArea(openActivity());
        // An empty string in the table means that the field is left untouched, not that nothing is
        // typed into a focused field.
        if (*c.qq) {
            typeInto("参与抢红包的QQ号", c.qq);
        }
        if (*c.again) {
            typeInto("再输入一次QQ号", c.again);
        }
        ASSERT_TRUE(tapText("确认参加"));
        EXPECT_EQ(alertText(), std::string(c.title) + "|" + c.message);
        // The two kinds of alert close with different buttons: "关闭" where login or a phone is
        // needed, "确定" for a wrong input. Wrapping one side in std::string compares the texts
        // instead of the pointers.
        ASSERT_TRUE(tapText(c.user.is_null() || c.title == std::string("抱歉") ? "关闭" : "确定"));
        EXPECT_TRUE(isShowing("确认参加")) << "the form stays";
        area->removeFromSuperview();
    }
    EXPECT_GE(editingStarted, 1) << "the preview heard the fields start editing";
    // Checked once after the loop, so it covers all five rows: none of the refused joins reached
    // the server.
    EXPECT_TRUE(received("Weijson/addQQNumber").empty());
}

TEST_F(JoinActivityViewTest, AJoinGivesWayToTheTaskWhoseCodeGoesOutOnSubmitOnly) {
    logIn("8");
    showArea(openActivity());
    joinWith("20261212", "20261212");
    ASSERT_TRUE(waitUntil([&] { return area->joiningView() != nullptr; }));
    const auto join = received("Weijson/addQQNumber").back();
    // The join sends the record's activity_id under the name zu_id, while the code sent later
    // carries the record's zu_id, "7001", under the name ac_id. Mixing them up would address
    // another record.
    EXPECT_EQ(join.pair("zu_id"), "9001");
    EXPECT_EQ(join.pair("qq_number"), "20261212");
    EXPECT_FALSE(isShowing("确认参加"));
    EXPECT_TRUE(isShowing("获取露米码"));

    feedGroupInfo();
    auto task = area->joiningView();
    EXPECT_EQ(task->nameLabel()->text(), "小鹿的店");
    // "xiaolu_88" has 9 characters; half of that, rounded down, is 4, which leaves "xiao" and the
    // dots.
    EXPECT_EQ(task->idLabel()->text(), "微信号:xiao...") << "half of xiaolu_88";
    // The 1212 is the clock's date, 12 December. That the joined number ends in the same digits is
    // a coincidence of the test data.
    EXPECT_NE(task->taskLabel()->attributedText()->text().find("验证码：露米1212。"), std::string::npos);
    EXPECT_NE(task->taskLabel()->attributedText()->text().find("输入1个露米码即可获得群号。"), std::string::npos);

    ASSERT_TRUE(tapText("输入露米码"));
    // The button's title follows the field: with nothing typed it offers to cancel, and from the
    // first character on it submits.
    EXPECT_EQ(task->inputCodeButton()->currentTitle(), "取消输入");
    ASSERT_TRUE(task->codeField() && task->codeField()->isFirstResponder());
    ASSERT_TRUE(type("8"));
    EXPECT_EQ(task->inputCodeButton()->currentTitle(), "提交");
    ASSERT_TRUE(type("6"));
    // The typed "86" is already the right code, so the second that passes here would bring out any
    // sending that does not wait for the button.
    advance(1);
    EXPECT_TRUE(received("Weijson/inputCode").empty()) << "two characters are not sent by themselves";
    ASSERT_TRUE(tapText("提交"));
    ASSERT_TRUE(waitForText("恭喜你，露米码填写正确!"));
    EXPECT_EQ(received("Weijson/inputCode").back().pair("ac_id"), "7001");
    EXPECT_EQ(received("Weijson/inputCode").back().pair("code"), "86");
    EXPECT_FALSE(area->qunLabel()) << "the group shows once the congratulation is closed";
    closeAlert();
    EXPECT_TRUE(host().findTextContaining("任务已完成"));
    ASSERT_TRUE(area->qunLabel());
    EXPECT_EQ(area->qunLabel()->text(), "553201");
    // The task view is hidden and not dropped, so joiningView still returns it after the task is
    // done.
    EXPECT_TRUE(area->joiningView()->isHidden());
}

TEST_F(JoinActivityViewTest, AWrongCodeKeepsTheTaskAndTheTypedCode) {
    logIn("8");
    showArea(openActivity());
    joinWith("5566", "5566");
    ASSERT_TRUE(waitUntil([&] { return area->joiningView() != nullptr; }));
    ASSERT_TRUE(tapText("输入露米码"));
    ASSERT_TRUE(type("123"));
    ASSERT_TRUE(tapText("提交"));
    ASSERT_TRUE(waitForText("  输入的露米码不正确!"));
    closeAlert();
    EXPECT_EQ(area->joiningView()->codeField()->text(), "123");
    EXPECT_FALSE(area->joiningView()->isHidden());
    EXPECT_FALSE(area->qunLabel());

    // The second try sends the text that was kept, without typing it again. Waiting for two
    // requests makes sure that the next alert belongs to this try and not to the first.
    ASSERT_TRUE(tapText("提交"));
    ASSERT_TRUE(waitForRequests("Weijson/inputCode", 2));
    ASSERT_TRUE(waitForText("  输入的露米码不正确!"));
    closeAlert();
    // Called directly because with "123" in the field the button reads "提交", so there is no cancel
    // title to tap.
    area->joiningView()->cancelInput();
    EXPECT_EQ(area->joiningView()->inputCodeButton()->currentTitle(), "输入露米码");
}

TEST_F(JoinActivityViewTest, ARefusedJoinKeepsTheFormAndItsNumbers) {
    logIn("8");
    // The local record still says open, so the form shows and the refusal can come from nowhere
    // but the server's answer.
    showArea(openActivity("9002")); // full at the server
    joinWith("778899", "778899");
    ASSERT_TRUE(waitUntil([&] { return !alertText().empty(); }));
    EXPECT_EQ(alertText(), "参加失败|活动已满员，下次早点来哦");
    closeAlert();
    EXPECT_FALSE(area->joiningView());
    EXPECT_TRUE(isShowing("确认参加"));
    EXPECT_TRUE(isShowing("778899"));
}

TEST_F(JoinActivityViewTest, GettingTheSellersCodeCopiesTheIdAndNotesTheCopyWithTheJoinedNumber) {
    logIn("8");
    showArea(openActivity());
    joinWith("31415926", "31415926");
    ASSERT_TRUE(waitUntil([&] { return area->joiningView() != nullptr; }));
    feedGroupInfo();
    ASSERT_TRUE(tapText("获取露米码"));
    ASSERT_TRUE(waitForRequests("Weijson/copyWxId"));
    const auto copy = received("Weijson/copyWxId").back();
    EXPECT_EQ(copy.pair("ac_id"), "7001");
    // feedGroupInfo has set an empty group number since the join. That must not touch the number
    // the user typed, which the area keeps for this request.
    EXPECT_EQ(copy.pair("qqhao"), "31415926") << "the number the user joined with";
    EXPECT_EQ(kit::Pasteboard::general().string(), "xiaolu_88");
    EXPECT_EQ(alertText(), "如何获得“露米码”|微信号“xiaolu_88”已复制到剪切板\n2步获得露米码:"
                           "\n1、打开微信客户端，并在搜索好友框中直接“粘贴”该微信号加其为好友。\n2、通过好友后，在对方"
                           "朋友圈中寻找该微信号对应的“露米码”。");
    EXPECT_TRUE(isShowing("立即打开微信"));
}

TEST_F(JoinActivityViewTest, AQQSellersInstructionsSpeakOfQQ) {
    logIn("8");
    auto record = openActivity();
    // With status 1 the task shows at once, so the test needs no join and no reply from the
    // server.
    record->status = 1;
    showArea(record);
    area->setUserDic({{"account_nick_name", "阿青家"}, {"account_id", "2055432"}, {"account_type", 2}});
    area->setAdd_ws_count("");
    auto task = area->joiningView();
    EXPECT_EQ(task->idLabel()->text(), "QQ号:205...") << "the first 3 of 7 characters";
    ASSERT_TRUE(tapText("获取露米码"));
    EXPECT_EQ(alertText(), "如何获得“露米码”|QQ号“2055432”已复制到剪切板\n2步获得露米码:"
                           "\n1、打开QQ客户端，并在搜索好友框中直接“粘贴”该QQ号加其为好友。\n2、通过好友后，在对方QQ空"
                           "间 中寻找该QQ号对应的“露米码”。");
    EXPECT_TRUE(isShowing("立即打开QQ"));
}

// The month has no leading zero but the day has two digits: 13 days after 12 December give "1225",
// 70 more give 5 March and "305", and another 210 give 1 October and "1001". An empty count reads
// as 1.
TEST_F(JoinActivityViewTest, TheDayCodeIsMonthThenDayAndItsFirstThreeCharactersAreRed) {
    auto task = JoiningAcView::initWithFrame({0, 100, 320, 300});
    host().window()->addSubview(task);
    const auto red = kit::ui::Color::fromRGB(228, 44, 49);
    struct Case {
        double daysLater; // from 12 December 2026
        const char* count;
        const char* code;
        const char* counted;
    } cases[] = {
        {0, "", "1212", "输入1个露米码"},
        {13, "3", "1225", "输入3个露米码"},
        {13 + 70, "2", "305", "输入2个露米码"},
        {13 + 70 + 210, "1", "1001", "输入1个露米码"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // daysLater counts from the start, but the clock moves by steps, so the previous row's
        // value is taken off: the third row advances 83 - 13 = 70 days.
        advance(c.daysLater * 86400 - (&c == cases ? 0 : (&c - 1)->daysLater * 86400));
        EXPECT_EQ(JoiningAcView::getDateString(), c.code);
        task->setAdd_ws_count(c.count);
        const kit::ui::AttributedString text = *task->taskLabel()->attributedText();
        const std::string greeting = std::string("验证码：露米") + c.code + "。";
        EXPECT_NE(text.text().find(greeting), std::string::npos);
        EXPECT_NE(text.text().find(c.counted), std::string::npos);
        // Positions 24 to 26 are the first three characters of the code. Position 27 is the last
        // digit of "1212" but already the full stop after "305", and it is plain in both cases.
        for (size_t at : {24, 25, 26}) {
            EXPECT_EQ(text.attributesAt(at).color, red) << at;
        }
        EXPECT_NE(text.attributesAt(27).color, red) << "a fourth character of the code stays plain";
        EXPECT_NE(text.attributesAt(23).color, red);
    }
}

TEST_F(JoinActivityViewTest, WithoutTheActivitysIdTheTaskSendsNothing) {
    logIn("8");
    auto record = openActivity();
    record->status = WSActivityModel::StatusJoined;
    record->zu_id.clear();
    showArea(record);
    feedGroupInfo();
    ASSERT_TRUE(tapText("获取露米码"));
    EXPECT_EQ(kit::Pasteboard::general().string(), "xiaolu_88") << "the seller's id is still copied";
    ASSERT_TRUE(tapText("取消"));
    ASSERT_TRUE(tapText("输入露米码"));
    ASSERT_TRUE(type("86"));
    ASSERT_TRUE(tapText("提交"));
    // This wait is meant to run out: it gives a stray request half a second to arrive and passes
    // when neither kind does.
    EXPECT_FALSE(waitUntil(
        [&] { return !received("Weijson/copyWxId").empty() || !received("Weijson/inputCode").empty(); }, 0.5));
}

TEST_F(JoinActivityViewTest, TheGroupRowCopiesTheNumberAfterTheSameChecks) {
    auto record = openActivity();
    record->status = 5;
    record->is_for_me = 2;
    showArea(record);
    area->setQq_number("553201");
    ASSERT_TRUE(tapText("复制"));
    EXPECT_EQ(alertText(), "抱歉|参加活动需要登录，请您先登录。");
    ASSERT_TRUE(tapText("关闭"));
    // The refused copy must leave the pasteboard without any string, not just without this number.
    EXPECT_FALSE(kit::Pasteboard::general().string());

    // The same area is used on after the login, so the check has to read the stored user at each
    // tap and not when the area is built.
    logIn("8");
    ASSERT_TRUE(tapText("复制"));
    EXPECT_EQ(alertText(), "群号复制成功|恭喜，群号复制成功，是否打开QQ去加群?");
    EXPECT_EQ(kit::Pasteboard::general().string(), "553201");
    area->setQq_number("553202");
    EXPECT_TRUE(isShowing("553202"));
}

} // namespace

} // namespace join_activity_view_test
