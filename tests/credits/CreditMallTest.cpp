// The credit mall as a person sees it: the cached gifts first, then the server's, rows that keep
// their looks when reused, the pull-down refresh with the slide-in of rows, the pages a tapped gift
// opens, and the credit mall screen's "赚积分".
#include "account/LoginScreenTest.h"

#include "credits/CreditMallView.h"
#include "credits/CreditMallViewVC.h"
#include "credits/CreditTaskViewController.h"
#include "credits/InteGoodsViewController.h"
#include "credits/IntegralCell.h"

#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

#include <nlohmann/json.hpp>

namespace credit_mall_test {

namespace {

constexpr const char* GiftList = "ScoreTask/getRewardGiftList";

// The id is derived from the level, 901 for level 1, so two gifts of one level share an id. An
// empty market price means the gift has none to show.
std::shared_ptr<GiftModel> gift(const char* title, int64_t level, int64_t count, const char* marketPrice = "") {
    auto record = GiftModel::initInte();
    record->inteID = 900 + level;
    record->inteTitle = title;
    record->inteLevel = level;
    record->inteNum = count;
    record->inteScore = 50;
    record->marketPrice = marketPrice;
    return record;
}

class CreditMallTest : public account_tests::LoginScreenTest {
protected:
    std::shared_ptr<CreditMallViewVC> openMall() {
        auto screen = std::make_shared<CreditMallViewVC>();
        appNav()->pushViewController(screen, true);
        transition();
        return screen;
    }
    static std::vector<std::string> cachedTitles() {
        std::vector<std::string> titles;
        // No cache and an empty cache both read as no titles. value_or returns a list of its own,
        // which the loop keeps alive while it runs.
        for (const auto& cached : CreditMallView::getInteArray().value_or(CreditMallView::Gifts{})) {
            titles.push_back(cached->inteTitle);
        }
        return titles;
    }
    std::shared_ptr<IntegralCell> row(const CreditMallView& list, int index) {
        return std::dynamic_pointer_cast<IntegralCell>(list.tableView()->cellForRow({0, index}));
    }
};

TEST_F(CreditMallTest, TheCachedGiftsShowFirstThenTheServersListReplacesThem) {
    CreditMallView::keyedArchiverInteArray({gift("上次的礼品", 1, 3)});
    // The reply is held back so that the cached gift can be seen on screen; a quick answer would
    // replace it before the checks. It is released only once the request has arrived.
    holdReply(GiftList);
    auto screen = openMall();
    EXPECT_EQ(screen->title(), "积分商城");
    EXPECT_TRUE(isShowing("上次的礼品"));
    EXPECT_TRUE(isShowing("数量：3"));

    ASSERT_TRUE(waitForRequests(GiftList));
    releaseReplies();
    ASSERT_TRUE(waitForText("10元话费充值卡"));
    EXPECT_FALSE(isShowing("上次的礼品"));
    EXPECT_TRUE(isShowing("1000分"));
    EXPECT_TRUE(isShowing("市场价 ￥10"));
    EXPECT_TRUE(isShowing("数量：500"));
    // The cache now holds the server's gifts in the server's order, and the old one is gone.
    EXPECT_EQ(cachedTitles(), (std::vector<std::string>{"10元话费充值卡", "便携折叠雨伞", "手工红糖姜茶 一盒",
                                                        "视频会员周卡", "帆布收纳袋"}));
}

TEST_F(CreditMallTest, OnlyAListUnderDataReplacesTheGiftsAndTheCache) {
    struct Case {
        const char* name;
        std::string reply;
        std::vector<std::string> titles;
    } cases[] = {
        {"a refusal with a list",
         devserver::envelope(7, "维护中", R"([{"gift_title": "新礼品", "level": 1}])"),
         {"新礼品"}},
        {"an empty list", devserver::envelope(0, "", "[]"), {}},
        {"an object", devserver::envelope(0, "", R"({"gift_title": "x"})"), {"上次的礼品"}},
        {"no JSON", "<html>busy</html>", {"上次的礼品"}},
    };
    for (const Case& c : cases) {
        // Written again for each case, because a case that replaces the gifts also overwrites the
        // cache.
        CreditMallView::keyedArchiverInteArray({gift("上次的礼品", 1, 3)});
        setApiReply(GiftList, c.reply);
        // The view starts its request when it is created, so the cache and the reply must be in
        // place by then.
        auto list = CreditMallView::initWithFrame({0, 0, 320, 500});
        ASSERT_TRUE(waitUntil([&] { return !list->isRequesting(); })) << c.name;
        EXPECT_EQ(cachedTitles(), c.titles) << c.name;
        EXPECT_EQ(list->integralArray().size(), c.titles.size()) << c.name;
    }
}

TEST_F(CreditMallTest, ANetworkFailureKeepsTheCachedListAndStopsTheHeader) {
    CreditMallView::keyedArchiverInteArray({gift("上次的礼品", 1, 3)});
    // Stopped before the screen opens, so no request gets an answer and the cached gift is the
    // only source.
    stopServer();
    auto screen = openMall();
    auto list = screen->creditView();
    list->header()->beginRefreshing();
    ASSERT_TRUE(waitUntil([&] { return !list->isRequesting(); }));
    // A failed refresh must also return the header to its normal state, or it would go on showing
    // as loading.
    EXPECT_EQ(list->header()->state(), DreloBaseView::StateNormal);
    EXPECT_TRUE(isShowing("上次的礼品"));
    EXPECT_EQ(cachedTitles(), std::vector<std::string>{"上次的礼品"});
}

TEST_F(CreditMallTest, ARowShowsCountAndMarketPriceAlsoWhenReused) {
    auto shared = std::make_shared<IntegralCell>();
    IntegralCell& cell = *shared;
    // One cell goes through the cases in this order: the price is shown, then hidden for a gift
    // without one, then shown again. Fresh cells would not reveal a label left over from the
    // previous gift. A count of 0 and one of -2 both read as sold out.
    struct Case {
        std::shared_ptr<GiftModel> gift;
        const char* count;
        bool marketPriceShown;
    } cases[] = {
        {gift("有市场价", 2, 1, "39"), "数量：1", true},
        {gift("没有市场价", 2, 0), "已兑完", false},
        {gift("欠货", 2, -2, "5"), "已兑完", true},
    };
    for (const Case& c : cases) {
        cell.setCurIntegral(c.gift);
        EXPECT_EQ(cell.numLabel()->text(), c.count) << c.gift->inteTitle;
        // The label may not exist at all, which counts as not shown.
        bool shown = cell.lbMarketPrice() && !cell.lbMarketPrice()->isHidden();
        EXPECT_EQ(shown, c.marketPriceShown) << c.gift->inteTitle;
        if (shown) {
            EXPECT_EQ(cell.lbMarketPrice()->frame().x(), cell.inteLabel()->frame().maxX()) << "follows the credits";
        }
    }
    // The name wraps to two lines and pushes the credits down, but the count is placed from the
    // card and does not move.
    cell.setCurIntegral(gift("一个很长很长很长很长的礼品名字，长到要占两行才能放下", 1, 1));
    EXPECT_EQ(cell.inteLabel()->frame().y(), cell.nameLabel()->frame().maxY() + 5) << "the credits follow the name";
    EXPECT_EQ(cell.numLabel()->frame().y(), 90) << "the count stays 30 above the card's bottom";
}

TEST_F(CreditMallTest, RowsSlideInOnlyWhileTheListMovesDownAndNotDuringARefresh) {
    auto screen = openMall();
    auto list = screen->creditView();
    ASSERT_TRUE(waitForText("10元话费充值卡"));
    auto& table = *list->tableView();
    // From 0 to 40 the list moves down and rows slide in; from 40 back to 10 they do not.
    table.setContentOffset({0, 40});
    EXPECT_TRUE(list->slidesRowsIn());
    table.setContentOffset({0, 10});
    EXPECT_FALSE(list->slidesRowsIn());

    // Holding the reply keeps the refresh running while the list is scrolled.
    holdReply(GiftList);
    list->header()->beginRefreshing();
    EXPECT_TRUE(list->status());
    // From 10 to 80 is a move down that would slide rows in at any other time, so the refresh
    // alone explains the false.
    table.setContentOffset({0, 80});
    EXPECT_FALSE(list->slidesRowsIn()) << "no slide-in while refreshing";
    // The first request is the one made when the screen opened, the second is the refresh.
    ASSERT_TRUE(waitForRequests(GiftList, 2));
    releaseReplies();
    ASSERT_TRUE(waitUntil([&] { return !list->status(); }));
    table.setContentOffset({0, 120});
    EXPECT_TRUE(list->slidesRowsIn());
}

TEST_F(CreditMallTest, AVirtualGiftOpensItsPageWithTheListAsDelegate) {
    auto screen = openMall();
    ASSERT_TRUE(waitForText("视频会员周卡"));
    // The gift is fourth in the list and may lie below the visible rows, where a tap by text could
    // not reach it.
    ASSERT_TRUE(host().scrollUntilTextShows(*screen->creditView()->tableView(), "视频会员周卡"));
    ASSERT_TRUE(tapText("视频会员周卡"));
    transition();
    auto page = std::dynamic_pointer_cast<InteGoodsViewController>(appNav()->topViewController());
    ASSERT_TRUE(page);
    // Compares pointers: the page works on the same record as the list, not on a copy.
    EXPECT_EQ(page->inteModel(), screen->creditView()->integralArray()[3]) << "the list's own record";
    EXPECT_EQ(page->title(), "视频会员周卡");

    // Counted before the call, so that the earlier requests cannot satisfy the wait.
    size_t asked = received(GiftList).size();
    screen->creditView()->excSuccess(page->inteModel());
    EXPECT_TRUE(waitForRequests(GiftList, asked + 1)) << "an exchange asks for the list again";
}

TEST_F(CreditMallTest, EachTapOnEarnCreditsPushesANewTaskScreen) {
    auto screen = openMall();
    ASSERT_TRUE(tapText("赚积分"));
    transition();
    auto first = std::dynamic_pointer_cast<CreditTaskViewController>(appNav()->topViewController());
    ASSERT_TRUE(first);
    appNav()->popViewController(true);
    transition();
    ASSERT_TRUE(tapText("赚积分"));
    transition();
    auto second = std::dynamic_pointer_cast<CreditTaskViewController>(appNav()->topViewController());
    ASSERT_TRUE(second);
    // first still holds the popped screen, so its memory cannot be reused and differing pointers
    // do mean two screens.
    EXPECT_NE(first, second);
}

} // namespace

} // namespace credit_mall_test
