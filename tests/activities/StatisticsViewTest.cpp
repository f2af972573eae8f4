// The statistics panel of the seller's detail: the eight rows of title, own figure and champion,
// a short list of figures, and rows that take the look of the row they are reused for.
#include "activities/SellerScreenTest.h"

#include "ActivityModel.h"
#include "StatisticsCell.h"
#include "StatisticsView.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

namespace statistics_view_test {

namespace {

// Shows a StatisticsView on an empty screen and reads its rows through the table, as the left,
// centre and right texts of a StatisticsCell. The list of figures is matched to the rows by index,
// with its first entry belonging to the head row. The last test drives a single cell without a
// table, because reuse comes down to calling setIndex again.
class StatisticsViewTest : public activity_tests::SellerScreenTest {
protected:
    std::shared_ptr<StatisticsView> showPanel(std::vector<std::string> values) {
        auto screen = std::make_shared<kit::ui::ViewController>();
        push(screen);
        auto panel = std::make_shared<StatisticsView>(kit::ui::Rect{10, 0, 300, 400});
        panel->setDataSource(std::move(values));
        screen->view()->addSubview(panel);
        // The rows must be laid out before cellForRow can find them.
        host().settle();
        return panel;
    }
    // The texts of a row's labels, left to right.
    static std::vector<std::string> rowTexts(kit::ui::TableView& table, int row) {
        // A row without a cell gives an empty list. The short-list test indexes the result
        // directly, so it needs its rows to be there.
        auto cell = std::dynamic_pointer_cast<StatisticsCell>(table.cellForRow({0, row}));
        if (!cell) {
            return {};
        }
        return {cell->leftString(), cell->centerString(), cell->rightLabel()->text()};
    }
};

TEST_F(StatisticsViewTest, AFreshActivityShowsPlaceholdersBesideTheHeadRow) {
    auto panel = showPanel(ActivityModel::initWithTongJi()->tj_array);
    EXPECT_TRUE(isShowing("今日【红包】活动相关数据统计"));
    kit::ui::TableView& table = *panel->tableView();
    EXPECT_EQ(rowTexts(table, 0), (std::vector<std::string>{"活动统计", "我的", "   冠军"}));
    const char* titles[] = {"加粉排名",     "活动时长", "用户复制微信号", "用户成功确认",
                            "响应平均时长", "分享活动", "用户浏览次数"};
    // Row 0 is the head, so a row's title sits one place earlier in the array: row 1 reads
    // titles[0] and row 7 reads titles[6].
    for (int row = 1; row < StatisticsView::RowCount; ++row) {
        EXPECT_EQ(rowTexts(table, row), (std::vector<std::string>{titles[row - 1], "_", "      _"})) << row;
    }
}

TEST_F(StatisticsViewTest, AShortListLeavesTheMissingFiguresEmpty) {
    // Entry 0 is the head row's text and entry 1 belongs to row 1. Rows 2 to 7 have no entry and
    // must show an empty figure.
    auto panel = showPanel({"我的", "3"});
    EXPECT_EQ(rowTexts(*panel->tableView(), 1)[1], "3");
    EXPECT_EQ(rowTexts(*panel->tableView(), 2)[1], "");
    EXPECT_EQ(rowTexts(*panel->tableView(), 7)[1], "");
}

TEST_F(StatisticsViewTest, AReusedRowTakesTheLookOfItsNewRow) {
    StatisticsCell cell(kit::ui::TableViewCellStyle::Subtitle, "reuse");
    cell.setIndex(0);
    EXPECT_TRUE(cell.championImage()->superview());
    EXPECT_EQ(cell.rightLabel()->text(), "   冠军");
    cell.setIndex(3);
    // The champion picture is taken out of the cell for other rows and put back for row 0, so its
    // superview tells which look the cell has.
    EXPECT_FALSE(cell.championImage()->superview());
    EXPECT_EQ(cell.rightLabel()->text(), "      _");
    EXPECT_EQ(cell.rightLabel()->backgroundColor(), kit::ui::Color::white());
    // Going back to the head row checks the other direction, since a cell may be reused either
    // way.
    cell.setIndex(0);
    EXPECT_TRUE(cell.championImage()->superview());
    EXPECT_EQ(cell.rightLabel()->backgroundColor(), kit::ui::Color::fromRGB(251, 251, 251));
}

} // namespace

} // namespace statistics_view_test
