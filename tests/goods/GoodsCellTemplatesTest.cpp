// The goods cell templates as a list shows them: the row heights of the nine classes per style and
// screen width, what each template's price row says (free trial, discount, paper book), where the
// free-shipping mark stands, the ended price, reused cells that keep nothing of their earlier
// goods, and a reference picture of each template.
#include "ReferencePicture.h"
#include "WindowTest.h"

#include "goods/CollectGoodsPriceView.h"
#include "goods/GoodsCell03.h"
#include "goods/GoodsCell04.h"
#include "goods/GoodsCell05.h"
#include "goods/GoodsCell06.h"
#include "goods/GoodsCell07.h"
#include "goods/GoodsCell08.h"
#include "goods/GoodsCell09.h"
#include "goods/GoodsCell10.h"
#include "goods/GoodsCellHeight.h"
#include "goods/GoodsCellHot.h"
#include "goods/GoodsCellNotice03.h"
#include "goods/GoodsPriceView.h"
#include "goods/TagSetView.h"

#include "store/GoodsModel.h"
#include "store/MMDBManager.h"
#include "store/TagModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

#include "goods/GoodsRowClass.h"
#include "goods/ListStyleSet.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/TextLayout.h"

#include <set>

namespace goods_cell_templates_test {

namespace {

using namespace kit::ui;

// Fills goods cells with hand-made goods and checks their heights, places, texts and colours. The
// tests start from the item heightGoods makes and change the few fields they are about, so its
// numbers are chosen to sit on a known side of each limit. Heights are looked up by class name, as
// a list would do it, while the view tests put a real cell in the window and often fill it a
// second time to see what stays behind. Times are counted from the host's clock, so an item is
// running, ended or coming by its distance from that clock. The scrolling test joins both ways:
// its list sizes rows by name and fills reused cells.
constexpr double Day = 86400;

// The width is stated by the caller and not measured from the name, so where tags wrap in the
// height tests follows from plain numbers and not from a font.
std::shared_ptr<TagModel> tag(const std::string& name, double width) {
    auto made = std::make_shared<TagModel>();
    made->tagName = name;
    made->nameWidth = width;
    return made;
}

// An 800 × 600 picture, a one-line title, a price range, two tags 60 wide; running for two days.
std::shared_ptr<GoodsModel> heightGoods(double now) {
    auto goods = std::make_shared<GoodsModel>();
    goods->title = "羊羔绒卫衣";
    goods->price = 99;
    goods->radar_lprice = 80;
    goods->radar_mprice = 120;
    // GoodsCell04 shows no struck market price while this is on, so tests that need one there
    // switch it off.
    goods->hasPriceRate = true;
    // Below the 100 from which the sales row shows, so the base heights hold no room for it.
    goods->saleCount = 50;
    goods->goods_image_width = 800;
    goods->goods_image_height = 600;
    goods->publish_time = static_cast<int64_t>(now - 3600);
    // Two days is inside the three-day limit of the default template's time row, so that row
    // counts in the base heights; a test that wants it gone moves the end further out.
    goods->goods_endtime = static_cast<int64_t>(now + 2 * Day);
    goods->tagArray = {tag("包邮", 60), tag("秒杀", 60)};
    return goods;
}

// Heights are worked out without any view, so launching has only to succeed: the test needs the
// app's screen size and clock, not a window.
class NoWindow : public ApplicationDelegate {
public:
    bool didFinishLaunching(Application&, const kit::Value&) override { return true; }
};

// An unknown name is recorded as a failure and gives -1, a height no row has, so the caller's
// comparison fails as well and the rest of its table still runs.
double rowHeight(const std::string& className, const GoodsModel& goods, int64_t style) {
    auto cell = GoodsCellHeight::templateNamed(className);
    EXPECT_TRUE(cell) << className;
    return cell ? GoodsCellHeight::heightForRow(*cell, &goods, style, kit::AppContext::current().now()) : -1;
}

// The expected numbers can be checked by their growth. From 320 to 375 wide, a style 3 row gains
// 55 × 600 / 800 = 41.25, as its picture keeps its proportions, and a style 2 row gains 55 / 2 =
// 27.5, half the extra width. GoodsCell03 in style 2 gains only 9.5, which is 18 less: the height
// of one tag wrap that its 320 row has and its 375 row has not. Style 1 does not grow steadily:
// its 414 row is about 1.54 lower than its 375 row.
TEST(GoodsCellHeightTest, NineClassesInThreeStylesOnThreeScreenWidths) {
    struct Case {
        const char* className;
        int64_t style;
        double heights[3];
    };
    // Worked out from the height table for the goods above; the two- and one-column big rows add
    // the title's one line, the small rows are as high as their picture part.
    const Case cases[] = {
        {"GoodsCell03", 1, {150, 180, 178.46153846153845}},
        {"GoodsCell03", 2, {282.0, 291.5, 311.0}},
        {"GoodsCell03", 3, {362.0, 403.25, 432.5}},
        {"GoodsCell04", 1, {152, 182, 180.46153846153845}},
        {"GoodsCell04", 2, {263.0, 290.5, 310.0}},
        {"GoodsCell04", 3, {358.0, 399.25, 428.5}},
        {"GoodsCell05", 1, {152, 182, 180.46153846153845}},
        {"GoodsCell05", 2, {262.0, 289.5, 309.0}},
        {"GoodsCell05", 3, {328.0, 369.25, 398.5}},
        {"GoodsCell06", 1, {149, 189, 187.46153846153845}},
        {"GoodsCell06", 2, {299.0, 326.5, 346.0}},
        {"GoodsCell06", 3, {369.0, 410.25, 439.5}},
        {"GoodsCellNotice03", 1, {149, 189, 187.46153846153845}},
        {"GoodsCellNotice03", 2, {299.0, 326.5, 346.0}},
        {"GoodsCellNotice03", 3, {369.0, 410.25, 439.5}},
        {"GoodsCell07", 1, {155, 185, 183.46153846153845}},
        {"GoodsCell07", 2, {250.0, 277.5, 297.0}},
        {"GoodsCell07", 3, {330.0, 371.25, 400.5}},
        {"GoodsCell08", 1, {150, 180, 178.46153846153845}},
        {"GoodsCell08", 2, {250.0, 277.5, 297.0}},
        {"GoodsCell08", 3, {330.0, 371.25, 400.5}},
        {"GoodsCell09", 1, {150, 180, 178.46153846153845}},
        {"GoodsCell09", 2, {260.0, 287.5, 307.0}},
        {"GoodsCell09", 3, {330.0, 371.25, 400.5}},
        {"GoodsCell10", 1, {150, 180, 178.46153846153845}},
        {"GoodsCell10", 2, {260.0, 287.5, 307.0}},
        {"GoodsCell10", 3, {330.0, 371.25, 400.5}},
    };
    // The order must match the columns of heights in the table, since the one index w picks both
    // the screen and the expected number.
    const double widths[] = {320, 375, 414};
    for (int w = 0; w < 3; ++w) {
        headless::HostOptions options;
        options.screenSize = {widths[w], 736};
        // The screen size is a launch option, so each width gets a host of its own, which is gone
        // before the next one is made.
        headless::Host host([] { return std::make_shared<NoWindow>(); }, options);
        ASSERT_TRUE(host.launch());
        auto goods = heightGoods(host.clock().now());
        // The title's height depends on the font, so it is measured here and left out of the
        // table. On a 320 screen the box is 320 - 142 = 178 wide. The same measure serves styles 2
        // and 3 because the short title takes one line in both.
        double line = Utils::sizeWithString("    " + goods->title, {widths[w] - 142, 60}, Font::system(15)).height;
        for (const auto& c : cases) {
            double expected = c.heights[w] + (c.style == 1 ? 0 : line);
            EXPECT_DOUBLE_EQ(rowHeight(c.className, *goods, c.style), expected)
                << c.className << " style " << c.style << " on " << widths[w];
        }
    }
}

// Cells made by showCell stay in the window until the test ends, one over the other at the same
// origin. A check that some text is not showing therefore speaks for all cells made so far, not
// only the latest.
class GoodsCellTemplatesTest : public testing_support::WindowTest {
protected:
    // A coming sale's cell looks up the user's reminders in the store the app makes at start-up.
    void SetUp() override { MMDBManager::sharedManager()->createProductDataBase(); }
    double now() const { return host.clock().now(); }
    std::shared_ptr<GoodsModel> goods() const { return heightGoods(now()); }
    // The height is read from the item before the item is moved into the cell, so these two steps
    // cannot change places. Two columns of 159.5 leave 1 of the 320 between them; the other styles
    // take the full width. The frame is set only here: a later setGoods on the same cell keeps the
    // height worked out for the first goods.
    template <class Cell> std::shared_ptr<Cell> showCell(std::shared_ptr<GoodsModel> item, int64_t style = 1) {
        auto cell = std::make_shared<Cell>();
        double width = style == 2 ? 159.5 : 320;
        cell->setFrame({0, 0, width, Cell::heightForRowWithGoods(*item, style)});
        window->addSubview(cell);
        cell->setGoods(std::move(item), style);
        return cell;
    }
};

TEST_F(GoodsCellTemplatesTest, HeightRulesOfTheTagRowTheSalesRowAndTheDefaultTemplatesEndTime) {
    auto item = goods();
    double withTags = rowHeight("GoodsCell08", *item, 3);
    item->tagArray = {};
    EXPECT_DOUBLE_EQ(rowHeight("GoodsCell08", *item, 3), withTags - 20) << "no tags, no tag part";
    // Each tag of 150 lands on a row of its own. Three rows are two wraps, so the height grows by
    // 2 × 18 = 36 over the single row that the two tags of 60 needed.
    item->tagArray = {tag("a", 150), tag("b", 150), tag("c", 150)};
    EXPECT_DOUBLE_EQ(rowHeight("GoodsCell08", *item, 3), withTags + 36) << "each wrap adds 18";

    // The default template's two-column row loses its time row for a published item ending in
    // more than three days that has tags.
    item = goods();
    double endingSoon = rowHeight("GoodsCell03", *item, 2);
    // The item is already published and has tags, so moving its end from two days to four is the
    // only condition still to be met, and the 20 lost is the time row alone.
    item->goods_endtime = static_cast<int64_t>(now() + 4 * Day);
    EXPECT_DOUBLE_EQ(rowHeight("GoodsCell03", *item, 2), endingSoon - 20);

    // The sales row shows from 100 sold, and the two-column rows make room for it from 100.
    item = goods();
    double base03 = rowHeight("GoodsCell03", *item, 2);
    double base04 = rowHeight("GoodsCell04", *item, 2);
    item->saleCount = 100;
    EXPECT_DOUBLE_EQ(rowHeight("GoodsCell03", *item, 2), base03 + 20);
    EXPECT_DOUBLE_EQ(rowHeight("GoodsCell04", *item, 2), base04 + 25);
    // With the sales back at nothing, the extra 25 can come only from free shipping: either one is
    // enough to make GoodsCell04 keep that room.
    item->saleCount = 0;
    item->is_freeShip = true;
    EXPECT_DOUBLE_EQ(rowHeight("GoodsCell04", *item, 2), base04 + 25);

    item = goods();
    // Only the price range differs between the two sides, so the 30 is what GoodsCell04 keeps for
    // it in style 3. The right side asks goods() for a fresh item because this one has been
    // changed.
    item->hasPriceRate = false;
    EXPECT_DOUBLE_EQ(rowHeight("GoodsCell04", *item, 3), rowHeight("GoodsCell04", *goods(), 3) - 30);
    // Missing goods give a height of 0 and are not an error. A class outside the height table
    // gives an empty template and not a default one, which is why rowHeight looks before it uses
    // the result.
    EXPECT_DOUBLE_EQ(GoodsCellHeight::heightForRow(GoodsCellHeight::Template::Cell05, nullptr, 1, now()), 0);
    EXPECT_FALSE(GoodsCellHeight::templateNamed("GoodsCellHot"));
}

TEST_F(GoodsCellTemplatesTest, DiscountTextsAndTheTagNameWhenNotCheaper) {
    struct Case {
        double price, market;
        std::string text;
    };
    // The discount is price / market × 10 with one decimal: 75 / 100 gives 7.5, and 19.9 / 59 =
    // 0.337 gives 3.4. A price equal to or above the market price, or a market price of 0, is no
    // discount, and the label falls back to the name of the goods' tagModel.
    const Case cases[] = {
        {75, 100, "7.5折"}, {19.9, 59, "3.4折"}, {100, 100, "新品"}, {120, 100, "新品"}, {9, 0, "新品"}};
    for (const auto& c : cases) {
        auto item = goods();
        item->price = c.price;
        item->marketPrice = c.market;
        item->tagModel = tag("新品", 30);
        auto cell = showCell<GoodsCell08>(item);
        EXPECT_EQ(cell->discountLabel()->text(), c.text) << c.price << " of " << c.market;
        // The struck label depends on there being a market price, not on the goods being cheaper:
        // at 100 of 100 and 120 of 100 it is still made, though the discount text is gone.
        EXPECT_EQ(bool(cell->marketLabel()), c.market > 0);
    }
}

TEST_F(GoodsCellTemplatesTest, FreeTrialAlwaysReadsZeroYuanAndStrikesOnlyAMarketPrice) {
    auto item = goods();
    // A price that is not 0 shows that the trial text is fixed: 35.5 must not find its way into
    // the label.
    item->price = 35.5;
    item->marketPrice = 128;
    auto cell = showCell<GoodsCell05>(item);
    EXPECT_EQ(cell->priceLabel()->text(), " 0元试用");
    ASSERT_TRUE(cell->marketLabel());
    EXPECT_EQ(cell->marketLabel()->text(), "￥128");
    Rect price = cell->priceLabel()->frame();
    EXPECT_EQ(cell->marketLabel()->frame().origin, (Point{price.maxX() + 5, price.y()}));
    EXPECT_TRUE(shows(cell->marketLabel()));

    // The same cell is filled again, so the struck label of the first goods has to go altogether:
    // its accessor gives null and its text is no longer found in the window.
    item = goods();
    item->marketPrice = 0;
    cell->setGoods(item, 1);
    EXPECT_EQ(cell->priceLabel()->text(), " 0元试用");
    EXPECT_FALSE(cell->marketLabel());
    EXPECT_FALSE(host.isShowing("￥128"));
}

TEST_F(GoodsCellTemplatesTest, PaperBookPriceShowsOnlyAboveZero) {
    struct Case {
        double paper;
        bool shown;
        std::string text;
    };
    auto cell = showCell<GoodsCell10>(goods());
    // One cell takes the four cases in turn, and they alternate between shown and hidden, so both
    // hidden cases follow a fill that left a text behind. Whole prices read without decimals (30),
    // others with two (29.90).
    for (Case c : {Case{30, true, "纸书价格￥30"}, Case{0, false, ""}, Case{29.9, true, "纸书价格￥29.90"},
                   Case{-1, false, ""}}) {
        auto item = goods();
        item->paperPrice = c.paper;
        cell->setGoods(item, 1);
        EXPECT_EQ(shows(cell->paperPriceLabel()), c.shown) << c.paper;
        if (c.shown) {
            EXPECT_EQ(cell->paperPriceLabel()->text(), c.text);
            Rect price = cell->priceLabel()->frame();
            EXPECT_EQ(cell->paperPriceLabel()->frame().origin, (Point{price.maxX() + 5, price.y()}));
        }
    }
}

TEST_F(GoodsCellTemplatesTest, FreeShippingMarkFollowsThePricesOrStandsOnItsOwnRowInTwoColumns) {
    auto item = goods();
    item->marketPrice = 199;
    item->tagModel = tag("新品", 30);
    // This item does not set is_freeShip, so the mark's frame is compared and not whether it
    // shows. In style 1 it takes its x from the discount label, 5 further right, but its y from
    // the price label.
    auto small = showCell<GoodsCell08>(item, 1);
    Rect discount = small->discountLabel()->frame();
    EXPECT_EQ(small->shipImage()->frame().origin, (Point{discount.maxX() + 5, small->priceLabel()->frame().y()}));
    // Two columns have no room after the discount, so the mark goes back to the left edge of the
    // text, 23 below the top of the price.
    auto middle = showCell<GoodsCell08>(item, 2);
    Rect price = middle->priceLabel()->frame();
    EXPECT_EQ(middle->shipImage()->frame().origin, (Point{middle->textLeft(), price.y() + 23}));

    auto notice = showCell<GoodsCell09>(goods(), 3);
    price = notice->priceLabel()->frame();
    EXPECT_EQ(notice->shipImage()->frame().origin, (Point{price.maxX() + 10, price.y() + 1}));
    EXPECT_TRUE(shows(notice->shipImage())) << "the advance-notice cell shows the mark for every goods";
}

// The cells that place a mark of their own after a price block show it once, not over the block's.
TEST_F(GoodsCellTemplatesTest, AFreeShippingRowShowsOneMarkInEveryStyle) {
    auto item = goods();
    item->is_freeShip = true;
    item->hasPriceRate = false;
    item->marketPrice = 168;
    // The coming-sale cells need a start still ahead, here two hours away. Changing a copy leaves
    // the first item running for GoodsCell04.
    auto coming = std::make_shared<GoodsModel>(*item);
    coming->publish_time = static_cast<int64_t>(now() + 7200);
    // Looks through the whole view tree, because a mark may belong to the cell or sit inside its
    // price block, and counts by picture, so a second one is found wherever it comes from. It is a
    // std::function because the lambda has to call itself.
    std::function<int(const View&)> marks = [&](const View& view) {
        int count = 0;
        for (const auto& sub : view.subviews()) {
            auto picture = std::dynamic_pointer_cast<ImageView>(sub);
            if (picture && picture->image() == bundlePicture("freeShip_red.png") && shows(picture)) {
                ++count;
            }
            count += marks(*sub);
        }
        return count;
    };
    for (int64_t style : {1, 2, 3}) {
        EXPECT_EQ(marks(*showCell<GoodsCell04>(item, style)), 1) << "GoodsCell04 style " << style;
        EXPECT_EQ(marks(*showCell<GoodsCell06>(coming, style)), 1) << "GoodsCell06 style " << style;
        EXPECT_EQ(marks(*showCell<GoodsCellNotice03>(coming, style)), 1) << "GoodsCellNotice03 style " << style;
    }
}

// A countdown and a large sales count side by side on a narrow screen: the sales text starts
// after the time text and shrinks to show whole.
TEST_F(GoodsCellTemplatesTest, TheCountdownAndTheSalesCountNeverRunIntoEachOther) {
    auto item = goods();
    // At two days from the end the item has a countdown, and six digits make the sales text long,
    // so the two labels compete for the same line.
    item->saleCount = 123456;
    item->is_freeShip = true;
    auto check = [&](const char* name, const std::shared_ptr<GoodsCell>& cell) {
        auto time = cell->gTimeLabel();
        auto sales = cell->saleCntLabel();
        // Both labels must be showing first, or the overlap check could pass on a hidden one. A
        // failure here leaves only the lambda, so the remaining cells are still checked.
        ASSERT_TRUE(shows(time) && shows(sales)) << name;
        EXPECT_FALSE(time->frame().intersects(sales->frame())) << name << " style " << cell->cellMode();
        // A text that was cut short or wrapped would give a different list of lines, so this one
        // comparison covers both.
        EXPECT_EQ(sales->visibleLines(), std::vector<std::string>{"已售123456件"}) << name;
    };
    for (int64_t style : {1, 2, 3}) {
        check("GoodsCell03", showCell<GoodsCell03>(item, style));
        check("GoodsCell04", showCell<GoodsCell04>(item, style));
        check("GoodsCell08", showCell<GoodsCell08>(item, style));
        check("GoodsCell10", showCell<GoodsCell10>(item, style));
    }
    check("GoodsCellHot", showCell<GoodsCellHot>(item, 3));
}

TEST_F(GoodsCellTemplatesTest, TemplateFourShowsItsMarkOnlyForFreeShippingGoodsAlsoWhenReused) {
    auto free = goods();
    free->is_freeShip = true;
    free->hasPriceRate = false;
    free->marketPrice = 150;
    auto cell = showCell<GoodsCell04>(free, 1);
    EXPECT_TRUE(shows(cell->shipImage()));
    EXPECT_FALSE(shows(cell->priceView()->shipImage())) << "one mark, the cell's";
    // The block's shipX is moved over by the cell's textLeft and a gap of 10 to give the place of
    // the cell's own mark.
    EXPECT_DOUBLE_EQ(cell->shipImage()->frame().x(), cell->textLeft() + cell->priceView()->shipX() + 10);

    cell->setGoods(goods(), 1);
    EXPECT_FALSE(shows(cell->shipImage()));

    // In style 2 the mark is placed by another rule, 20 + 3 below the top of the price block, so
    // hiding it on reuse is tried again here.
    auto middle = showCell<GoodsCell04>(free, 2);
    EXPECT_TRUE(shows(middle->shipImage()));
    EXPECT_EQ(middle->shipImage()->frame().origin,
              (Point{middle->textLeft(), middle->priceView()->frame().y() + 20 + 3}));
    middle->setGoods(goods(), 2);
    EXPECT_FALSE(shows(middle->shipImage()));
}

// Every cell with a red price tag: a fill ends with the colour step, which keeps the end state.
TEST_F(GoodsCellTemplatesTest, EveryRedPriceTagTurnsPaleOnceTheSaleHasEndedAlsoInAReusedCell) {
    const Color pale = Color::fromRGB(255, 169, 171);
    const Color red = Color::fromRGB(228, 44, 49);
    auto ended = goods();
    ended->goods_endtime = static_cast<int64_t>(now() - 60);
    auto running = goods();
    // Tries both orders, running then ended and ended then running, each on a cell of its own, so
    // a colour kept from the first fill shows whichever way it went. The tag comes back beside the
    // cell because the cell is held here as a plain GoodsCell.
    auto check = [&](const char* name, auto show) {
        auto [cell, tag] = show(running);
        EXPECT_EQ(tag->backgroundColor(), red) << name << " running";
        // The second fill passes the cell's own mode, so the style stays as it was and the end
        // state is the only thing that changes.
        cell->setGoods(ended, cell->cellMode());
        EXPECT_EQ(tag->backgroundColor(), pale) << name << " filled ended after running";
        auto [reused, reusedTag] = show(ended);
        EXPECT_EQ(reusedTag->backgroundColor(), pale) << name << " ended";
        reused->setGoods(running, reused->cellMode());
        EXPECT_EQ(reusedTag->backgroundColor(), red) << name << " filled running after ended";
    };
    // The cell class appears in no argument and cannot be deduced, so the calls below name it
    // through operator(). The result is a function that makes a new cell for whatever item it is
    // given.
    auto labelCell = [&]<class Cell>(int64_t style) {
        return [this, style](const std::shared_ptr<GoodsModel>& item) {
            auto cell = showCell<Cell>(item, style);
            return std::pair<std::shared_ptr<GoodsCell>, std::shared_ptr<Label>>{cell, cell->priceLabel()};
        };
    };
    check("GoodsCell05", labelCell.template operator()<GoodsCell05>(1));
    check("GoodsCell07", labelCell.template operator()<GoodsCell07>(2));
    check("GoodsCell08", labelCell.template operator()<GoodsCell08>(1));
    check("GoodsCell10", labelCell.template operator()<GoodsCell10>(3));
    check("GoodsCellHot", labelCell.template operator()<GoodsCellHot>(3));
}

TEST_F(GoodsCellTemplatesTest, AtNightThePriceTagIsClearWhateverTheEndState) {
    auto ended = goods();
    ended->goods_endtime = static_cast<int64_t>(now() - 60);
    // Set before any cell is made, so the fill itself runs at night. The goods have ended, which
    // by day would turn the tag pale; a clear background shows that night comes before the end
    // state.
    kit::AppContext::current().settings().setBool("nightMode", true);
    for (const auto& tag :
         {showCell<GoodsCell08>(ended)->priceLabel(), showCell<GoodsCellHot>(ended, 3)->priceLabel()}) {
        EXPECT_EQ(tag->backgroundColor(), Color::clear());
        EXPECT_EQ(tag->textColor(), Color::fromRGB(248, 60, 65));
    }
}

// A long price in the tags of the channel rows, the hot list, the price blocks of the goods detail
// and of the shared list's shop goods, and of the default row after a change of style: what kit
// draws in the tag's own font fits the tag and shows whole.
TEST_F(GoodsCellTemplatesTest, ALongPriceFitsItsTagInEveryRow) {
    auto item = goods();
    item->price = 12345.67;
    item->marketPrice = 23456.78;
    auto plain = std::make_shared<GoodsModel>(*item);
    plain->hasPriceRate = false;
    // Three checks, as each can pass without the others: the label holds the full price, the price
    // measured in the label's current font is no wider than its frame, and the line drawn is the
    // whole text.
    auto expectFits = [](const std::shared_ptr<Label>& tag, const std::string& row) {
        EXPECT_EQ(tag->text(), "￥12345.67") << row;
        EXPECT_LE(TextLayout::measureLine(tag->text(), tag->font()).width, tag->frame().width()) << row;
        EXPECT_EQ(tag->visibleLines(), std::vector<std::string>{tag->text()}) << row;
    };
    for (int64_t style : {1, 2, 3}) {
        std::string in = " style " + std::to_string(style);
        expectFits(showCell<GoodsCell04>(plain, style)->priceView()->priceLabel(), "GoodsCell04" + in);
        expectFits(showCell<GoodsCell08>(plain, style)->priceLabel(), "GoodsCell08" + in);
        expectFits(showCell<GoodsCell10>(plain, style)->priceLabel(), "GoodsCell10" + in);
    }
    expectFits(showCell<GoodsCellHot>(plain, 3)->priceLabel(), "GoodsCellHot");
    // The two items differ only in hasPriceRate. These blocks have to show the single price with
    // the range on or off, while the rows above are tried only with it off.
    for (const auto& goodsItem : {item, plain}) {
        auto detail = GoodsPriceView::make({20, 0, 280, 50});
        detail->setGoods(goodsItem);
        detail->reset();
        expectFits(detail->priceLabel(), "goods detail");
        auto shopGoods = CollectGoodsPriceView::make({132, 0, 178, 50});
        shopGoods->setGoods(goodsItem);
        shopGoods->reset();
        expectFits(shopGoods->priceLabel(), "shared list");
    }

    // Filled small (regular price font), then the list turns big (bold): measured anew, and the
    // struck price moves along.
    auto row = showCell<GoodsCell03>(plain, 1);
    row->setGoods(plain, 1);
    row->resetWithMode(3, false);
    auto block = row->priceView();
    expectFits(block->priceLabel(), "GoodsCell03 small to big");
    ASSERT_TRUE(block->marketLabel());
    EXPECT_GE(block->marketLabel()->frame().x(), block->priceLabel()->frame().maxX());
}

TEST_F(GoodsCellTemplatesTest, AReusedCellShowsNoStaleMarketPriceOrTag) {
    auto first = goods();
    first->marketPrice = 199;
    first->hasPriceRate = false;
    first->tagArray = {tag("旧标签", 60)};
    auto bare = goods();
    bare->hasPriceRate = false;
    bare->tagArray = {};

    // The three cells share the window, so finding the old texts proves only that some cell shows
    // them. The checks after the refills are stronger: a leftover in any of the three would be
    // found.
    auto trial = showCell<GoodsCell05>(first);
    auto curve = showCell<GoodsCell03>(first);
    auto block = showCell<GoodsCell04>(first);
    EXPECT_TRUE(host.isShowing("旧标签"));
    EXPECT_TRUE(host.isShowing("￥199"));
    trial->setGoods(bare, 1);
    curve->setGoods(bare, 1);
    block->setGoods(bare, 1);
    EXPECT_FALSE(host.isShowing("旧标签"));
    EXPECT_FALSE(host.isShowing("￥199"));
    // The tag part must fold to no height, not merely lose its buttons.
    EXPECT_DOUBLE_EQ(curve->tagSetView()->frame().height(), 0);
}

// A footprints-like list whose rows take the goods items' own templates: cells of every template
// are reused as the list scrolls.
class MixedList : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    explicit MixedList(std::vector<std::shared_ptr<GoodsModel>> goods) : goods(std::move(goods)) {}
    // Both the size and the cell of a row are chosen through this one name, so a row cannot get
    // the height of one template and the cell of another.
    std::string classOf(int item) const {
        return GoodsRowClass::className(GoodsRowClass::List::Footprints, *goods[item], TagModel{}, 0);
    }
    int numberOfItems(CollectionView&, int) override { return int(goods.size()); }
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& view, const IndexPath& path) override {
        // The cast is unchecked: each class registered under these names must be a GoodsCell. The
        // view has to know every name classOf can return, so a new template number in the items
        // needs a registration too.
        auto cell = std::static_pointer_cast<GoodsCell>(view.dequeueReusableCell(classOf(path.item()), path));
        cell->setGoods(goods[path.item()], 1);
        return cell;
    }
    Size sizeForItem(CollectionView& view, const IndexPath& path) override {
        // Dereferenced below without a look, so classOf may only return names in the height table;
        // GoodsCellHot, for one, gives an empty template.
        auto cell = GoodsCellHeight::templateNamed(classOf(path.item()));
        return {view.bounds().width(),
                GoodsCellHeight::heightForRow(*cell, goods[path.item()].get(), 1, kit::AppContext::current().now())};
    }
    std::vector<std::shared_ptr<GoodsModel>> goods;
};

TEST_F(GoodsCellTemplatesTest, CellsReusedWhileScrollingShowOnlyTheirNewGoodsPricesAndTags) {
    const int64_t templates[] = {3, 4, 5, 8, 10};
    std::vector<std::shared_ptr<GoodsModel>> items;
    // Templates repeat every 5 items, missing prices every 3 and missing tags every 4. As 5 × 3 ×
    // 4 = 60, each template meets each mix of those two exactly once.
    for (int i = 0; i < 60; ++i) {
        auto item = goods();
        item->cellTemplate = templates[i % 5];
        item->hasPriceRate = i % 2 == 0;
        // Every third item has no market price and every fourth no tags, so stale ones would show.
        item->marketPrice = i % 3 == 0 ? 0 : 200 + i;
        // The index is part of the values, so one left over from another row is told apart: item 7
        // has the market price 207, the paper price 307 and the tag 标签7.
        item->paperPrice = i % 3 == 0 ? 0 : 300 + i;
        item->tagArray =
            i % 4 == 0 ? std::vector<std::shared_ptr<TagModel>>{} : std::vector{tag("标签" + std::to_string(i), 60)};
        items.push_back(item);
    }
    auto list = std::make_shared<MixedList>(items);
    auto view = ListStyleSet::collectionViewWithCellStyle(1, list, {0, 0, 320, 568});
    view->registerCellClass<GoodsCell03>("GoodsCell03");
    view->registerCellClass<GoodsCell04>("GoodsCell04");
    view->registerCellClass<GoodsCell05>("GoodsCell05");
    view->registerCellClass<GoodsCell08>("GoodsCell08");
    view->registerCellClass<GoodsCell10>("GoodsCell10");
    window->addSubview(view);
    view->layoutIfNeeded();

    std::set<const GoodsCell*> seen;
    // Fifteen stops, from 0 to 5600. A step of 400 is less than the 568 of the view, so
    // neighbouring stops overlap and no stretch between them is skipped. Sixty rows of about 150
    // make some 9000, so the last stop is still inside the list.
    for (double offset = 0; offset < 6000; offset += 400) {
        view->setContentOffset({0, offset});
        view->layoutIfNeeded();
        for (const auto& shown : view->visibleCells()) {
            auto cell = std::static_pointer_cast<GoodsCell>(shown);
            seen.insert(cell.get());
            const GoodsModel& item = *cell->goodsModel();
            std::vector<std::string> tagTexts;
            // Reading the buttons themselves and comparing the whole list catches a leftover tag,
            // a missing one and a wrong order alike.
            for (const auto& button : cell->tagSetView()->tagBtnArray()) {
                tagTexts.push_back(button->displayedText());
            }
            std::vector<std::string> expectedTags;
            for (const auto& itemTag : item.tagArray) {
                expectedTags.push_back(itemTag->tagName);
            }
            EXPECT_EQ(tagTexts, expectedTags);
            Rect button = cell->gRightBtn()->frame();
            EXPECT_TRUE(cell->bounds().contains(button.origin) && button.maxY() <= cell->bounds().height())
                << cell->className() << " keeps its overlay button inside";
            // The struck price is found by class: on the cell itself where prices are labels,
            // inside the price block for GoodsCell03 and GoodsCell04. A cell that fits no branch
            // leaves this null, which counts below as not shown.
            std::shared_ptr<MMStrikeThroughLabel> market;
            if (auto labelled = std::dynamic_pointer_cast<GoodsLabelPriceCell>(cell)) {
                market = labelled->marketLabel();
            } else if (auto curve = std::dynamic_pointer_cast<GoodsCell03>(cell)) {
                market = curve->priceView()->marketLabel();
            } else if (auto block = std::dynamic_pointer_cast<GoodsCell04>(cell)) {
                market = block->priceView()->marketLabel();
            }
            // Template 4 drops the market price beside a price range, and template 10 does not
            // show it. Item 1 is template 4 without a range, so its 201 shows; item 16 is template
            // 4 with one, so its 216 does not.
            bool marketShown =
                item.marketPrice > 0 && (item.cellTemplate != 4 || !item.hasPriceRate) && item.cellTemplate != 10;
            ASSERT_EQ(bool(market), marketShown) << cell->className() << " at " << item.marketPrice;
            if (market) {
                EXPECT_EQ(market->text(), "￥" + std::to_string(int(item.marketPrice)));
            }
            if (auto paper = std::dynamic_pointer_cast<GoodsCell10>(cell)) {
                EXPECT_EQ(paper->paperPriceLabel()->isHidden(), item.paperPrice == 0);
            }
        }
    }
    // Five classes need at least five cells. The stops pass roughly 40 rows, so a list that made a
    // new cell for each would go beyond 30.
    EXPECT_GT(seen.size(), 4u);
    EXPECT_LT(seen.size(), 30u) << "the list reuses its cells";
}

TEST_F(GoodsCellTemplatesTest, TheDefaultTemplateQuietsItsTagsAndMarksAWatchedItem) {
    auto item = goods();
    item->collection_status = 1;
    // Above 100, so the sales label is shown and its place beside the corner button can be
    // checked.
    item->saleCount = 3276;
    auto cell = showCell<GoodsCell03>(item, 1);
    auto button = cell->tagSetView()->tagBtnArray().front();
    EXPECT_EQ(button->titleLabel()->textColor(), Color::fromRGB(123, 123, 123));
    EXPECT_EQ(cell->dingImage()->image(kit::ui::ControlState::Normal), bundlePicture("show_ding.png"));
    Rect corner = cell->gRightBtn()->frame();
    EXPECT_EQ(corner.origin, (Point{320 - corner.width(), cell->bounds().height() - corner.height() - 2}));
    // The mark has the button's size and stands 13 to its left. The button itself touches the
    // right edge and stays 2 above the bottom.
    EXPECT_EQ(cell->dingImage()->frame(), (Rect{corner.x() - 13, corner.y(), corner.width(), corner.height()}));
    EXPECT_EQ(cell->saleCntLabel()->frame().maxX(), 320 - 40);
    EXPECT_EQ(cell->gTimeLabel()->textColor(), Color::fromRGB(123, 123, 123));

    // Filling the same cell with the item no longer watched has to clear the picture, or a reused
    // row would go on looking watched.
    item->collection_status = 0;
    cell->setGoods(item, 1);
    EXPECT_FALSE(cell->dingImage()->image(kit::ui::ControlState::Normal));
}

// One goods item of each template drawn 320 wide in the small style, against the reference
// pictures kept with the tests.
TEST_F(GoodsCellTemplatesTest, EachTemplateMatchesItsReferencePicture) {
    // The optional parts are switched on together: market and paper price, free shipping, sales
    // above 100 and a tag name. Each picture then holds whatever of these its template can show.
    auto item = goods();
    item->marketPrice = 169;
    item->paperPrice = 45;
    item->is_freeShip = true;
    item->saleCount = 1280;
    item->title = "加厚羊羔绒卫衣 男女同款 秋冬新款";
    item->tagModel = tag("新品", 30);
    // GoodsCell03 and GoodsCell04 are drawn with the price range, the others from this copy
    // without it.
    auto plain = std::make_shared<GoodsModel>(*item);
    plain->hasPriceRate = false;

    // The class name is also the file name of the picture, so a template added below needs a
    // reference of the same name.
    auto check = [&](const std::shared_ptr<GoodsCell>& cell, const std::string& name) {
        cell->setFrame({0, 0, 320, cell->frame().height()});
        auto picture = Renderer::snapshot(*cell);
        EXPECT_TRUE(testing_support::matchesReference(
            picture, testing_support::referencePath("tests/goods/reference/" + name + ".png", __FILE__), 0.01, 2.0))
            << name;
    };
    check(showCell<GoodsCell03>(item), "GoodsCell03");
    check(showCell<GoodsCell04>(item), "GoodsCell04");
    check(showCell<GoodsCell05>(plain), "GoodsCell05");
    check(showCell<GoodsCell08>(plain), "GoodsCell08");
    check(showCell<GoodsCell09>(plain), "GoodsCell09");
    check(showCell<GoodsCell10>(plain), "GoodsCell10");
}

} // namespace

} // namespace goods_cell_templates_test
