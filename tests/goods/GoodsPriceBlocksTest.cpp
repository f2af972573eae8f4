// The two price blocks of the goods cells as they show a goods item: the money texts, the range
// with its marker and the leader to it, the struck market price, the free-shipping mark, the span
// text per style, and night mode.
#include "WindowTest.h"

#include "goods/GoodsMoneyText.h"
#include "goods/GoodsPriceView.h"
#include "goods/GoodsPricecurve03.h"

#include "store/GoodsModel.h"
#include "widgets/BundlePicture.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"

namespace goods_price_blocks_test {

namespace {

using namespace kit::ui;

// Leaves marketPrice alone, so a test that wants a range and a market price sets the latter
// itself. The default bounds span 40 yuan, which on the 200-point line most tests use gives round
// marker places: 90 lies 10 above the low end, 10 * 5 = 50 points along.
std::shared_ptr<GoodsModel> rangeGoods(double price, double low = 80, double high = 120) {
    auto goods = std::make_shared<GoodsModel>();
    goods->price = price;
    goods->radar_lprice = low;
    goods->radar_mprice = high;
    goods->hasPriceRate = true;
    return goods;
}

// Goods for the look without a range: neither hasPriceRate nor the bounds are set here. A market
// of 0 stands for no market price, and the blocks then make no struck label.
std::shared_ptr<GoodsModel> marketGoods(double price, double market, bool freeShip) {
    auto goods = std::make_shared<GoodsModel>();
    goods->price = price;
    goods->marketPrice = market;
    goods->is_freeShip = freeShip;
    return goods;
}

// Measures the label's own text in its own font, rounded up to whole points, so that the expected
// frames below hold whatever widths the font gives.
double textWidth(const Label& label) {
    return std::ceil(TextLayout::measureLine(label.text(), label.font()).width);
}

TEST(GoodsMoneyTextTest, FractionsGetTwoDecimalsAndWholeAmountsTheirInteger) {
    struct Case {
        double amount;
        const char* prefix;
        std::string text;
    };
    // An amount with a fraction is padded to two decimals (59.5 gives 59.50), a whole one has
    // none, and 0 is still written out. 1e20 is above the largest 64-bit integer, about 9.22e18,
    // so a whole amount cannot be printed by way of such an integer.
    const Case cases[] = {
        {59, GoodsMoneyText::Yuan, "￥59"},
        {59.5, GoodsMoneyText::Yuan, "￥59.50"},
        {12.34, GoodsMoneyText::Yuan, "￥12.34"},
        {0, GoodsMoneyText::Yuan, "￥0"},
        {123456789, GoodsMoneyText::Yuan, "￥123456789"},
        {98765432.1, GoodsMoneyText::Yuan, "￥98765432.10"},
        {1e20, GoodsMoneyText::Yuan, "￥100000000000000000000"},
        {80, GoodsMoneyText::Lowest, "最低￥80"},
        {120.25, GoodsMoneyText::Highest, "最高￥120.25"},
        {30, GoodsMoneyText::PaperBook, "纸书价格￥30"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GoodsMoneyText::text(c.amount, c.prefix), c.text) << c.amount;
    }
}

class GoodsPriceViewTest : public testing_support::WindowTest {
protected:
    // The block starts with no width and gets its goods first, so the closing reset() is what
    // fills it with goods, style and final width all in place. Blocks shown earlier in a test stay
    // in the window; each check reads the block it was handed.
    std::shared_ptr<GoodsPriceView> showBlock(std::shared_ptr<GoodsModel> goods, double width = 200,
                                              int64_t style = 1) {
        auto block = GoodsPriceView::make({10, 10, 0, 50});
        window->addSubview(block);
        block->setGoods(std::move(goods));
        block->setCellStyle(style);
        block->setFrame({10, 10, width, 50});
        block->reset();
        return block;
    }
};

TEST_F(GoodsPriceViewTest, RangeShowsLowestHighestAndTheMarkerWithoutAStruckPrice) {
    auto goods = rangeGoods(99.5);
    goods->marketPrice = 199;
    auto block = showBlock(goods);
    const auto& range = block->range();
    EXPECT_EQ(block->priceLabel()->text(), "￥99.50");
    // The tag is 5 points wider than its text.
    EXPECT_DOUBLE_EQ(block->priceLabel()->frame().width(), textWidth(*block->priceLabel()) + 5);
    EXPECT_FALSE(block->marketLabel()) << "a range and a market price: only the range shows";
    EXPECT_TRUE(shows(range.bottomLine()));
    // The line spans the block's whole width and is half a point thick, so the labels under it
    // begin at 37 + 0.5 = 37.5.
    EXPECT_EQ(range.bottomLine()->frame(), (Rect{0, 37, 200, 0.5}));
    EXPECT_EQ(range.lowLabel()->text(), "最低￥80");
    EXPECT_EQ(range.highLabel()->text(), "最高￥120");
    // Flush with the right end of the line: 130 + 70 = 200.
    EXPECT_EQ(range.highLabel()->frame(), (Rect{130, 37.5, 70, 15}));
    EXPECT_EQ(range.lowLabel()->textColor(), Color::fromRGB(123, 123, 123));
}

// Left of the middle the marker's left edge stands at the price: 90 gives (90 - 80) * 5 = 50. Past
// the middle its width of 6 comes off: 119 gives 39 * 5 - 6 = 189, and 120 gives 194, so that the
// marker ends with the line. Exactly 100 keeps the full 100, yet its leader already starts from
// the right; 99.99 still counts as left.
TEST_F(GoodsPriceViewTest, MarkerAndPointerFollowThePriceWithinTheRange) {
    struct Case {
        double price;
        double markerX;
        bool fromRight;
    };
    // A 200-wide line from 80 to 120: 5 points of line per yuan.
    const Case cases[] = {
        {80, 0, false}, {90, 50, false}, {99.99, 99.95, false}, {100, 100, true}, {119, 189, true}, {120, 194, true},
    };
    for (const auto& c : cases) {
        auto block = showBlock(rangeGoods(c.price));
        Rect marker = block->range().potView()->frame();
        // A tolerance is needed because 99.99 has no exact binary form, so (99.99 - 80) * 5 need
        // not come out as exactly 99.95.
        EXPECT_NEAR(marker.x(), c.markerX, 1e-9) << c.price;
        // With its height of 7 the marker's foot is at 37, on the top of the line.
        EXPECT_DOUBLE_EQ(marker.y(), 30);
        EXPECT_EQ(marker.size, (Size{6, 7}));
        auto pointer = block->leaderLine();
        // Has to hold before the pointer is read below; a block without a range gives no leader.
        ASSERT_TRUE(pointer);
        Rect tag = block->priceLabel()->frame();
        // The leader leaves the tag 10 points in from its left or right end, so its start on the
        // right moves with the width of the price text.
        Point start = c.fromRight ? Point{tag.width() - 10, 17} : Point{10, 17};
        EXPECT_EQ(pointer->first, start) << c.price;
        // Ends over the middle of the 6-point marker, half a point above its top at 30.
        EXPECT_EQ(pointer->second, (Point{marker.x() + 3, 29.5}));
    }
}

TEST_F(GoodsPriceViewTest, MarkerStaysOnTheLineForPricesOutsideOrAnEmptyRange) {
    struct Case {
        double price, low, high, markerX;
    };
    // 130 would land at 50 * 5 = 250, beyond the line, and is held at 200 - 6 = 194. With low and
    // high both 50 the span is zero and gives no scale to divide by; the marker then takes the
    // right end.
    for (Case c : {Case{70, 80, 120, 0}, Case{130, 80, 120, 194}, Case{50, 50, 50, 194}}) {
        auto block = showBlock(rangeGoods(c.price, c.low, c.high));
        EXPECT_DOUBLE_EQ(block->range().potView()->frame().x(), c.markerX) << c.price;
    }
}

// One block is refilled twice here, so the checks also cover what an earlier item leaves behind,
// as in a reused cell.
TEST_F(GoodsPriceViewTest, WithoutRangeTheStruckMarketPriceAndFreeShippingFollowThePrice) {
    auto block = showBlock(marketGoods(59, 128.5, true));
    EXPECT_FALSE(shows(block->range().bottomLine()));
    EXPECT_FALSE(shows(block->range().potView()));
    EXPECT_FALSE(block->leaderLine());
    Rect tag = block->priceLabel()->frame();
    ASSERT_TRUE(block->marketLabel());
    EXPECT_EQ(block->marketLabel()->text(), "￥128.50");
    EXPECT_TRUE(block->marketLabel()->strikeThroughEnabled());
    Rect market = block->marketLabel()->frame();
    // The struck label starts 5 points after the tag and is exactly as wide as its text.
    EXPECT_EQ(market, (Rect{tag.maxX() + 5, 0, textWidth(*block->marketLabel()), 18}));
    EXPECT_EQ(block->shipImage()->frame(), (Rect{market.maxX() + 8, 2, 30, 16}));
    // shipX is the right edge of whatever stands before the mark, without the 8-point gap.
    EXPECT_DOUBLE_EQ(block->shipX(), market.maxX());

    // The next item has no market price: the struck price goes, the mark follows the tag.
    block->setGoods(marketGoods(12, 0, true));
    EXPECT_FALSE(block->marketLabel());
    // The count is taken of the view tree because an empty marketLabel() alone would not show that
    // the old label had also left its parent.
    EXPECT_EQ(block->subviews().size(), 7u) << "no struck label is left behind";
    tag = block->priceLabel()->frame();
    EXPECT_DOUBLE_EQ(block->shipImage()->frame().x(), tag.maxX() + 8);
    double shipX = block->shipX();

    // The market price of 20 puts a struck label after the tag again, so a shipX worked out afresh
    // for this item would lie further right than the one remembered above.
    block->setGoods(marketGoods(12, 20, false));
    EXPECT_TRUE(block->shipImage()->frame().isEmpty());
    EXPECT_DOUBLE_EQ(block->shipX(), shipX) << "kept from the last free-shipping item";
}

TEST_F(GoodsPriceViewTest, SpanTextSitsAboveTheLineEndInTwoColumnsElseUnderItsMiddle) {
    auto middle = showBlock(rangeGoods(100), 140, 2);
    // In style 2 the text ends with the line, 100 + 40 = 140, and its bottom at 20 + 15 = 35 stays
    // 2 points above the line at 37.
    EXPECT_EQ(middle->range().monthLabel()->frame(), (Rect{100, 20, 40, 15}));
    for (int64_t style : {1, 3}) {
        auto block = showBlock(rangeGoods(100), 140, style);
        // Centred on the 140-point line. Downwards, 37.25 is the middle of the half-point line,
        // 7.5 half the text's height and 0.5 the gap, which makes 45.25.
        EXPECT_EQ(block->range().monthLabel()->center(), (Point{70, 37.25 + 7.5 + 0.5})) << style;
        EXPECT_EQ(block->range().monthLabel()->text(), "2个月内");
    }
}

TEST_F(GoodsPriceViewTest, NightModeClearsTheTagAndSwapsTheMark) {
    auto block = showBlock(marketGoods(59, 0, true));
    EXPECT_EQ(block->priceLabel()->backgroundColor(), Color::fromRGB(228, 44, 49));
    EXPECT_EQ(block->priceLabel()->textColor(), Color::white());
    // Only the notification is posted and the setting is not touched yet, so the change of colours
    // shows that a block already on screen listens. The later block gets no post and has to read
    // the setting instead.
    kit::AppContext::current().notifications().post("nightMode", true);
    EXPECT_EQ(block->priceLabel()->backgroundColor(), Color::clear());
    EXPECT_EQ(block->priceLabel()->textColor(), Color::fromRGB(248, 60, 65));
    EXPECT_EQ(block->shipImage()->image(), bundlePicture("freeShip_night.png"));

    // A block filled while the night setting is on takes the night look at once.
    kit::AppContext::current().settings().setBool("nightMode", true);
    auto later = showBlock(marketGoods(59, 0, true));
    EXPECT_EQ(later->priceLabel()->backgroundColor(), Color::clear());
}

class GoodsPricecurveTest : public testing_support::WindowTest {
protected:
    // Unlike the other fixture's helper, this one sets the width before the style and uses style 3
    // by default; reset() again comes last, when everything it lays out from is in place.
    std::shared_ptr<GoodsPricecurve03> showBlock(std::shared_ptr<GoodsModel> goods, double width = 200,
                                                 int64_t style = 3) {
        auto block = GoodsPricecurve03::make({10, 10, 0, GoodsPricecurve03::Height});
        window->addSubview(block);
        block->setGoods(std::move(goods));
        block->setFrame({10, 10, width, GoodsPricecurve03::Height});
        block->setCellStyle(style);
        block->reset();
        return block;
    }
};

TEST_F(GoodsPricecurveTest, MarkerAndLeaderStartFollowThePrice) {
    struct Case {
        double price;
        double markerX;
        bool fromRight;
    };
    // The same 5 points per yuan as above: 95 gives 15 * 5 = 75, the middle at 100 already counts
    // as the right side, and 120 stops at 200 - 6 = 194.
    const Case cases[] = {{80, 0, false}, {95, 75, false}, {100, 100, true}, {120, 194, true}};
    for (const auto& c : cases) {
        auto block = showBlock(rangeGoods(c.price));
        Rect marker = block->range().potView()->frame();
        EXPECT_DOUBLE_EQ(marker.x(), c.markerX) << c.price;
        EXPECT_DOUBLE_EQ(marker.y(), 33) << "standing on the line at 40";
        auto leader = block->leaderLine();
        ASSERT_TRUE(leader);
        Rect price = block->priceLabel()->frame();
        // Here the two starts differ in height as well: 22 down on the right, 19 on the left.
        Point start = c.fromRight ? Point{price.width() - 10, 22} : Point{10, 19};
        EXPECT_EQ(leader->first, start) << c.price;
        // The leader touches the marker's top at 33, without the half-point gap of the other
        // block.
        EXPECT_EQ(leader->second, (Point{marker.x() + 3, 33}));
    }
}

TEST_F(GoodsPricecurveTest, WithoutRangeTheRangeHidesAndTheMarketPriceStillShows) {
    auto goods = marketGoods(99, 168, true);
    auto block = showBlock(goods);
    EXPECT_EQ(block->priceLabel()->text(), "￥99");
    const auto& range = block->range();
    // The element type is spelled out so that labels and other views become plain View pointers
    // and can share one loop.
    for (const std::shared_ptr<View>& part : std::initializer_list<std::shared_ptr<View>>{
             range.bottomLine(), range.lowLabel(), range.highLabel(), range.monthLabel(), range.potView()}) {
        EXPECT_FALSE(shows(part));
    }
    EXPECT_FALSE(block->leaderLine());
    Rect price = block->priceLabel()->frame();
    ASSERT_TRUE(block->marketLabel());
    Rect market = block->marketLabel()->frame();
    // Only 1 point after the price here, where the other block leaves 5.
    EXPECT_EQ(market, (Rect{price.maxX() + 1, 0, textWidth(*block->marketLabel()), 22}));
    EXPECT_TRUE(shows(block->shipImage()));
    // The gap of 8 plus 15, half the mark's width, leads to its centre; 11 is half the 22-point
    // height of the price row.
    EXPECT_EQ(block->shipImage()->center(), (Point{market.maxX() + 8 + 15, 11}));
    EXPECT_DOUBLE_EQ(block->shipX(), market.maxX());

    // With a range as well, the struck price still shows beside the price.
    auto ranged = rangeGoods(99);
    // This is where the two blocks part: GoodsPriceView drops the struck price as soon as there is
    // a range.
    ranged->marketPrice = 168;
    EXPECT_TRUE(showBlock(ranged)->marketLabel());

    auto plain = marketGoods(99, 0, true);
    block->setGoods(plain);
    EXPECT_FALSE(block->marketLabel());
    // With no struck label the mark's place is counted from the price itself, so the old label's
    // edge must not linger in shipX.
    EXPECT_DOUBLE_EQ(block->shipX(), block->priceLabel()->frame().maxX());
    block->setGoods(marketGoods(99, 0, false));
    EXPECT_FALSE(shows(block->shipImage()));
}

TEST_F(GoodsPricecurveTest, StyleSetsTheSpanPlaceAndThePriceFont) {
    auto middle = showBlock(rangeGoods(100), 140, 2);
    // The text's bottom, 25 + 15 = 40, rests on the line, and its right end on the block's, 100 +
    // 40 = 140.
    EXPECT_EQ(middle->range().monthLabel()->frame(), (Rect{100, 25, 40, 15}));
    EXPECT_EQ(middle->priceLabel()->font(), Font::boldSystem(20));
    auto small = showBlock(rangeGoods(100), 140, 1);
    EXPECT_EQ(small->range().monthLabel()->center(), (Point{70, 40.25 + 8}));
    // Style 1 has the same size as style 2 but not the bold face.
    EXPECT_EQ(small->priceLabel()->font(), Font::system(20));
    EXPECT_EQ(small->range().highLabel()->frame().maxX(), 140);
}

TEST_F(GoodsPricecurveTest, NightModeRecoloursTheSmallTextsAndTheMarkWithoutRefilling) {
    auto goods = rangeGoods(100);
    // Gives the block a mark as well, so that its night picture can be checked below.
    goods->is_freeShip = true;
    auto block = showBlock(goods);
    EXPECT_EQ(block->range().lowLabel()->textColor(), Color::fromRGB(21, 21, 21));
    kit::AppContext::current().notifications().post("nightMode", true);
    // No setGoods() or reset() follows the post, so the block has to recolour the labels it
    // already shows.
    for (const auto& label : {block->range().lowLabel(), block->range().monthLabel(), block->range().highLabel()}) {
        EXPECT_EQ(label->textColor(), Color::fromRGB(128, 128, 128));
    }
    EXPECT_EQ(block->shipImage()->image(), bundlePicture("freeShip_night.png"));
    EXPECT_EQ(block->priceLabel()->textColor(), Color::fromRGB(248, 60, 65)) << "the price keeps its red";
    // The way back counts too: the day colour has to return from the notification alone.
    kit::AppContext::current().notifications().post("nightMode", false);
    EXPECT_EQ(block->range().highLabel()->textColor(), Color::fromRGB(21, 21, 21));
}

} // namespace

} // namespace goods_price_blocks_test
