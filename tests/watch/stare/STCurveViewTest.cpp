// The price curve as it is drawn: the grid's range and the prices written beside its lines, the
// day labels, today's price tag, which segments are grey, and a reference picture of a curve row.
#include "ReferencePicture.h"
#include "WindowTest.h"

#include "watch/stare/STCurveTableViewCell.h"
#include "watch/stare/STCurveView.h"
#include "watch/stare/StareGoodsModel.h"

#include "kit/ui/Renderer.h"

namespace st_curve_view_test {

namespace {

using kit::ui::Color;

StarePoint day(double value, bool effective = true) {
    return {value, effective};
}

class STCurveViewTest : public testing_support::WindowTest {
protected:
    // A curve row 320 wide showing `points`, drawn once.
    kit::ui::ImagePtr drawRow(std::vector<StarePoint> points, std::vector<std::string> lines = {},
                              std::string note = {}) {
        if (!row) {
            row = STCurveTableViewCell::initWithStyle(kit::ui::TableViewCellStyle::Default,
                                                      STCurveTableViewCell::Identifier);
            window->addSubview(row);
        }
        auto goods = std::make_shared<StareGoodsModel>();
        goods->curvePointArray = std::move(points);
        goods->curveWordArray = std::move(lines);
        goods->stareText = std::move(note);
        row->setFrame({0, 0, 320, STCurveTableViewCell::heightForGoods(*goods)});
        row->setStareGoods(goods);
        return kit::ui::Renderer::snapshot(*row);
    }
    const STCurveView& curve() const { return *row->curveView(); }
    // The drawn colour at a point of the curve view.
    Color colourAt(const kit::ui::ImagePtr& picture, kit::ui::Point point) const {
        kit::ui::Point inRow = row->curveView()->convertPointTo(point, row.get());
        return picture->pixel(int(inRow.x * 2), int(inRow.y * 2));
    }

    std::shared_ptr<STCurveTableViewCell> row;
};

TEST_F(STCurveViewTest, TheGridSpansThePricesWithAMarginAndWritesItsLines) {
    struct Case {
        std::vector<StarePoint> points;
        double minimum;
        double maximum;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {{day(10), day(12), day(11)}, 9, 13, {"9.00", "10.33", "11.67", "13.00"}},
        {{day(100), day(200)}, 90, 210, {"90", "130", "170", "210"}},
        {{day(20), day(32)}, 18, 34, {"18", "23", "29", "34"}},
        {{}, 0, 0, {"0.00", "0.00", "0.00", "0.00"}},
        {{day(5)}, 4, 6, {"4.00", "4.67", "5.33", "6.00"}},
    };
    for (const auto& c : cases) {
        drawRow(c.points);
        EXPECT_DOUBLE_EQ(curve().minVerticalValue(), c.minimum) << c.labels[0];
        EXPECT_DOUBLE_EQ(curve().maxVerticalValue(), c.maximum) << c.labels[0];
        EXPECT_EQ(curve().gridTexts(), c.labels);
    }
}

TEST_F(STCurveViewTest, EverySecondDayIsLabelledFromTodayBack) {
    drawRow({day(1), day(2), day(3), day(4), day(5), day(6), day(7)});
    EXPECT_EQ(curve().dayTexts(), (std::vector<std::string>{"今天", "2天前", "4天前", "6天前"}));
    drawRow({});
    EXPECT_TRUE(curve().dayTexts().empty());
}

TEST_F(STCurveViewTest, TodaysPriceIsTaggedOnlyWhenThereIsOne) {
    drawRow({day(10), day(12), day(11)});
    EXPECT_EQ(curve().todayPriceLabel()->text(), "11.00");
    EXPECT_FALSE(curve().todayPriceLabel()->isHidden());
    EXPECT_DOUBLE_EQ(curve().todayPriceLabel()->frame().x(), 300 - STCurveView::PriceBoxWidth + 6);

    drawRow({day(8)});
    EXPECT_EQ(curve().todayPriceLabel()->text(), "8.00");
    EXPECT_EQ(curve().dayTexts(), std::vector<std::string>{"今天"});

    drawRow({day(10), day(0)});
    EXPECT_TRUE(curve().todayPriceLabel()->isHidden()) << "a row reused for a goods item without today's price";
}

TEST_F(STCurveViewTest, ASegmentIsGreyWhenItsEarlierDayWasNotMeasured) {
    // Days 10 (filled in), 12 and 11 at x 50, 152.5 and 255 of the 300-point curve; the grid runs
    // from 9 to 13 between y 85 and y 15.
    auto picture = drawRow({day(10, false), day(12), day(11, false)});
    auto near = [](const Color& drawn, const Color& expected) {
        return testing_support::channelDifference(drawn, expected) < 24;
    };
    EXPECT_TRUE(near(colourAt(picture, {203.75, 41.25}), STCurveView::curveColour())) << "earlier day measured";
    EXPECT_TRUE(near(colourAt(picture, {101.25, 50}), STCurveView::greyColour())) << "earlier day filled in";

    // A day without a price: the grid runs from 10 to 13 (the day after it sets the minimum), so
    // a segment from today (11, y 61.67) down to it would pass (247.68, 80).
    picture = drawRow({day(12), day(0), day(11)});
    EXPECT_DOUBLE_EQ(curve().minVerticalValue(), 10);
    EXPECT_TRUE(near(colourAt(picture, {247.68, 80}), Color::fromRGB(229, 212, 195)))
        << "no segment from a later day down to a day without a price";
}

TEST_F(STCurveViewTest, ACurveRowMatchesItsReferencePicture) {
    auto picture = drawRow({day(79), day(79, false), day(59, false), day(72), day(69.5), day(65), day(59)},
                           {"最近7天降价2次", "比同类商品便宜12%"}, "小助手已经帮你盯了12天");
    EXPECT_TRUE(testing_support::matchesReference(
        picture, testing_support::referencePath("tests/watch/stare/reference/STCurveTableViewCell.png", __FILE__), 0.01,
        2.0));
}

} // namespace

} // namespace st_curve_view_test
