// The credit history of a logged-in user against the local server's ledger: the lines each tab
// and the exchange records list show, newest first, and a sign-in that shows at the top at once.
#include "account/LoginScreenTest.h"

#include "credits/CreditModel.h"
#include "credits/CreditViewController.h"
#include "credits/ExchRecodViewController.h"
#include "credits/ScoreNotes.h"

#include "net/state/MMUserInfoManager.h"
#include "widgets/DreloFooterView.h"
#include "widgets/DreloHeaderView.h"

namespace credit_history_server_test {

namespace {

class CreditHistoryServerTest : public account_tests::LoginScreenTest {
protected:
    // The login runs before each test, after the base has set up the server. Waiting for the user
    // record ensures that the lists are opened by a user who is logged in.
    void SetUp() override {
        LoginScreenTest::SetUp();
        MMUserInfoManager::sharedPaser()->zorvaLoginWithEmail("xiaoman@example.com", "secret88", false);
        ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
    }
    template <class Screen> std::shared_ptr<Screen> open() {
        auto screen = std::make_shared<Screen>();
        appNav()->pushViewController(screen, true);
        transition();
        return screen;
    }
    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // content.
    static std::vector<std::string> details(const CreditRecordListController& list) {
        std::vector<std::string> shown;
        for (const auto& record : list.creditArray()) {
            shown.push_back(record->detail);
        }
        return shown;
    }
    // Waits for the exact count, not for at least that many, since switching from 7 lines to 4
    // makes the list shorter.
    bool waitForRows(const CreditRecordListController& list, size_t count) {
        return waitUntil([&] { return list.creditArray().size() == count; });
    }
};

TEST_F(CreditHistoryServerTest, EachTabListsItsLinesNewestFirst) {
    auto screen = open<CreditViewController>();
    ASSERT_TRUE(waitForRows(*screen, 7));
    EXPECT_EQ(details(*screen).front(), "每日签到");
    EXPECT_TRUE(isShowing("连续2天签到"));

    ASSERT_TRUE(tapText("兑换记录"));
    ASSERT_TRUE(waitForRows(*screen, 4));
    EXPECT_EQ(details(*screen), (std::vector<std::string>{"帆布购物袋", "不锈钢保温杯", "开抢提醒", "10元话费充值卡"}));
    EXPECT_TRUE(isShowing("已发货   顺丰速运  SF1234567890"));

    // The sign-in has to be finished before the income tab is tapped, so that the list the tab
    // asks for already contains the new line.
    MMUserInfoManager::sharedPaser()->doTaskWithTaskID(CreditModel::SignInTask);
    ASSERT_TRUE(waitForPost("doneSignTask"));
    ASSERT_TRUE(tapText("收入记录"));
    ASSERT_TRUE(waitForRows(*screen, 4));
    // The newest line comes first, so the sign-in just made must be at the front.
    EXPECT_EQ(screen->creditArray().front()->task_id, CreditModel::SignInTask);
    EXPECT_EQ(screen->creditArray().front()->conNum, 1) << "the streak the server counted";
}

TEST_F(CreditHistoryServerTest, TheExchangeRecordsListShowsTheGiftsOfLevelOneAndTwo) {
    auto screen = open<ExchRecodViewController>();
    ASSERT_TRUE(waitForRows(*screen, 3));
    // These are the exchange tab's lines in the same order without "开抢提醒", which leaves 3 of the
    // 4.
    EXPECT_EQ(details(*screen), (std::vector<std::string>{"帆布购物袋", "不锈钢保温杯", "10元话费充值卡"}));
    EXPECT_TRUE(isShowing("ZV8K2M7Q"));
}

} // namespace

} // namespace credit_history_server_test
