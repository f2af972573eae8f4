// The three rows of the credit history: what each shows of its record, where its lines go as the
// texts grow or go, and that a reused row keeps nothing of its earlier record.
#include "credits/CreditEntityCell.h"
#include "credits/EarnCreditCell.h"
#include "credits/PayCreditCell.h"

#include "BundlePicture.h"
#include "net/state/ServerAppFixture.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace credit_record_rows_test {

namespace {

using kit::ui::Color;
using kit::ui::Rect;

// 2023-11-14 22:13:20 in the tests' time zone (Asia/Shanghai).
constexpr int64_t Time = 1699971200;

// Builds records in memory, hands them straight to a row cell and reads back the labels' texts,
// colours and frames, with no list or server reply in between. Each test feeds one cell several
// records in a chosen order, so that anything left over from the record before would make the next
// check fail.
class CreditRecordRowsTest : public net_tests::ServerAppFixture {
protected:
    static std::shared_ptr<CreditModel> earned(int64_t task, int64_t days, std::string detail) {
        auto record = std::make_shared<CreditModel>();
        record->scoreForm = CreditModel::Income;
        record->task_id = task;
        record->conNum = days;
        record->detail = std::move(detail);
        record->score = 10;
        record->ctime = Time;
        return record;
    }
    // The level decides what the row becomes: the tests pass 1 for a gift and 3 for a reminder. An
    // empty code makes a gift without a code line.
    static std::shared_ptr<CreditModel> spent(int64_t level, std::string code) {
        auto record = std::make_shared<CreditModel>();
        record->scoreForm = CreditModel::Spending;
        record->level = level;
        record->detail = "Phone card";
        record->wcode = std::move(code);
        // Points at the local machine, so no real picture is needed. The check for an empty image
        // on a gift row relies on none arriving.
        record->image = "http://127.0.0.1:1/gift.png";
        record->score = 10;
        record->ctime = Time;
        return record;
    }
    // Company and number are filled in for whatever status is asked, so a strip that leaves them
    // out does so because of the status and not for lack of data.
    static std::shared_ptr<CreditEntity> shipped(int64_t status, int64_t score = 200) {
        auto record = std::make_shared<CreditEntity>();
        record->scoreForm = CreditModel::Spending;
        record->level = CreditModel::PhysicalGift;
        record->detail = "保温杯";
        record->intStatus = status;
        record->strTransCompany = "顺丰";
        record->strTransNumbers = "SF100";
        record->score = score;
        record->ctime = Time;
        return record;
    }
};

TEST_F(CreditRecordRowsTest, AnEarningShowsTheStreakOrItsTaskAndPlusCredits) {
    struct Case {
        int64_t task;
        int64_t days;
        // Tasks 1 and 0 build the title from the day count and ignore the detail passed to them.
        // Task 5 shows the detail and ignores its 2 days.
        const char* title;
    } cases[] = {{1, 3, "连续3天签到"}, {0, 0, "连续0天签到"}, {5, 2, "邀请好友"}};
    EarnCreditCell cell;
    for (const Case& c : cases) {
        cell.setCheckInModel(earned(c.task, c.days, "邀请好友"));
        EXPECT_EQ(cell.titleLabel()->text(), c.title) << c.task;
        EXPECT_EQ(cell.scoreLabel()->text(), "+10");
        EXPECT_EQ(cell.timeLabel()->text(), "2023-11-14 22:13:20");
    }
}

TEST_F(CreditRecordRowsTest, AVirtualGiftPutsItsTimeUnderTheCodeOrUnderTheTitleWithoutOne) {
    PayCreditCell cell;
    cell.setCreditModel(spent(1, "AB12"));
    EXPECT_EQ(cell.titleLabel()->frame(), Rect(77, 6, 180, 25));
    EXPECT_FALSE(cell.codeLabel()->isHidden());
    EXPECT_EQ(cell.codeLabel()->text(), "AB12");
    EXPECT_EQ(cell.codeLabel()->frame(), Rect(77, 36, 180, 18));
    // Each line starts 5 points below the one before: the title ends at 6 + 25 = 31, the code runs
    // from 36 to 54, and the time starts at 59.
    EXPECT_DOUBLE_EQ(cell.timeLabel()->frame().y(), 59);
    EXPECT_EQ(cell.scoreLabel()->text(), "-10");
    EXPECT_EQ(cell.headImage()->frame(), Rect(15, 6, 50, 50));

    // Follows a gift with a code on purpose: the old code must be hidden, and the time moves up to
    // 31 + 5 = 36, where the code stood.
    cell.setCreditModel(spent(1, ""));
    EXPECT_TRUE(cell.codeLabel()->isHidden());
    EXPECT_DOUBLE_EQ(cell.timeLabel()->frame().y(), 36) << "5 points below the title";

    auto longName = spent(1, "");
    // Forty wide letters without a space cannot fit in 180 points, so the title has to wrap. The
    // time is then measured from the title's real bottom edge, not from a fixed height.
    longName->detail = std::string(40, 'W');
    cell.setCreditModel(longName);
    EXPECT_GT(cell.titleLabel()->frame().height(), 25) << "the title grows with its name";
    EXPECT_DOUBLE_EQ(cell.timeLabel()->frame().y(), cell.titleLabel()->frame().maxY() + 5);
}

TEST_F(CreditRecordRowsTest, AReminderLineShowsTheBellAndLoadsNoPicture) {
    PayCreditCell cell;
    // The record carries a picture address like any other from spent(), yet level 3 must show the
    // bundled bell in its smaller frame.
    cell.setCreditModel(spent(3, ""));
    EXPECT_EQ(cell.headImage()->frame(), Rect(25, 10, 30, 30));
    EXPECT_EQ(cell.headImage()->image(), bundlePicture("remind_head.png"));
    cell.setCreditModel(spent(1, "AB12"));
    EXPECT_EQ(cell.headImage()->frame(), Rect(15, 6, 50, 50));
    EXPECT_EQ(cell.headImage()->image(), nullptr) << "no bell left on a gift row";
}

TEST_F(CreditRecordRowsTest, APhysicalGiftLaysOutItsStripUnderTheTimeAndShowsItsShippingState) {
    CreditEntityCell cell;
    cell.setEntity(shipped(CreditEntity::Shipped));
    EXPECT_EQ(cell.titleLabel()->frame(), Rect(77, 6, 183, 30));
    EXPECT_EQ(cell.timeLabel()->frame(), Rect(77, 36, 160, 20));
    // The time ends at 36 + 20 = 56 and the strip starts 10 points lower. Its bottom edge at 100
    // is also the row height that the records screen gives a physical gift.
    EXPECT_DOUBLE_EQ(cell.btmState()->frame().y(), 66);
    EXPECT_DOUBLE_EQ(cell.btmState()->frame().maxY(), 100);
    EXPECT_EQ(cell.scoreLabel()->text(), "-200");

    const Color red = Color::fromRGB(228, 44, 49);
    const Color grey = Color::fromRGB(149, 149, 149);
    struct Case {
        int64_t status;
        const char* text;
        Color color;
    } cases[] = {
        {CreditEntity::NotShipped, "未发货   请等待...", grey},
        {CreditEntity::Shipped, "已发货   顺丰  SF100", red},
        {CreditEntity::OutOfStock, "暂时无货   积分已退回  +200", red},
        {0, "", red},
    };
    // The cell arrives here red from the shipped record, turns grey for the first case and red
    // again for the second, so the colour has to be set both ways. Status 0 must also clear the
    // text of the case before it.
    for (const Case& c : cases) {
        cell.setEntity(shipped(c.status));
        EXPECT_EQ(cell.lbTranState()->text(), c.text) << c.status;
        EXPECT_EQ(cell.lbTranState()->textColor(), c.color) << c.status;
    }
    cell.setEntity(shipped(CreditEntity::OutOfStock));
    ASSERT_TRUE(cell.lbTranState()->attributedText());
    const kit::ui::AttributedString& text = *cell.lbTranState()->attributedText();
    // A character without a colour of its own is drawn in the label's colour, so the check holds
    // whether the cell colours the leading part by attribute or leaves it to the label.
    auto shownColor = [&](std::size_t at) {
        return text.attributesAt(at).color.value_or(cell.lbTranState()->textColor());
    };
    EXPECT_EQ(shownColor(0), red);
    // Counted from the end because the text before it is Chinese, while the six characters of the
    // suffix are plain ASCII. The credits' colour starts exactly at its two spaces; the character
    // before them is still red.
    std::size_t returned = text.length() - std::string_view("  +200").size();
    EXPECT_EQ(shownColor(returned), Color::fromRGB(254, 186, 1)) << "the credits given back";
    EXPECT_EQ(shownColor(returned - 1), red);
}

} // namespace

} // namespace credit_record_rows_test
