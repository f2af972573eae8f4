// The watched shop's goods price block as its row uses it: made at (0, 0, 0, 50), filled, then
// given its frame and laid out again, without a list style.
#include "WindowTest.h"

#include "goods/CollectGoodsPriceView.h"

#include "store/GoodsModel.h"

namespace collect_goods_price_view_test {

namespace {

using namespace kit::ui;

// Puts a price block through the steps of its row, so that the tests measure labels after the
// final layout and not after the zero-width one.
class CollectGoodsPriceViewTest : public testing_support::WindowTest {
protected:
    std::shared_ptr<CollectGoodsPriceView> showBlock(std::shared_ptr<GoodsModel> goods) {
        auto block = CollectGoodsPriceView::make({0, 0, 0, 50});
        window->addSubview(block);
        block->setGoods(std::move(goods));
        // The goods were set while the block had no width; reset() after this lays the block out
        // again for its real frame.
        block->setFrame({132, 40, 160, 50});
        block->reset();
        return block;
    }
};

TEST_F(CollectGoodsPriceViewTest, TheStruckMarketPriceStandsTwentyPointsHighBesideThePrice) {
    auto goods = std::make_shared<GoodsModel>();
    goods->price = 59;
    goods->marketPrice = 128.5;
    auto block = showBlock(goods);
    ASSERT_TRUE(block->marketLabel());
    Rect tag = block->priceLabel()->frame();
    Rect market = block->marketLabel()->frame();
    // The price is written with two decimals, so 128.5 becomes 128.50.
    EXPECT_EQ(block->marketLabel()->text(), "￥128.50");
    // Measured from the price label's right edge, so the check holds whatever width the price text
    // takes.
    EXPECT_DOUBLE_EQ(market.x(), tag.maxX() + 5);
    EXPECT_DOUBLE_EQ(market.y(), tag.y());
    EXPECT_DOUBLE_EQ(market.height(), CollectGoodsPriceView::MarketLabelHeight);
}

TEST_F(CollectGoodsPriceViewTest, TheSpanTextStaysCentredUnderTheRangeLine) {
    auto goods = std::make_shared<GoodsModel>();
    goods->price = 100;
    // The range of 80 to 120 lies around the price of 100.
    goods->radar_lprice = 80;
    goods->radar_mprice = 120;
    goods->hasPriceRate = true;
    auto block = showBlock(goods);
    const auto& line = block->range().bottomLine()->frame();
    EXPECT_DOUBLE_EQ(block->range().monthLabel()->center().x, line.midX());
    EXPECT_GT(block->range().monthLabel()->frame().y(), line.y()) << "under the line, as in one-column lists";
    // These goods were given no market price, so there is no struck label beside the range.
    EXPECT_FALSE(block->marketLabel());
}

} // namespace

} // namespace collect_goods_price_view_test
