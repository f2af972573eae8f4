// The watched goods as the list reply gives them and as their rows show them: what each reply
// item maps to (curve days filled in or missing, flags, the free-shipping activity, entries that
// are skipped), the goods row's texts, badges and fold arrow, the curve row's lines and note, and
// the watch guide overlay.
#include "WindowTest.h"

#include "watch/stare/STCurveTableViewCell.h"
#include "watch/stare/STGoodsTableViewCell.h"
#include "watch/stare/StareGoodsModel.h"
#include "watch/stare/StareGuideView.h"

#include "store/ShopModel.h"
#include "widgets/BundlePicture.h"

#include "kit/base/AppContext.h"

#include <nlohmann/json.hpp>

namespace stare_records_test {

namespace {

using kit::ui::Color;

// Returns null for an item that gives no record, so callers assert the result before they read it.
// Text that is not valid JSON throws in parse().
std::shared_ptr<StareGoodsModel> read(const std::string& json) {
    return StareGoodsModel::stareGoodsWithItem(nlohmann::json::parse(json));
}

class StareRecordsTest : public testing_support::WindowTest {
protected:
    double now() const { return kit::AppContext::current().now(); }

    // Keeps one row for the whole test. The first call builds it, and each later call passes
    // through prepareForReuse() as in a scrolling table, so anything left from the previous goods
    // shows up in the checks. The returned row is the member itself.
    std::shared_ptr<STGoodsTableViewCell> showRow(std::shared_ptr<StareGoodsModel> goods) {
        if (!row) {
            row = STGoodsTableViewCell::initWithStyle(kit::ui::TableViewCellStyle::Default,
                                                      STGoodsTableViewCell::Identifier);
            row->setFrame({0, 0, 320, STGoodsTableViewCell::Height});
            window->addSubview(row);
        } else {
            row->prepareForReuse();
        }
        row->setStareGoods(std::move(goods));
        return row;
    }
    // Sets just what the price class needs. The other fields keep their defaults, so a test adds
    // the ones it is about, such as starePrice or is_freeShip.
    static std::shared_ptr<StareGoodsModel> classed(int64_t flag, double gap) {
        auto goods = std::make_shared<StareGoodsModel>();
        goods->title = "保温杯";
        goods->price = 20;
        goods->goodsFlag = flag;
        goods->gapPrice = gap;
        return goods;
    }

    std::shared_ptr<STGoodsTableViewCell> row;
};

TEST_F(StareRecordsTest, CurveDaysKeepTheirPriceAndSayWhetherTheServerMeasuredThem) {
    // One day of each form. The null day takes the goods' own price, 15, and counts as not
    // measured. An "n" after or before the number also marks a day as not measured, and the number
    // is still read: "12.5n" gives 12.5 and "n11" gives 11. A plain number and a plain numeric
    // string both count as measured.
    auto goods = read(R"({"goodsInfo": {"goods_id": "5101", "price": "15"},
                          "curve": [null, "12.5n", 13, "n11", "9.9"]})");
    ASSERT_TRUE(goods);
    struct Day {
        double value;
        bool effective;
    };
    const Day expected[] = {{15, false}, {12.5, false}, {13, true}, {11, false}, {9.9, true}};
    // A dropped day would shift all later ones, so the length is settled before the loop compares
    // by index.
    ASSERT_EQ(goods->curvePointArray.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_DOUBLE_EQ(goods->curvePointArray[i].pointValue, expected[i].value) << i;
        EXPECT_EQ(goods->curvePointArray[i].isEffective, expected[i].effective) << i;
    }
}

TEST_F(StareRecordsTest, ItemsMapToRecordsWithNullsAsMissingKeys) {
    // Numbers come both as strings ("59.9") and as JSON numbers (stop_time), and both must be
    // read. Nulls stand beside real values to show that they leave the field at its empty default:
    // "" for the picture, 0 for the start time.
    auto goods = read(R"({"goodsInfo": {"goods_id": "7000000001", "stop_time": 1797642000, "price": "59.9",
                            "goods_name": "卫衣", "goods_min_image": null, "is_baoyou": "0", "has_wap": "1",
                            "collection_num": "12", "collection_status": 1, "start_time": null,
                            "lprice": "50", "mprice": "80", "activity": {"activity_id": "54"},
                            "shop": {"shop_id": "337590", "shop_name": "小鹿家", "avatar": {"tiny": "t.png"}}},
                          "up_or_down": {"flag": 4, "price": "2.5", "ding_price": null},
                          "curve_word": ["最近降价", "", 7, null, "便宜"], "ding": "已盯12天"})");
    ASSERT_TRUE(goods);
    EXPECT_EQ(goods->feed_id, 7000000001) << "ids above 32 bits";
    EXPECT_EQ(goods->goods_endtime, 1797642000);
    EXPECT_DOUBLE_EQ(goods->price, 59.9);
    EXPECT_EQ(goods->title, "卫衣");
    EXPECT_EQ(goods->goods_min_image, "");
    EXPECT_EQ(goods->publish_time, 0);
    EXPECT_TRUE(goods->has_wap);
    EXPECT_EQ(goods->collection_count, 12);
    EXPECT_EQ(goods->collection_status, 1);
    // is_baoyou is "0" here, so the flag comes from activity 54 together with the shop. The item
    // without a shop below has the same activity, written as a number, and stays false.
    EXPECT_TRUE(goods->is_freeShip) << "the free-shipping activity of a goods item with a shop";
    ASSERT_TRUE(goods->shopModel);
    EXPECT_EQ(goods->shopModel->shopID, 337590);
    EXPECT_EQ(goods->shopModel->tinyLogo, "t.png");
    EXPECT_TRUE(goods->hasPriceRate);
    EXPECT_EQ(goods->goodsFlag, StareGoodsModel::PriceDown);
    EXPECT_DOUBLE_EQ(goods->gapPrice, 2.5);
    // The null ding_price becomes 0, which the goods row takes as no price at watch time and so
    // leaves out that line.
    EXPECT_DOUBLE_EQ(goods->starePrice, 0);
    // Of the five entries only the two non-empty strings stay, in their order. The empty string,
    // the number and the null are dropped, so none of them makes a blank line in the curve row.
    EXPECT_EQ(goods->curveWordArray, (std::vector<std::string>{"最近降价", "便宜"}));
    EXPECT_EQ(goods->stareText, "已盯12天");
    EXPECT_FALSE(goods->isShowCurve);
    EXPECT_EQ(goods->cellTemplate, 3);
    // Without a "curve" key there are no days at all. The goods' price fills in for a null day
    // inside a curve, not for a missing curve.
    EXPECT_TRUE(goods->curvePointArray.empty());

    auto noShop = read(R"({"goodsInfo": {"goods_id": "1", "activity": {"activity_id": 54}}})");
    ASSERT_TRUE(noShop);
    EXPECT_FALSE(noShop->is_freeShip) << "the activity alone, without a shop, ships nothing free";
    EXPECT_FALSE(noShop->hasPriceRate) << "an ended goods item shows no price range";

    // Three ways to be skipped: the item is not an object, its goodsInfo is null or an array, or
    // goodsInfo is missing. Each gives null instead of an empty record.
    for (const char* skipped : {R"([1])", R"("goods")", R"({"goodsInfo": null})", R"({"goodsInfo": [1]})", "{}"}) {
        EXPECT_FALSE(read(skipped)) << skipped;
    }
}

TEST_F(StareRecordsTest, TheRowShowsPricesAndThePriceClass) {
    struct Case {
        int64_t flag;
        double gap;
        std::string badge;
        std::string text;
        Color colour;
    };
    // A whole gap is written without decimals (5 gives "5元") and a broken one with two (2.5 gives
    // "2.50元"). Flag 9 matches no class and must leave the badge and its text empty and clear.
    const Case cases[] = {
        {StareGoodsModel::OffShelf, 0, "下架", "商品已下架", Color::fromRGB(178, 178, 178)},
        {StareGoodsModel::PriceUp, 5, "涨价", "比被“盯”时的价格涨了5元", Color::fromRGB(248, 64, 65)},
        {StareGoodsModel::PriceUp, 2.5, "涨价", "比被“盯”时的价格涨了2.50元", Color::fromRGB(248, 64, 65)},
        {StareGoodsModel::PriceDown, 3, "降价", "比被“盯”时的价格降了3元", Color::fromRGB(172, 177, 65)},
        {StareGoodsModel::Unchanged, 0, "平稳", "价格无变化", Color::fromRGB(66, 156, 244)},
        {9, 0, "", "", Color::clear()},
    };
    // All cases go through the same row, so the unknown flag at the end also proves that the
    // badge, text and colour of the case before it were wiped.
    for (const auto& c : cases) {
        auto shown = showRow(classed(c.flag, c.gap));
        EXPECT_EQ(shown->flagLabel()->text(), c.badge) << c.flag;
        EXPECT_EQ(shown->flagWord()->text(), c.text) << c.flag;
        EXPECT_EQ(shown->flagLabel()->backgroundColor(), c.colour) << c.flag;
        // Badge and sentence share one colour, as the badge's background and as the sentence's
        // text colour.
        EXPECT_EQ(shown->flagWord()->textColor(), c.colour) << c.flag;
    }

    auto goods = classed(StareGoodsModel::PriceDown, 1);
    goods->price = 19.9;
    goods->starePrice = 22;
    showRow(goods);
    EXPECT_EQ(row->priceLabel()->text(), "￥19.90");
    EXPECT_EQ(row->starePriceLabel()->text(), "被“盯”时的价格￥22");
    EXPECT_TRUE(shows(row->starePriceLabel()));
    // Name, price and price at watch time are stacked with gaps of 6, each placed from the bottom
    // of the one above, so the price follows the height of the name.
    EXPECT_DOUBLE_EQ(row->priceLabel()->frame().y(), row->gNameLabel()->frame().maxY() + 6);
    EXPECT_DOUBLE_EQ(row->starePriceLabel()->frame().y(), row->priceLabel()->frame().maxY() + 6);
    EXPECT_EQ(row->gNameLabel()->text(), "    保温杯") << "room for the shop logo";

    goods = classed(StareGoodsModel::PriceUp, 1);
    // The goods before this had a price at watch time and showed the line, so the reused row has
    // to hide it again.
    goods->starePrice = 0;
    goods->is_freeShip = true;
    showRow(goods);
    EXPECT_EQ(row->priceLabel()->text(), "￥20");
    EXPECT_FALSE(shows(row->starePriceLabel())) << "no price at watch time, no line";
    EXPECT_TRUE(shows(row->shipImage()));
    // The picture is placed from the right edge of the price, so it moves with the width of the
    // price text.
    EXPECT_DOUBLE_EQ(row->shipImage()->frame().x(), row->priceLabel()->frame().maxX() + 10);
}

TEST_F(StareRecordsTest, APreviewCountsDownUntilItsSaleAndThenRuns) {
    auto goods = classed(StareGoodsModel::Preview, 0);
    // 2 * 3600 + 300 = 7500 s, which the row writes as "2时05分".
    goods->publish_time = int64_t(now()) + 2 * 3600 + 300;
    showRow(goods);
    EXPECT_EQ(row->flagLabel()->text(), "预告");
    EXPECT_EQ(row->flagLabel()->backgroundColor(), Color::fromRGB(241, 147, 36));
    EXPECT_EQ(row->flagWord()->text(), "2时05分 后开始抢购");
    // The same record is changed and shown again. With its start one second in the past the row
    // must drop the countdown, so the text follows the clock at the time of showing.
    goods->publish_time = int64_t(now()) - 1;
    showRow(goods);
    EXPECT_EQ(row->flagWord()->text(), "抢购中");
}

TEST_F(StareRecordsTest, TheFoldStripTogglesTheCurveAndItsArrowAndAReusedRowForgetsTheLast) {
    struct Owner : STGoodsTableViewCellDelegate {
        void removeStare(STGoodsTableViewCell&) override { ++removals; }
        // Records the flag as it stands during the call. The first entry is true, so the cell has
        // already switched isShowCurve when it tells its owner, and the owner can read the new
        // state from the goods.
        void showPriceCurve(STGoodsTableViewCell& cell) override { shown.push_back(cell.stareGoods()->isShowCurve); }
        int removals = 0;
        std::vector<bool> shown;
    };
    auto owner = std::make_shared<Owner>();
    auto goods = classed(StareGoodsModel::PriceDown, 1);
    showRow(goods)->setDelegate(owner);
    EXPECT_EQ(row->foldImg()->image(), bundlePicture(STGoodsTableViewCell::UnfoldImage));
    ASSERT_TRUE(host.tap(row->foldButton()));
    ASSERT_TRUE(host.tap(row->foldButton()));
    // The flag goes from false to true, false and true. The odd number of taps leaves the curve
    // open, so the arrow differs from the starting one and the reuse below has something to reset.
    ASSERT_TRUE(host.tap(row->foldButton()));
    EXPECT_EQ(owner->shown, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(row->foldImg()->image(), bundlePicture(STGoodsTableViewCell::FoldImage));
    EXPECT_EQ(owner->removals, 0);

    // The new goods have isShowCurve false, so the arrow must follow the goods now shown and not
    // the taps made on the row before.
    showRow(classed(StareGoodsModel::Unchanged, 0));
    EXPECT_EQ(row->foldImg()->image(), bundlePicture(STGoodsTableViewCell::UnfoldImage));
    EXPECT_EQ(row->flagLabel()->text(), "平稳");
    EXPECT_EQ(row->flagWord()->text(), "价格无变化");
}

TEST_F(StareRecordsTest, TheCurveRowListsItsLinesAndNoteBelowTheCurve) {
    auto cell =
        STCurveTableViewCell::initWithStyle(kit::ui::TableViewCellStyle::Default, STCurveTableViewCell::Identifier);
    window->addSubview(cell);
    auto goods = std::make_shared<StareGoodsModel>();
    goods->curveWordArray = {"最近7天降价2次", "比同类便宜"};
    goods->stareText = "已经盯了12天";
    cell->setStareGoods(goods);
    double bottom = cell->curveView()->frame().maxY();
    ASSERT_EQ(cell->wordsArray().size(), 2u);
    // The lines start 5 below the curve and are 18 apart: 5, then 23. The note comes 3 after the
    // space of the last line: 5 + 2 * 18 + 3 = 44.
    EXPECT_DOUBLE_EQ(cell->wordsArray()[0]->frame().y(), bottom + 5);
    EXPECT_DOUBLE_EQ(cell->wordsArray()[1]->frame().y(), bottom + 23);
    EXPECT_DOUBLE_EQ(cell->stareLabel()->frame().y(), bottom + 44);
    EXPECT_EQ(cell->stareLabel()->text(), "已经盯了12天");
    // Has to agree with the layout above, since the row's height is worked out from the goods
    // alone. The plain goods below give 110, so two lines and a note add 59.
    EXPECT_DOUBLE_EQ(STCurveTableViewCell::heightForGoods(*goods), 169);

    auto plain = std::make_shared<StareGoodsModel>();
    cell->setStareGoods(plain);
    EXPECT_TRUE(cell->wordsArray().empty());
    EXPECT_TRUE(cell->stareLabel()->isHidden());
    EXPECT_DOUBLE_EQ(STCurveTableViewCell::heightForGoods(*plain), 110);
    // An empty wordsArray() does not prove that the old labels left the screen, so the content
    // view's children are searched for the old text too.
    for (const auto& view : cell->contentView()->subviews()) {
        EXPECT_NE(view->displayedText(), "比同类便宜") << "the last goods item's lines went";
    }
}

TEST_F(StareRecordsTest, TheWatchGuideGoesAtATapAnywhereOnIt) {
    // Two points far apart, low on the left and high on the right, stand for "anywhere". Each
    // needs its own guide, because the tap takes it off the window.
    for (kit::ui::Point at : {kit::ui::Point{40, 400}, kit::ui::Point{300, 40}}) {
        auto guide = StareGuideView::initWithFrame(window->bounds());
        window->addSubview(guide);
        ASSERT_TRUE(shows(guide->imageView()));
        EXPECT_DOUBLE_EQ(guide->imageView()->frame().maxX(), 320);
        EXPECT_DOUBLE_EQ(guide->imageView()->frame().y(), StareGuideView::ImageTop);
        tap(at);
        EXPECT_FALSE(guide->superview()) << at.x;
    }
}

} // namespace

} // namespace stare_records_test
