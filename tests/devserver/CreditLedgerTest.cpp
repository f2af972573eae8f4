// The local server's credit ledger: the one balance that tasks earn into and gifts spend from.
#include "CreditLedger.h"

#include <gtest/gtest.h>

namespace credit_ledger_test {

namespace {

using devserver::CreditLedger;

TEST(CreditLedgerTest, SpendingBeyondTheBalanceTakesNothingAndLeavesNoNote) {
    CreditLedger ledger;
    // The starting note's score of 5 is not added: the balance stays the 30 given here.
    ledger.open("sign-a", 10001, 30, nlohmann::json::array({{{"detail", "每日签到"}, {"score", 5}}}));
    ledger.open("sign-a", 10001, 999); // a second open keeps what the user has

    // One more than the balance is refused, while the exact 30 further down is accepted and leaves
    // 0.
    EXPECT_FALSE(ledger.spend("sign-a", 31, 100, {{"detail", "话费"}}));
    EXPECT_FALSE(ledger.spend("nobody", 1, 100, {}));
    EXPECT_EQ(ledger.balance("sign-a"), 30);

    auto spent = ledger.spend("sign-a", 30, 200, {{"detail", "话费"}, {"level", 1}});
    ASSERT_TRUE(spent);
    EXPECT_EQ((*spent)["source_type"], CreditLedger::Spent);
    EXPECT_EQ(ledger.balance("sign-a"), 0);
    ASSERT_TRUE(ledger.earn("sign-a", 10, 300, {{"detail", "完善个人资料"}}));
    EXPECT_EQ(ledger.balance("sign-a"), 10);

    auto notes = ledger.notes("sign-a");
    // The starting note, one spending and one earning. Neither the two refused spendings nor the
    // second open added any.
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0]["detail"], "完善个人资料") << "newest first";
    EXPECT_EQ(notes[1]["create_time"], 200);
    // The starting note was given without a user id, so the ledger filled it in from open().
    EXPECT_EQ(notes[2]["user_id"], 10001);
    EXPECT_EQ(notes[2]["source_type"], CreditLedger::Earned);
}

TEST(CreditLedgerTest, ASpendingIsRefundedOnce) {
    CreditLedger ledger;
    ledger.open("sign-b", 10002, 50);
    // Dereferenced unchecked, which relies on 50 covering the 40 spent.
    int64_t id = (*ledger.spend("sign-b", 40, 1, {{"status", 1}}))["id"];

    // The balance goes from 10 back to 50; a second refund would make it 90. The members passed
    // replace those of the note, so its status turns from 1 to 3.
    EXPECT_TRUE(ledger.refund("sign-b", id, {{"status", 3}}));
    EXPECT_FALSE(ledger.refund("sign-b", id, {{"status", 3}}));
    EXPECT_EQ(ledger.balance("sign-b"), 50);
    EXPECT_EQ(ledger.notes("sign-b").front()["status"], 3);
    EXPECT_TRUE(ledger.updateNote("sign-b", id, {{"transmit", {{"transmit_company", "顺丰"}}}}));
    EXPECT_FALSE(ledger.updateNote("sign-b", id + 1, {{"status", 2}}));
}

} // namespace

} // namespace credit_ledger_test
