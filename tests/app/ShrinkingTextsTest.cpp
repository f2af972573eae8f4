// The texts that shrink to fit, each in its own view as the screens build it on a 320-point screen,
// with the longest text it shows: each reads whole (no ellipsis, every character inside its box)
// at a font no smaller than its floor, kit's own or the one its maker sets.
#include "net/state/ServerAppFixture.h"

#include "goods/GoodsListHost.h"

#include "app/StatisGoodsCountView.h"
#include "articles/AttentionShopGoodCell.h"
#include "feeds/siftnew/SubBox.h"
#include "goods/GoodsCell03.h"
#include "goods/GoodsRemindCell.h"
#include "goods/GoodsTemplateLayout.h"
#include "goods/ListStyleSet.h"
#include "goods/LocalDetailVCDelegate.h"
#include "goods/LocalDetailViewController.h"
#include "goods/NavUniPush.h"
#include "home/TagTouchView.h"
#include "net/state/MMUserInfoManager.h"
#include "store/FootprintsModel.h"
#include "store/GoodsModel.h"
#include "store/ShopModel.h"
#include "store/TagModel.h"
#include "watch/reminders/AlertTableViewCell.h"
#include "watch/reminders/AlertViewController.h"
#include "watch/reminders/DetailTimeSet.h"
#include "watch/reminders/MMLocalNotificationManager.h"
#include "watch/reminders/RemindTimeSet.h"
#include "watch/stare/STCurveTableViewCell.h"
#include "watch/stare/StareGoodsModel.h"
#include "watch/stare/StareViewController.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/TopScrollView.h"

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace shrinking_texts_test {

namespace {

using kit::ui::Label;
using kit::ui::Rect;

// Walks a table of labels, each built by a fixture helper that sets up the view with its longest
// text and returns the label in question. The helpers add a view to the top screen, push a whole
// screen, or cover the window. For each label the loop checks that it is visible and allowed to
// shrink, then expectWhole checks its text, line, width and font scale. Sale times are offsets
// from the host's clock, so the countdowns do not depend on the date. The order of rows matters,
// since what the helpers leave behind lasts through the test.
constexpr double Day = 86400;
// The longest countdown a sale a year away shows: "365天23时59分".
constexpr double YearAway = 365 * Day + 23 * 3600 + 59 * 60 + 30;

// Fills the delegate argument that opening goods detail takes. It drops the goods handed to it,
// because only the labels count here.
class Opener : public GoodsLinkDelegate, public LocalDetailVCDelegate {
public:
    void goodsChanged(const std::shared_ptr<GoodsModel>&) override {}
};

class ShrinkingTextsTest : public net_tests::ServerAppFixture {
protected:
    double now() const { return host().clock().now(); }
    std::shared_ptr<kit::ui::View> screenView() const { return appNav()->topViewController()->view(); }
    // `startsIn` and `endsIn` are seconds from now, and a negative start means the sale is already
    // running: -3600 began an hour ago.
    std::shared_ptr<GoodsModel> goods(int64_t id, double startsIn, double endsIn) const {
        auto item = goods_testing::makeGoods(id, "韩版宽松加厚羊羔绒连帽卫衣", now());
        item->price = 12999;
        item->publish_time = int64_t(now() + startsIn);
        item->goods_endtime = int64_t(now() + endsIn);
        item->shopModel = ShopModel::initShop();
        item->shopModel->shopName = "小鹿家";
        return item;
    }

    // A goods cell of the list style, as wide as the style's column, filled as a list fills it.
    template <class Cell>
    std::shared_ptr<Cell> showCell(const std::shared_ptr<GoodsModel>& item, int64_t style, double width) {
        auto cell = std::make_shared<Cell>();
        // The height comes from the cell class for the same goods and style, so the cell is laid
        // out at the size it asks for and not at one chosen by the test.
        cell->setFrame({0, 64, width, Cell::heightForRowWithGoods(*item, style)});
        screenView()->addSubview(cell);
        cell->setGoods(item, style);
        // Layout is forced here because the callers read label widths straight away, without
        // waiting for a frame to be drawn.
        cell->layoutIfNeeded();
        return cell;
    }
    // The reminder list's cell for a sale a year away, its strip showing the reminder as set or not.
    std::shared_ptr<RemindTimeSet> reminderStrip(bool reminded) {
        // Ids run 101, 102, 103 in the order of the rows, so the strip without a reminder (102)
        // does not share its goods with the strip before it, whose reminder was registered.
        auto item = goods(++m_stripGoods, YearAway, YearAway + Day);
        if (reminded) {
            // Registered before the cell is filled, so the reminder already exists when the strip
            // is given its goods. EXPECT is used because gtest's ASSERT macros only work in
            // functions returning void; the helpers report trouble this way or by returning null.
            EXPECT_TRUE(MMLocalNotificationManager::addNotifiOfGoods(item));
        }
        return showCell<GoodsRemindCell>(item, ListStyleSet::Small, 320)->timeSet();
    }
    std::shared_ptr<Label> detailStripTime() {
        auto strip = DetailTimeSet::initWithFrame({0, 64, 320, DetailTimeSet::Height});
        screenView()->addSubview(strip);
        // The sale has not started, so the time shown runs to its start. YearAway carries 30 spare
        // seconds: the clock can move on by less than that and the text still reads 59 minutes.
        strip->setGoods(goods(13, YearAway, YearAway + Day));
        return strip->lbTime();
    }
    std::shared_ptr<Label> reminderListTime() {
        auto item = goods(14, YearAway, YearAway + Day);
        EXPECT_TRUE(MMLocalNotificationManager::addNotifiOfGoods(item));
        auto list = std::make_shared<AlertViewController>();
        appNav()->pushViewController(list, false);
        list->view()->layoutIfNeeded();
        // Rows exist only after the layout above; the cast gives null if none was built, which the
        // loop's assertion reports. Reminders for goods 101 and 103 were registered by earlier
        // rows with the same offset, so whichever goods comes first, the countdown is as long.
        auto row = std::dynamic_pointer_cast<AlertTableViewCell>(list->tableView()->cellForRow({0, 0}));
        return row ? row->gTimeLabel() : nullptr;
    }
    std::shared_ptr<Label> goodsDetailCountdown() {
        // Here the sale is running and ends a year away, so the long countdown is the one to its
        // end.
        NavUniPush::sharedUniPush()->goodsListSelectGoods(goods(15, -3600, YearAway), opener, "A0461", "首页_热门_3");
        transition();
        auto detail = std::dynamic_pointer_cast<LocalDetailViewController>(appNav()->topViewController());
        return detail ? detail->countdownLabel() : nullptr;
    }
    std::shared_ptr<Label> attentionRowTime() {
        auto row = std::make_shared<AttentionShopGoodCell>();
        auto item = goods(16, -3600, YearAway);
        row->setGoods(item);
        row->setFrame({0, 64, 320, AttentionShopGoodCell::heightForRowWithGoods(item.get(), 1)});
        screenView()->addSubview(row);
        row->layoutIfNeeded();
        return row->timeLabel();
    }
    // A two-column goods cell selling a million.
    std::shared_ptr<Label> goodsCellSales() {
        auto item = goods(17, -3600, YearAway);
        item->saleCount = 1234567;
        // Two columns of 159.5 points take 319 of the screen's 320, so this is the width left to a
        // cell in a two-column list.
        return showCell<GoodsCell03>(item, ListStyleSet::Middle, 159.5)->saleCntLabel();
    }
    std::shared_ptr<Label> curveTodayPrice() {
        auto goods = std::make_shared<StareGoodsModel>();
        // The later point is today's: the label has to read 12999.00 and not 11999.50.
        goods->curvePointArray = {{11999.5, true}, {12999, true}};
        auto row =
            STCurveTableViewCell::initWithStyle(kit::ui::TableViewCellStyle::Default, STCurveTableViewCell::Identifier);
        row->setFrame({0, 64, 320, STCurveTableViewCell::heightForGoods(*goods)});
        screenView()->addSubview(row);
        row->setStareGoods(goods);
        kit::ui::Renderer::snapshot(*row);
        return row->curveView()->todayPriceLabel();
    }
    // The watch list's figures for 1286 goods, 386 of them cheaper.
    std::shared_ptr<Label> watchFigures() {
        MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "7"}, {"user_sign", "u-sign-7"}, {"isActived", true}});
        // Set before the screen is pushed, so that its first request already gets this answer. The
        // figures come from `number` and not from counting `data`, which holds a single item:
        // down_price_count 386 over total_count 1286 gives "386/1286件".
        setApiReply("Goods/getUserAttentionGoods",
                    R"({"errno": 0, "number": {"total_count": 1286, "down_price_count": 386, "up_price_count": 512},
                        "data": [{"goodsInfo": {"goods_id": "1", "goods_name": "保温杯", "price": "20"}}]})");
        auto screen = std::make_shared<StareViewController>();
        appNav()->pushViewController(screen, false);
        screen->view()->layoutIfNeeded();
        // The text is looked up only once loading has ended; before that the figures of the reply
        // could not be on the screen.
        EXPECT_TRUE(waitUntil([&] { return !screen->isLoadingList(); }));
        return std::dynamic_pointer_cast<Label>(host().findText("386/1286件"));
    }
    std::shared_ptr<StatisGoodsCountView> statisticsPanel() {
        auto panel = StatisGoodsCountView::initWithFrame(host().window()->bounds());
        // The panel hangs on the window and not on a screen, so popping to the root does not take
        // it away. A row after it would find its label covered.
        host().window()->addSubview(panel);
        panel->getStatisGoods();
        EXPECT_TRUE(waitUntil([&] { return !host().isVisible(*panel->loadingView()); }));
        return panel;
    }
    std::shared_ptr<Label> tabCount() {
        auto strip = TopScrollView::initWithFrame({0, 64, 320, TopScrollView::StripHeight});
        screenView()->addSubview(strip);
        std::vector<std::shared_ptr<TagModel>> tags;
        for (const char* name : {"推荐", "女装", "数码家电", "美食"}) {
            auto tag = TagModel::initTag();
            tag->tagName = name;
            // A count of 1000 is past what the badge spells out, so the longest text it shows is
            // "99+".
            tag->effectCnt = 1000;
            tags.push_back(tag);
        }
        // The tags go in before the buttons are built, and the selection follows once the buttons
        // exist. The label read at the end is the third one, of the tag "数码家电".
        strip->setTagsArray(std::move(tags));
        strip->initWithNameButtons();
        strip->resetWithNewSelID(2, false);
        return strip->saleCntLabelArray()[2];
    }
    std::shared_ptr<Label> channelTile() {
        auto tag = TagModel::initTag();
        tag->tag_id = 1201;
        tag->tagName = "户外运动装备";
        // The frame is taken from the grid and not written as numbers, so the label is tested at
        // the width the grid really gives a tile.
        auto tile = TagTouchView::initWithFrame(TagTouchView::Grid::current().mine(4));
        screenView()->addSubview(tile);
        tile->setTagModel(tag);
        return tile->label();
    }
    std::shared_ptr<Label> footprintChannel() {
        auto footprint = FootprintsModel::initFootprintsModel();
        footprint->fpCat = FootprintsModel::KindChannel;
        footprint->fpName = "母婴用品专区";
        // No frame is set on the box here, so its label is tested at the size the box gives
        // itself.
        auto box = std::make_shared<SubBox>();
        box->setFpModel(footprint);
        screenView()->addSubview(box);
        return box->lbTitle();
    }

    std::shared_ptr<Opener> opener = std::make_shared<Opener>();

private:
    int64_t m_stripGoods = 100;
};

// The label shows `text` on one line, whole and inside its box, its smallest font (of `size`
// points) shrunk no further than `floor`.
void expectWhole(const std::shared_ptr<Label>& label, const std::string& text, double size, double floor) {
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), text);
    // Exactly one line equal to the full text: a wrapped text would give two lines, and a cut one
    // would end in an ellipsis.
    EXPECT_EQ(label->visibleLines(), std::vector<std::string>{text});
    double width = label->bounds().width();
    // The 0.01 point absorbs rounding in the text measurement.
    EXPECT_LE(label->textLayout().sizeThatFits(label->bounds().size).width, width + 0.01) << "inside its box";
    // The scale is multiplied by the font size to compare in points: a scale of 0.8 on 12 points
    // gives 9.6, which must not lie under `floor`. The 1e-9 lets a text that shrinks exactly to
    // its floor pass.
    EXPECT_GE(size * label->textLayout().fittingScale(width), floor - 1e-9);
}

} // namespace

TEST_F(ShrinkingTextsTest, EveryShrinkingTextReadsWholeAt320PointsWide) {
    struct Row {
        const char* name;
        std::function<std::shared_ptr<Label>()> label;
        std::string text; // what it shows, or a part of a countdown or an hour (`part`)
        double size;      // the text's smallest font
        // Rows of fixed text leave this out. Rows that set `part` must spell it out, because the
        // values are given by position and `part` comes after it.
        double floor = kit::ui::ShrinkFloor;
        bool part = false;
    };
    // ShrinkLimit is a share of the font size and not a size in points, so it is multiplied by the
    // sales label's 11 points to be comparable with the other floors.
    const double cellFloor = goods_layout::ShrinkLimit * 11;
    const std::vector<Row> rows{
        {"reminder strip: the cancel button", [&] { return reminderStrip(true)->btnSet()->titleLabel(); },
         RemindTimeSet::CancelButton, 12},
        {"reminder strip: the remind button", [&] { return reminderStrip(false)->btnSet()->titleLabel(); },
         RemindTimeSet::RemindButton, 12},
        {"reminder strip: the countdown", [&] { return reminderStrip(true)->lbTime(); }, "天", 12, kit::ui::ShrinkFloor,
         true},
        {"reminder detail strip: the countdown", [&] { return detailStripTime(); }, "天", 15, kit::ui::ShrinkFloor,
         true},
        {"my reminders: the countdown", [&] { return reminderListTime(); }, "天", 13, kit::ui::ShrinkFloor, true},
        {"goods detail: the countdown", [&] { return goodsDetailCountdown(); }, "天", 14, kit::ui::ShrinkFloor, true},
        {"a shop's goods row: the countdown", [&] { return attentionRowTime(); }, "天", 13, kit::ui::ShrinkFloor, true},
        {"goods cell: the sales count, at the cells' own floor", [&] { return goodsCellSales(); }, "已售1234567件", 11,
         cellFloor},
        {"price curve: today's price", [&] { return curveTodayPrice(); }, "12999.00", 12},
        {"watch list figures: cheaper of all", [&] { return watchFigures(); }, "386/1286件", 12},
        {"tab strip: the count badge", [&] { return tabCount(); }, "99+", 11},
        {"channel editor: a tile", [&] { return channelTile(); }, "户外运动装备", 13},
        {"filter head: a channel footprint", [&] { return footprintChannel(); }, "母婴用品专区", 11},
        // Last: the panel covers the window.
        {"goods statistics: the hour", [&] { return statisticsPanel()->hourLabel(); }, ":", 21, kit::ui::ShrinkFloor,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Built here and not while the table is filled, so each view is made just before it is
        // checked and later ones are added above those already there.
        std::shared_ptr<Label> label = row.label();
        ASSERT_TRUE(label);
        EXPECT_TRUE(host().isVisible(*label));
        EXPECT_TRUE(label->adjustsFontSizeToFitWidth());
        if (row.part) {
            EXPECT_NE(label->text().find(row.text), std::string::npos) << label->text();
        }
        // A countdown is compared with its own text, so for those rows the text check says
        // nothing; the single line, the width and the floor are what is tested.
        expectWhole(label, row.part ? label->text() : row.text, row.size, row.floor);
        // Removes pushed screens only. Views added straight to the root screen stay until the test
        // ends.
        appNav()->popToRootViewController(false);
    }
    // Works although the statistics panel now covers the window, because it reads the label's
    // setting and not its visibility. It catches a cell whose text happens to fit while its own
    // limit was replaced.
    EXPECT_EQ(goodsCellSales()->minimumScaleFactor(), goods_layout::ShrinkLimit) << "the cells keep their floor";
}

} // namespace shrinking_texts_test
