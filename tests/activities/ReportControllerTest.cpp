// The report screen as a user fills it in: the hint, the text sent trimmed (nothing typed, or only
// blanks, goes out empty) and the screen gone at once, with the outcome shown over the one below.
#include "activities/ReportController.h"
#include "activities/ActivityTesting.h"

#include "kit/ui/NavigationController.h"
#include "kit/ui/PlaceholderTextView.h"

namespace report_controller_test {

namespace {

// Opens the report screen for an activity id, submits it and follows both results: the request at
// the server and the alert on the screen below. The screen leaves before the reply arrives, so the
// tests check the navigation first and wait for the request and the alert afterwards. An empty
// activity id still closes the screen but must send nothing.
class ReportControllerTest : public activity_tests::ActivityScreenTest {
protected:
    std::shared_ptr<ReportController> openReport(const std::string& activityId) {
        auto report = std::make_shared<ReportController>();
        report->setActivity_id(activityId);
        appNav()->pushViewController(report, true);
        transition();
        return report;
    }
};

TEST_F(ReportControllerTest, TheTrimmedReasonGoesOutAndTheScreenGoesAtOnce) {
    logIn("8");
    auto report = openReport("7003");
    EXPECT_EQ(report->title(), "填写举报原因");
    EXPECT_TRUE(isShowing("限200字以内"));
    EXPECT_TRUE(report->textView()->isShowingPlaceholder());
    ASSERT_TRUE(host().tap(report->textView()));
    // Leading blanks, a trailing blank and a line break surround the reason. The request below
    // must carry the words alone.
    ASSERT_TRUE(type("  发了假红包 \n"));
    ASSERT_TRUE(tapText("确认提交"));
    transition();
    EXPECT_NE(appNav()->topViewController(), report) << "back before the reply";
    ASSERT_TRUE(waitForRequests("WsApp/userReportWs"));
    const auto sent = received("WsApp/userReportWs").back();
    EXPECT_EQ(sent.pair("ac_id"), "7003");
    EXPECT_EQ(sent.pair("content"), "发了假红包");
    // The alert depends on the server's reply, so it is waited for separately from the request.
    // Its title and message are compared as one text joined by a bar.
    ASSERT_TRUE(waitUntil([&] { return !systemAlertText().empty(); }));
    EXPECT_EQ(systemAlertText(), "提交成功|非常感谢，你的意见已提交成功");
}

TEST_F(ReportControllerTest, NothingButBlanksGoesOutAsAnEmptyReason) {
    logIn("8");
    for (const char* typed : {"", "   "}) {
        SCOPED_TRACE(typed);
        size_t sent = received("WsApp/userReportWs").size();
        auto report = openReport("7003");
        // The first round leaves the text view untouched, so it also covers a report sent while
        // the hint still shows.
        if (*typed) {
            ASSERT_TRUE(host().tap(report->textView()));
            ASSERT_TRUE(type(typed));
        }
        ASSERT_TRUE(tapText("确认提交"));
        transition();
        ASSERT_TRUE(waitForRequests("WsApp/userReportWs", sent + 1));
        // A request without the pair and one with an empty value both pass as an empty reason.
        EXPECT_EQ(received("WsApp/userReportWs").back().pair("content").value_or(""), "");
        ASSERT_TRUE(waitUntil([&] { return !systemAlertText().empty(); }));
        EXPECT_EQ(systemAlertText(), "提交失败|请填写举报原因") << "the server wants a reason";
        // The alert is closed without animation, because one still showing would satisfy the next
        // round's wait before its reply came.
        host().find<kit::ui::AlertView>()->dismissWithClickedButtonIndex(0, false);
    }
}

TEST_F(ReportControllerTest, WithoutAnActivityNothingGoesOut) {
    logIn("8");
    auto report = openReport("");
    ASSERT_TRUE(tapText("确认提交"));
    transition();
    EXPECT_NE(appNav()->topViewController(), report);
    // The expected result is a timeout: the server is watched for half a second and must receive
    // no report.
    EXPECT_FALSE(waitUntil([&] { return !received("WsApp/userReportWs").empty(); }, 0.5));
}

} // namespace

} // namespace report_controller_test
