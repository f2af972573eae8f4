// The credit record row: what it shows for credits earned and spent, the title's one or two lines
// with the time below it, and a record of another kind that leaves the row as it was.
#include "credits/CreditCell.h"

#include "net/state/ServerAppFixture.h"

#include "kit/base/Clock.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace credit_cell_test {

namespace {

class CreditCellTest : public net_tests::ServerAppFixture {
protected:
    static std::shared_ptr<CreditModel> record(int64_t form, int64_t score, std::string detail,
                                               std::string image = {}) {
        auto credit = std::make_shared<CreditModel>();
        credit->scoreForm = form;
        credit->score = score;
        credit->detail = std::move(detail);
        credit->ctime = int64_t(kit::ManualClock::DefaultStart);
        credit->image = std::move(image);
        return credit;
    }
};

TEST_F(CreditCellTest, EarnedAndSpentCreditsShowTheirSignTimeAndTitleLines) {
    struct Case {
        std::shared_ptr<CreditModel> credit;
        const char* score;
        double titleHeight;
    } cases[] = {
        {record(CreditModel::Income, 5, "每日签到"), "+5", 20},
        {record(CreditModel::Spending, 300, "兑换话费充值卡十元面值全国通用每月限量一千张先到先得"), "-300", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.credit->detail);
        CreditCell cell;
        cell.setCreditModel(c.credit);
        EXPECT_EQ(cell.titleLabel()->text(), c.credit->detail);
        EXPECT_EQ(cell.scoreLabel()->text(), c.score);
        EXPECT_EQ(cell.timeLabel()->text(), "2026-12-12 09:00:00");
        EXPECT_DOUBLE_EQ(cell.titleLabel()->frame().height(), c.titleHeight);
        EXPECT_DOUBLE_EQ(cell.timeLabel()->frame().y(), 10 + c.titleHeight + 5);
    }
}

TEST_F(CreditCellTest, ASpentLineShowsTheGiftPictureAndAnotherKindChangesNothing) {
    CreditCell cell;
    cell.setCreditModel(record(CreditModel::Spending, 300, "话费充值卡", serverBase() + "/static/goods/1.png"));
    // The 120-pixel gift picture is kept at the 40-pt picture's own 80 pixels.
    ASSERT_TRUE(waitUntil([&] { return cell.headImage()->image() && cell.headImage()->image()->pixelWidth() == 80; }));
    cell.setCreditModel(record(0, 7, "其他"));
    EXPECT_EQ(cell.scoreLabel()->text(), "-300");
    EXPECT_EQ(cell.headImage()->image()->pixelWidth(), 80);
    EXPECT_EQ(cell.titleLabel()->text(), "其他");
}

} // namespace

} // namespace credit_cell_test
