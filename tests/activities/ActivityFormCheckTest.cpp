// The publishing form's checks in the order the seller meets them, and its reading of the amount
// (to the fen, so 12.3 stays 12.3) and of the count.
#include "ActivityFormCheck.h"

#include "TestApp.h"

#include <gtest/gtest.h>

namespace activity_form_check_test {

namespace {

using activity_form::Entries;

constexpr double Now = 1797037200; // 2026-12-12 09:00 in Beijing
// The window runs from 12-12 10:00 to 12-18 09:00. These are the two times the window message must
// name.
constexpr double Earliest = Now + 3600;
constexpr double Latest = Now + 6 * 86400;

// Each test starts from filled(), a form that passes, and changes only what it is about, so a
// message can be traced to that change.
class ActivityFormCheckTest : public ::testing::Test {
protected:
    static Entries filled() {
        Entries entries;
        entries.name = "小满的店";
        entries.qun = "778899";
        entries.amount = "50";
        entries.fansId = "zhoumo_shop";
        entries.count = "10";
        // emplace returns the stored value, so this sets the chosen start and the lower bound to
        // the same time. The form therefore starts out exactly on the earliest time allowed.
        entries.start = entries.earliestStart.emplace(Earliest);
        entries.latestStart = Latest;
        return entries;
    }
    testing_support::TestApp m_app{Now};
};

TEST_F(ActivityFormCheckTest, TheFirstFailingCheckSpeaks) {
    // Most rows break one entry. The second blanks both the group and the amount, and the group's
    // message must win, which fixes the order of those checks. Text such as abc reads as 0 and
    // gets the message for zero. The 100.01 and 201 rows are one step over their limits, and the
    // start rows are a minute outside the window.
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(Entries&);
        const char* message;
    } cases[] = {
        {"blank name", [](Entries& e) { e.name = " \n "; }, "活动名称不能为空"},
        {"blank group and amount", [](Entries& e) { e.qun = e.amount = ""; }, "QQ群号码不能为空"},
        {"blank amount", [](Entries& e) { e.amount = "  "; }, "红包金额不能为空"},
        {"blank contact", [](Entries& e) { e.fansId = ""; }, "加粉号不能为空"},
        {"zero amount", [](Entries& e) { e.amount = "0.00"; }, "输入的红包金额不能为0元。"},
        {"text amount", [](Entries& e) { e.amount = "abc"; }, "输入的红包金额不能为0元。"},
        {"negative amount", [](Entries& e) { e.amount = "-5"; }, "输入的红包金额不能少于0.01元。"},
        {"fraction of a fen", [](Entries& e) { e.amount = "0.005"; }, "输入的红包金额最多精确到分。"},
        {"amount over 100", [](Entries& e) { e.amount = "100.01"; }, "输入的红包金额不能超过100元。"},
        {"blank count", [](Entries& e) { e.count = ""; }, "红包份数不能为空"},
        {"zero count", [](Entries& e) { e.count = "0"; }, "输入的红包份数不能为0份。"},
        {"negative count", [](Entries& e) { e.count = "-5"; }, "输入的红包份数不能少于1份。"},
        {"fractional count", [](Entries& e) { e.count = "1.5"; }, "输入的红包份数只能是整数。"},
        {"count over 200", [](Entries& e) { e.count = "201"; }, "输入的红包份数不能超过200份。"},
        {"no time reply", [](Entries& e) { e.earliestStart.reset(); }, "正在获取活动时间，请稍后再试"},
        {"start before the window", [](Entries& e) { e.start = Earliest - 60; },
         "活动开始时间需在12月12日 10:00至12月18日 09:00之间"},
        {"start after the window", [](Entries& e) { e.start = Latest + 60; },
         "活动开始时间需在12月12日 10:00至12月18日 09:00之间"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each row, so that one row's fault can't hide the next one's.
        Entries entries = filled();
        c.change(entries);
        EXPECT_EQ(activity_form::firstProblem(entries), c.message) << c.what;
    }
}

TEST_F(ActivityFormCheckTest, TheBoundsAndUntrimmedValuesPass) {
    // The limits 100 and 200, 0.01 and 1 are themselves allowed. 12.300 passes despite its three
    // decimals, since it is still a whole number of fen, while 0.005 above is not.
    const std::pair<const char*, const char*> passing[] = {
        {"100", "200"}, {"0.01", "1"}, {" 12.3", " 7 "}, {"12.300", "10"}, {"5.", "3"},
    };
    for (const auto& [amount, count] : passing) {
        Entries entries = filled();
        entries.amount = amount;
        entries.count = count;
        EXPECT_EQ(activity_form::firstProblem(entries), std::nullopt) << amount << " / " << count;
    }
    Entries kept = filled();
    // With no window known, a new activity would be refused here. What lets this one through is
    // that its start equals the stored one and is still ahead: 09:50 with the clock at 09:00.
    kept.earliestStart = kept.latestStart = std::nullopt;
    kept.start = kept.storedStart.emplace(Earliest - 600);
    kept.now = Now;
    EXPECT_EQ(activity_form::firstProblem(kept), std::nullopt) << "a changed activity may keep its start";
    // At 10:00 the stored start of 09:50 has passed, so it no longer excuses the missing window.
    kept.now = Earliest;
    EXPECT_EQ(activity_form::firstProblem(kept), "正在获取活动时间，请稍后再试") << "unless it has passed";

    Entries edges = filled();
    edges.name = "  小满  ";
    // The upper bound is allowed too; one minute later is refused in the test above.
    edges.start = Latest;
    EXPECT_EQ(activity_form::firstProblem(edges), std::nullopt);
}

TEST_F(ActivityFormCheckTest, AmountsAreExactInFenAndWrittenWithoutTrailingZeros) {
    // The number at the front of the text counts, so 3元 is 300 fen, and text without one is 0.
    // Writing drops trailing zeros: 7.50 is 750 fen and comes back as 7.5.
    const std::tuple<const char*, int64_t, const char*> cases[] = {
        {"12.3", 1230, "12.3"}, {"50", 5000, "50"}, {"0.05", 5, "0.05"}, {"99.99", 9999, "99.99"},
        {"7.50", 750, "7.5"},   {"abc", 0, "0"},    {"3元", 300, "3"},
    };
    for (const auto& [text, fen, written] : cases) {
        EXPECT_EQ(activity_form::amountInFen(text), fen) << text;
        // Starts from the table's fen rather than the value just read, so reading and writing fail
        // separately.
        EXPECT_EQ(activity_form::amountText(fen), written) << text;
    }
    EXPECT_EQ(activity_form::fenOf(12.3), 1230);
    // 12.3 as a float is about 12.3000002, which has to be rounded to 1230 and not refused as a
    // fraction of a fen.
    EXPECT_EQ(activity_form::fenOf(float(12.3)), 1230) << "a value read at single precision comes back to the fen";
    // A third decimal that isn't zero gives no amount at all, which callers must tell apart from
    // the 0 that unreadable text gives.
    EXPECT_EQ(activity_form::amountInFen("1.234"), std::nullopt);
}

} // namespace

} // namespace activity_form_check_test
