// The group-buy block and list: the home page's block with its "more" link, the rows' texts and
// their countdowns on the shared timer, the rows' heights and layout per screen, a tapped row
// opening its article page in group-buy mode, and a reference picture of the block.
#include "ArticleTesting.h"
#include "ReferencePicture.h"

#include "articles/DiscoverInfoVC.h"
#include "articles/GroupView.h"
#include "articles/GroupViewCell.h"
#include "articles/GroupViewController.h"

#include "store/ArticleModel.h"
#include "store/GroupModel.h"
#include "store/ShopModel.h"
#include "widgets/MMStrikeThroughLabel.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/services/AnalyticsClient.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/Screen.h"

#include <nlohmann/json.hpp>

namespace group_view_test {

namespace {

using namespace kit::ui;

std::shared_ptr<GroupModel> group(const std::string& id, const std::string& name) {
    // The prices come once as a number and once as a string, and the end time is a fixed moment,
    // not one counted from now(). Tests that check the time left use offer() with endingIn()
    // instead.
    kit::Value entry = {{"article_id", id},
                        {"goods_name", name},
                        {"goods_image", "http://pictures/" + id},
                        {"new_price1", 9.9},
                        {"new_price2", "39"},
                        {"tg_end_time", "1900000000"},
                        {"tg_user_count", 128},
                        {"shop", {{"shop_id", 7}, {"shop_name", "露米小店"}}}};
    return GroupModel::initWithDictionary(entry);
}

// An item with its prices, buyer count and end time as the server sends them.
std::shared_ptr<GroupModel> offer(const std::string& id, kit::Value groupPrice, kit::Value marketPrice,
                                  kit::Value endTime, kit::Value buyers = 12) {
    // The kit::Value parameters let a case pass a number, a string or null for the same field.
    // Unlike group(), the entry has no shop.
    kit::Value entry = {
        {"article_id", id},         {"goods_name", "凉席 " + id}, {"goods_image", "http://pictures/" + id},
        {"new_price1", groupPrice}, {"new_price2", marketPrice},  {"tg_end_time", endTime},
        {"tg_user_count", buyers}};
    return GroupModel::initWithDictionary(entry);
}

// Reads the application's clock, the one the rows count down against, so end times built from it
// stay in step when a test calls advance().
double now() {
    return kit::AppContext::current().now();
}

// Gives the end time as a string of whole seconds, the cast dropping any fraction: at a clock of
// 1000, endingIn(150) is "1150". A negative argument gives a moment already past.
std::string endingIn(double seconds) {
    return std::to_string(static_cast<int64_t>(now() + seconds));
}

class GroupViewTest : public article_testing::ArticleScreenTest {
protected:
    // A group view of `kind` below the bar of the screen on top, as its hosts make it.
    std::shared_ptr<GroupView> showGroupView(int64_t kind, GroupView::GroupArray groups, double height = 300) {
        // Kind 1 makes the home page's block with its link, kind 2 the list without it. The groups
        // come in by value, so a caller that passes a named array keeps its own pointers to the
        // same records. The layout at the end makes the rows available to cellForRow() and
        // isShowing().
        auto view = GroupView::initWithFrame({0, 0, 320, height});
        view->setControllerType(kind);
        view->setGroupArray(std::move(groups));
        appNav()->topViewController()->view()->addSubview(view);
        view->layoutIfNeeded();
        return view;
    }
    // Compares the kind as well as the name, so a record of another kind with the same name does
    // not count.
    static bool recorded(const std::string& event) {
        for (const auto& record : kit::AnalyticsClient::shared()->records()) {
            if (record.kind == kit::AnalyticsRecord::Kind::Event && record.name == event) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(GroupViewTest, TheHomeBlockLinksToTheGroupBuyListAndTheListHasNoLink) {
    auto block = showGroupView(1, {group("31", "夏季凉席")});
    ASSERT_TRUE(isShowing(GroupView::MoreLinkText));
    EXPECT_TRUE(isShowing("    夏季凉席"));
    // Checked before the tap, so that the event found afterwards must come from the tap.
    EXPECT_FALSE(recorded("moreGroup"));
    ASSERT_TRUE(tapText(GroupView::MoreLinkText));
    transition();
    auto list = std::dynamic_pointer_cast<GroupViewController>(appNav()->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "露米团");
    EXPECT_TRUE(recorded("moreGroup"));

    appNav()->popViewController(false);
    // The first block has to go before the second is shown, or its link would still be on the
    // screen and the check for no link would fail.
    block->removeFromSuperview();
    showGroupView(2, {group("31", "夏季凉席"), group("32", "防晒衣")});
    EXPECT_FALSE(isShowing(GroupView::MoreLinkText));
    EXPECT_TRUE(isShowing("    防晒衣"));
}

TEST_F(GroupViewTest, RowsShowPricesBuyersAndTimeLeft) {
    struct Case {
        kit::Value groupPrice, marketPrice, endTime;
        const char *price, *market, *timeLeft;
    };
    // Whole amounts show no decimals and others show two: 10 gives ￥10, "39.5" gives ￥39.50. The
    // time left shows days, hours and minutes from one day up, hours and minutes from one hour,
    // else minutes and seconds. So 26 hours and 3 minutes, 93780 seconds, is one day plus 7380
    // seconds: 1天02时03分. The first unit is not padded, the following ones have two digits. An end
    // exactly now, a null one and one that is not a number all count as ended.
    const Case cases[] = {
        {10, 29, endingIn(26 * 3600 + 3 * 60), "￥10", "市场价￥29", "仅剩 1天02时03分"},
        {9.9, "39.5", endingIn(59 * 60 + 5), "￥9.90", "市场价￥39.50", "仅剩 59分05秒"},
        {"128", 299.99, endingIn(5 * 3600 + 7 * 60), "￥128", "市场价￥299.99", "仅剩 5时07分"},
        {1, 2, endingIn(-60), "￥1", "市场价￥2", "团购已结束"},
        {1, 2, endingIn(0), "￥1", "市场价￥2", "团购已结束"},
        {1, 2, nullptr, "￥1", "市场价￥2", "团购已结束"},
        {1, 2, "明天", "￥1", "市场价￥2", "团购已结束"},
    };
    for (const auto& c : cases) {
        auto row = std::make_shared<GroupViewCell>();
        row->setGroupModel(offer("1", c.groupPrice, c.marketPrice, c.endTime, 56));
        EXPECT_EQ(row->groupPrice()->text(), c.price);
        EXPECT_EQ(row->marketPrice()->text(), c.market);
        EXPECT_TRUE(row->marketPrice()->strikeThroughEnabled());
        // The end time is printed on failure because several cases share the same prices and the
        // same ended text.
        EXPECT_EQ(row->timeLabel()->text(), c.timeLeft) << c.endTime.dump();
        EXPECT_EQ(row->groupCount()->text(), "已有56人参团");
        EXPECT_EQ(row->goodsName()->text(), "    凉席 1") << "room for the shop logo";
        EXPECT_EQ(row->groupLabel()->text(), "团购价:");
    }
}

// The price keeps the layout's 70 points: a price of more digits shrinks until it shows whole, one
// that fits keeps its size.
TEST_F(GroupViewTest, PricesOfThreeDigitsShowWholeInTheirPlace) {
    struct Case {
        kit::Value groupPrice, marketPrice;
        const char *price, *market;
        bool shrinks;
    };
    const Case cases[] = {
        {142.4, 299.5, "￥142.40", "市场价￥299.50", true},
        {197.3, 358, "￥197.30", "市场价￥358", true},
        {1288.5, 1999.9, "￥1288.50", "市场价￥1999.90", true},
        {9.9, 39, "￥9.90", "市场价￥39", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        // The row comes from a laid-out table, not a bare cell as in the test above, because the
        // visible lines depend on the width the label really gets.
        auto block = showGroupView(2, {offer("1", c.groupPrice, c.marketPrice, endingIn(3600))});
        auto row = std::dynamic_pointer_cast<GroupViewCell>(block->tableView()->cellForRow({0, 0}));
        ASSERT_TRUE(row);
        row->layoutIfNeeded();
        // One visible line equal to the full text rules out both a cut-off price and one wrapped
        // onto a second line.
        EXPECT_EQ(row->groupPrice()->visibleLines(), std::vector<std::string>{c.price});
        EXPECT_EQ(row->marketPrice()->visibleLines(), std::vector<std::string>{c.market});
        EXPECT_DOUBLE_EQ(row->groupPrice()->frame().width(), 70);
        // A fitting scale below 1 means that the text at its normal size is wider than 70 points.
        // The case's flag therefore tells whether the price had to shrink, while the check above
        // shows that the frame did not grow instead.
        EXPECT_EQ(row->groupPrice()->textLayout().fittingScale(70) < 1, c.shrinks);
        block->removeFromSuperview();
    }
}

TEST_F(GroupViewTest, EveryVisibleRowCountsDownOnTheSharedTimer) {
    // Seconds left over are dropped, not rounded: 3 hours and 90 seconds show as 3时01分. The three
    // rows start in the three formats, so that a tick is seen in each.
    auto list = showGroupView(2, {offer("1", 1, 2, endingIn(3 * 3600 + 90)), offer("2", 1, 2, endingIn(150)),
                                  offer("3", 1, 2, endingIn(2 * 86400))});
    auto rowText = [&](int row) {
        auto cell = std::dynamic_pointer_cast<GroupViewCell>(list->tableView()->cellForRow({0, row}));
        return cell ? cell->timeLabel()->text() : std::string("no row");
    };
    EXPECT_EQ(rowText(0), "仅剩 3时01分");
    EXPECT_EQ(rowText(1), "仅剩 2分30秒");
    EXPECT_EQ(rowText(2), "仅剩 2天00时00分");
    advance(60);
    EXPECT_EQ(rowText(0), "仅剩 3时00分");
    EXPECT_EQ(rowText(1), "仅剩 1分30秒");
    EXPECT_EQ(rowText(2), "仅剩 1天23时59分");
    // After 180 seconds in all, row 0 has 10890 - 180 = 10710 seconds left, which is 2时58分, and
    // row 1 has 150 - 180 = -30, so it reads as ended and not as a negative time.
    advance(60);
    advance(60);
    EXPECT_EQ(rowText(0), "仅剩 2时58分");
    EXPECT_EQ(rowText(1), "团购已结束");
}

TEST_F(GroupViewTest, RowsTakeTheNightColoursWhenShown) {
    auto night = [](bool on) {
        kit::AppContext::current().settings().setBool("nightMode", on);
    };
    // The colours are chosen in setGroupModel(), from the setting as it stands at that call. A row
    // already filled keeps its old colours until it is given a model again, which is how the
    // second half of the test gets the day colours.
    night(true);
    auto row = std::make_shared<GroupViewCell>();
    row->setGroupModel(offer("1", 1, 2, endingIn(60)));
    EXPECT_EQ(row->backgroundColor(), Color::fromRGB(43, 43, 43));
    EXPECT_EQ(row->goodsName()->textColor(), Color::fromRGB(128, 128, 128));
    EXPECT_DOUBLE_EQ(row->goodsImage()->alpha(), 0.7);
    night(false);
    EXPECT_EQ(row->backgroundColor(), Color::fromRGB(43, 43, 43)) << "the row does not watch the setting";
    row->setGroupModel(offer("2", 1, 2, endingIn(60)));
    EXPECT_EQ(row->backgroundColor(), Color::white());
    EXPECT_EQ(row->goodsName()->textColor(), Color::fromRGB(52, 52, 52));
    EXPECT_EQ(row->marketPrice()->textColor(), Color::fromRGB(153, 153, 153));
    EXPECT_EQ(row->groupPrice()->textColor(), Color::fromRGB(248, 60, 65));
    EXPECT_DOUBLE_EQ(row->goodsImage()->alpha(), 1);
}

TEST_F(GroupViewTest, AnEmptyBlockStillShowsItsLink) {
    auto block = showGroupView(1, {});
    // No rows and still a link: the link is not one of the table's rows and does not depend on
    // there being offers.
    EXPECT_EQ(block->tableView()->numberOfRows(0), 0);
    EXPECT_TRUE(isShowing(GroupView::MoreLinkText));
}

TEST_F(GroupViewTest, ATappedRowOpensItsArticleInGroupBuyMode) {
    // Kept in a variable so that the opened page's record can be compared with it. The comparison
    // is of pointers, so a page holding an equal copy would fail.
    auto records = GroupView::GroupArray{group("31", "夏季凉席"), group("32", "防晒衣")};
    showGroupView(2, records);
    ASSERT_TRUE(tapText("    防晒衣"));
    transition();
    auto page = std::dynamic_pointer_cast<DiscoverInfoVC>(appNav()->topViewController());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isGroup());
    EXPECT_EQ(page->groupModel(), records[1]) << "the page shares this very record";
    EXPECT_EQ(page->articleChannel(), 1);
    ASSERT_TRUE(page->artModel());
    EXPECT_EQ(page->artModel()->article_id, "32");
    EXPECT_EQ(page->artModel()->article_url, serverBase() + "/index.php/AppWeb/FxArticle/articleDetail");
    // An ASSERT, because the next lines index element 0. The channel id 33 is the same one the
    // list screen sends when it asks for its offers.
    ASSERT_EQ(page->artModel()->channel_list.size(), 1u);
    EXPECT_EQ(page->artModel()->channel_list[0]["channel_id"], "33");
    EXPECT_EQ(page->artModel()->channel_list[0]["channel_name"], "团购活动");
    EXPECT_EQ(page->title(), "") << "the page takes its title from its web page";
}

TEST_F(GroupViewTest, TheBlockMatchesItsReferencePicture) {
    auto block = showGroupView(1, {group("31", "夏季凉席 竹席三件套")}, 170);
    // Draws the block's own view, not the window, so the surrounding screen stays out of the
    // picture.
    auto picture = Renderer::snapshot(*block);
    EXPECT_TRUE(testing_support::matchesReference(
        picture, testing_support::referencePath("tests/articles/reference/GroupView.png", __FILE__), 0.01, 2.0));
}

headless::HostOptions onScreen(Size screen) {
    headless::HostOptions options;
    options.screenSize = screen;
    return options;
}

// The list's group view as wide as the screen, with one row.
std::shared_ptr<GroupView> groupList(double width, const std::string& name) {
    // The tests below have no fixture and no navigation stack. The view is therefore not added to
    // any screen, and a test that reads frames has to ask for the layout itself.
    auto view = GroupView::initWithFrame({0, 0, width, 400});
    view->setControllerType(2);
    view->setGroupArray({group("1", name)});
    return view;
}

TEST(GroupViewRowHeightTest, RowsAreAsHighAsTheScreenAsks) {
    struct Case {
        Size screen;
        double height;
    };
    // Application frames 548, 647 and 716 high (the status bar takes 20).
    const Case cases[] = {{{320, 568}, 130}, {{320, 588}, 130}, {{375, 667}, 160}, {{414, 736}, 1930.0 / 13}};
    for (const auto& c : cases) {
        // The screen size is fixed when a host is made, so each case gets its own. It must be
        // launched before the view is built, since the row height is taken from the running
        // screen.
        headless::Host host([] { return std::make_shared<article_testing::NoWindow>(); }, onScreen(c.screen));
        ASSERT_TRUE(host.launch());
        auto view = groupList(c.screen.width, "凉席");
        EXPECT_DOUBLE_EQ(view->tableView()->rectForRow({0, 0}).height(), c.height) << c.screen.height;
    }
}

TEST(GroupViewRowLayoutTest, RowsAreLaidOutForEachScreenWidth) {
    struct Case {
        Size screen;
        double side, gap, rowHeight;
    };
    const Case cases[] = {
        {{320, 568}, 110, 6, 130}, {{375, 667}, 140, 12, 160}, {{414, 736}, 1800.0 / 13, 12, 1930.0 / 13}};
    for (const auto& c : cases) {
        headless::Host host([] { return std::make_shared<article_testing::NoWindow>(); }, onScreen(c.screen));
        ASSERT_TRUE(host.launch());
        auto view = groupList(c.screen.width, "夏季凉席 竹席三件套 冰丝软席可折叠水洗款 双人床");
        // Two layouts are needed: the table's, which makes the row, and the row's own, which
        // places its labels.
        view->layoutIfNeeded();
        auto row = std::dynamic_pointer_cast<GroupViewCell>(view->tableView()->cellForRow({0, 0}));
        ASSERT_TRUE(row);
        row->layoutIfNeeded();
        double w = c.screen.width;
        // Margin, picture, margin: 10 + 110 + 10 = 130 on the 320-point screen. The texts all
        // start from this edge.
        double left = 10 + c.side + 10;
        SCOPED_TRACE(w);
        // The picture is centred in the row's height. That leaves 10 points above it on the two
        // smaller screens and (1930 - 1800) / 13 / 2 = 5 on the largest.
        EXPECT_EQ(row->goodsImage()->frame(), Rect(10, (c.rowHeight - c.side) / 2, c.side, c.side));
        EXPECT_EQ(row->shopImage()->frame(), Rect(left, 10, 14, 14));
        EXPECT_EQ(row->shopImage()->superview().get(), row.get()) << "the logo sits on the row, not its content";
        Rect name = row->goodsName()->frame();
        EXPECT_EQ(name.origin, (Point{left, 7.5}));
        EXPECT_DOUBLE_EQ(name.width(), w - (10 + c.side) - 30);
        EXPECT_GT(name.height(), 20) << "the long name takes two lines";
        EXPECT_LE(name.height(), 40);
        // The lines below hang from the real bottom of the name, so a one-line name moves them up.
        // With the full 40 points on a 320-point screen the name ends at 47.5, the price starts at
        // 53.5, the market price at 79.5 and the last line at 105.5, ending at 125.5 inside the
        // row's 130.
        double priceY = name.maxY() + c.gap;
        EXPECT_EQ(row->groupLabel()->frame(), Rect(left, priceY, 50, 20));
        EXPECT_EQ(row->groupPrice()->frame(), Rect(left + 50, priceY, 70, 20));
        EXPECT_EQ(row->shipImage()->frame(), Rect(left + 121, priceY + 3, 30, 15));
        EXPECT_EQ(row->marketPrice()->frame(), Rect(left, priceY + 20 + c.gap, 100, 20));
        double lastY = priceY + 40 + 2 * c.gap;
        EXPECT_EQ(row->timeLabel()->frame(), Rect(left, lastY, 165, 20));
        // Placed from the right edge, ending 15 points before it, unlike the labels that start at
        // `left`.
        EXPECT_EQ(row->groupCount()->frame(), Rect(w - 115, lastY, 100, 20));
        EXPECT_EQ(row->line()->frame(), Rect(0, c.rowHeight - 0.5, row->bounds().width(), 0.5));
    }
}

} // namespace

} // namespace group_view_test
