/*
 * Runs a table view against a small in-memory data source and checks cell reuse, section layout,
 * updates, selection, swipe to delete and scrolling to a row. The tests change the data source
 * first and then tell the table, either with reloadData() or with insert and delete calls whose
 * row counts the table compares with the data source. With no other height given a row is 44
 * points high, and the expected positions are built on that. Offsets, taps and swipes then decide
 * which rows have cells, and those cells are read back by index path.
 */
#include "WindowTest.h"

#include "kit/ui/TableView.h"

#include <algorithm>
#include <string>
#include <vector>

namespace table_view_test {

using testing_support::WindowTest;

using namespace kit::ui;

namespace {

// Goes up and down with the constructor and destructor of CountedCell, so it is the number of
// cells in memory at that moment. It runs on from test to test: a cell that outlived its table
// would be counted in the next one.
int g_liveCells = 0;

struct CountedCell : TableViewCell {
    CountedCell() : TableViewCell(TableViewCellStyle::Subtitle, "row") { ++g_liveCells; }
    ~CountedCell() override { --g_liveCells; }
    std::string className() const override { return "CountedCell"; }
};

// Data source and delegate in one. It starts with one empty section, and keeps what was selected
// and committed for the tests to read.
struct Rows : TableViewDataSource, TableViewDelegate {
    std::vector<std::vector<std::string>> sections{{}};
    std::vector<IndexPath> selected;
    std::vector<IndexPath> committed;
    std::vector<double> headerHeights, footerHeights;
    bool editable = false;

    int numberOfSections(TableView&) override { return int(sections.size()); }
    int numberOfRows(TableView&, int section) override { return int(sections[section].size()); }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& p) override {
        // No class is registered for "row", so an empty answer is normal when no cell is free, and
        // one is made here. The text is set in both cases, since a reused cell still belongs to
        // another row's content.
        auto cell = table.dequeueReusableCell("row");
        if (!cell) {
            cell = std::make_shared<CountedCell>();
        }
        cell->textLabel()->setText(sections[p.section][p.row]);
        return cell;
    }
    bool canEditRow(TableView&, const IndexPath&) override { return editable; }
    void commitEditing(TableView& table, TableViewCellEditingStyle, const IndexPath& p) override {
        committed.push_back(p);
        // The row leaves the data before the table is told, because the table checks its new count
        // against the data source during deleteRows().
        sections[p.section].erase(sections[p.section].begin() + p.row);
        table.deleteRows({p}, TableViewRowAnimation::Fade);
    }
    // A section without an entry answers -1. Such a header takes up no room: ten thousand rows
    // with no heights given make exactly 440000 points.
    double heightForHeader(TableView&, int s) override { return s < int(headerHeights.size()) ? headerHeights[s] : -1; }
    double heightForFooter(TableView&, int s) override { return s < int(footerHeights.size()) ? footerHeights[s] : -1; }
    std::shared_ptr<View> viewForHeader(TableView&, int) override { return std::make_shared<View>(); }
    void didSelectRow(TableView&, const IndexPath& p) override { selected.push_back(p); }
};

class TableViewTest : public WindowTest {
protected:
    TableViewTest() : table(std::make_shared<TableView>(Rect{0, 0, 320, 568})) {
        table->setDataSource(rows);
        table->setDelegate(rows);
        window->addSubview(table);
    }
    // The section must already exist in rows->sections; only section 0 does at the start. Header
    // and footer heights are left as they are.
    void fill(int count, int section = 0) {
        rows->sections[section].clear();
        for (int i = 0; i < count; ++i) {
            rows->sections[section].push_back("row " + std::to_string(i));
        }
        table->reloadData();
    }
    // Reads the texts from the cells themselves and not from the data source, so a cell with
    // another row's text shows up. The order is that of the visible index paths.
    std::vector<std::string> shownTexts() {
        std::vector<std::string> texts;
        for (auto& p : table->indexPathsForVisibleRows()) {
            texts.push_back(table->cellForRow(p)->textLabel()->text());
        }
        return texts;
    }
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<TableView> table;
};

TEST_F(TableViewTest, TenThousandRowsKeepOneScreenfulOfCellsAliveEndToEnd) {
    fill(10000);
    EXPECT_DOUBLE_EQ(table->contentSize().height, 440000);
    // 568 / 44 is 12 in whole numbers, so 13 rows fill the view when the first one is aligned with
    // the top. Between two rows a fourteenth comes partly into sight, which is why the limits
    // below allow screenful + 1.
    const int screenful = int(568 / 44) + 1;
    int peak = 0;
    auto token = table->observe("contentOffset", [&](ScrollView&) { peak = std::max(peak, g_liveCells); });
    // A finger then big jumps, through to the end and back.
    drag({160, 500}, {160, 100}, 20);
    // The steps of 300 last reach 439200, short of the maximum of 440000 - 568 = 439432, so the
    // end is set separately afterwards.
    for (double y = 0; y <= table->maximumContentOffset().y; y += 300) {
        table->setContentOffset({0, y});
    }
    table->setContentOffset(table->maximumContentOffset());
    EXPECT_LE(peak, screenful + 1);
    EXPECT_LE(int(table->liveCellCount()), screenful + 1);

    auto texts = shownTexts();
    EXPECT_EQ(texts.back(), "row 9999");
    // Reused cells come back with the row's own text and no leftover selection.
    table->selectRow(table->indexPathsForVisibleRows().front(), false);
    table->setContentOffset({0, 0});
    EXPECT_EQ(shownTexts().front(), "row 0");
    for (auto& cell : table->visibleCells()) {
        EXPECT_FALSE(cell->isSelected());
    }
}

TEST_F(TableViewTest, HeadersFootersAndContentSizeFollowTheDelegatesHeights) {
    rows->sections = {{"a", "b"}, {"c"}};
    rows->headerHeights = {30, 40};
    rows->footerHeights = {5, 0};
    auto top = std::make_shared<View>(Rect{0, 0, 320, 100});
    table->setTableHeaderView(top);
    table->reloadData();

    // From the top: table header 0 to 100, section header to 130, rows "a" to 174 and "b" to 218,
    // footer to 223, second header to 263, row "c" to 307. The last footer has no height.
    EXPECT_EQ(table->rectForHeader(0), (Rect{0, 100, 320, 30}));
    EXPECT_EQ(table->rectForRow({0, 1}), (Rect{0, 174, 320, 44}));
    EXPECT_EQ(table->rectForFooter(0), (Rect{0, 218, 320, 5}));
    EXPECT_EQ(table->rectForHeader(1), (Rect{0, 223, 320, 40}));
    EXPECT_DOUBLE_EQ(table->contentSize().height, 223 + 40 + 44);
    EXPECT_EQ(table->headerView(1)->frame(), (Rect{0, 223, 320, 40}));

    // Setting the table header again after its height changed moves the rows.
    top->setFrame({0, 0, 320, 50});
    table->setTableHeaderView(top);
    EXPECT_EQ(table->rectForHeader(0).y(), 50);
    EXPECT_DOUBLE_EQ(table->contentSize().height, 173 + 40 + 44);
}

TEST_F(TableViewTest, PlainHeadersStayAtTheTopWhileTheirSectionScrollsUnder) {
    fill(30);
    rows->headerHeights = {22};
    // fill() already reloaded the table, but before the header height was there.
    table->reloadData();
    table->setContentOffset({0, 200});
    // The frame is in content coordinates, so a y equal to the offset means the top edge of what
    // shows. Its own place would be 0.
    EXPECT_DOUBLE_EQ(table->headerView(0)->frame().y(), 200);
}

TEST_F(TableViewTest, UpdatesMoveTheRowsThatStayAndReportAMismatch) {
    fill(5);
    auto cellOfRow3 = table->cellForRow({0, 3});
    rows->sections[0].erase(rows->sections[0].begin() + 1);
    rows->sections[0].insert(rows->sections[0].begin(), "new");
    table->beginUpdates();
    // The deleted index counts in the old rows and the inserted one in the new rows. "row 1"
    // leaves and "new" comes first, so "row 3" goes down one and up one and stays at index 3 with
    // the same cell.
    table->deleteRows({{0, 1}}, TableViewRowAnimation::Fade);
    table->insertRows({{0, 0}}, TableViewRowAnimation::Left);
    table->endUpdates();
    EXPECT_TRUE(table->lastUpdateError().empty());
    EXPECT_EQ(table->cellForRow({0, 3}), cellOfRow3); // row 3 stays row 3 (one out, one in above)
    advance(0.5);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"new", "row 0", "row 2", "row 3", "row 4"}));

    // Sections too.
    rows->sections.push_back({"x"});
    table->insertSections({1}, TableViewRowAnimation::None);
    EXPECT_EQ(table->numberOfSections(), 2);

    // The data source lost two rows but the table was told of one: reported, and the table shows
    // what the data source has.
    rows->sections[0].resize(3);
    table->deleteRows({{0, 4}}, TableViewRowAnimation::None);
    EXPECT_NE(table->lastUpdateError().find("number of rows in section 0"), std::string::npos);
    EXPECT_EQ(table->numberOfRows(0), 3);
    // Row 7 is not among the three that are left, and the data source has not changed this time;
    // an error is reported here too.
    table->deleteRows({{0, 7}}, TableViewRowAnimation::None);
    EXPECT_FALSE(table->lastUpdateError().empty());
}

TEST_F(TableViewTest, TappingARowSelectsItAndADragDoesNot) {
    fill(20);
    table->layoutIfNeeded();
    // y is 98, within row 2, which spans 88 to 132.
    tap({100, 44 * 2 + 10});
    ASSERT_EQ(rows->selected.size(), 1u);
    EXPECT_EQ(rows->selected[0], (IndexPath{0, 2}));
    EXPECT_TRUE(table->cellForRow({0, 2})->isSelected());
    table->deselectRow({0, 2}, true);
    EXPECT_FALSE(table->cellForRow({0, 2})->isSelected());

    // The touch lands on a row before it turns into a scroll, so the test also looks for a
    // highlight left behind.
    drag({100, 300}, {100, 100});
    EXPECT_EQ(rows->selected.size(), 1u);
    for (auto& cell : table->visibleCells()) {
        EXPECT_FALSE(cell->isHighlighted());
    }
}

TEST_F(TableViewTest, SwipingARowLeftShowsDeleteAndTappingItCommits) {
    fill(5);
    table->layoutIfNeeded();
    // y 66 is the middle of row 1, which spans 44 to 88.
    drag({250, 66}, {100, 66});
    EXPECT_FALSE(table->rowShowingDeleteConfirmation()); // rows cannot be edited

    rows->editable = true;
    drag({250, 66}, {100, 66});
    ASSERT_EQ(table->rowShowingDeleteConfirmation(), (IndexPath{0, 1}));
    auto button = table->cellForRow({0, 1})->deleteConfirmationButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->displayedText(), "Delete");
    // tap() takes window points, so the button's bounds are converted out of the cell first;
    // nullptr stands for the window.
    Rect f = button->convertRectTo(button->bounds(), nullptr);
    tap({f.midX(), f.midY()});
    EXPECT_EQ(rows->committed, (std::vector<IndexPath>{{0, 1}}));
    advance(0.5);
    EXPECT_EQ(table->numberOfRows(0), 4);
    EXPECT_EQ(shownTexts()[1], "row 2");
}

TEST_F(TableViewTest, ScrollToRowPlacesItAtTheAskedPosition) {
    fill(100);
    table->scrollToRow({0, 50}, TableViewScrollPosition::Top, false);
    // Row 50 spans 2200 to 2244. At the bottom position its lower edge meets the lower edge of the
    // view, giving 2244 - 568 = 1676.
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 2200);
    table->scrollToRow({0, 50}, TableViewScrollPosition::Bottom, false);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 2244 - 568);
    // Row 99 starts at 4356, but the offset cannot pass 4400 - 568 = 3832, so the last row ends up
    // below the top.
    table->scrollToRow({0, 99}, TableViewScrollPosition::Top, false);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, table->maximumContentOffset().y);
}

// A table of rows of varied heights in a table narrower than the cells are made: every cell the
// data source dequeues, fresh from the registered class or reused, is at its row's place when the
// data source gets it, its content view with it.
TEST_F(TableViewTest, EveryCellHandedOutIsAtItsRowsPlaceBeforeTheDataSourceFillsIt) {
    struct Fill {
        IndexPath path;
        bool reused;
        Rect frame;
        Rect wanted;
        Size content;
    };
    // A count of 0 in reused marks a cell fresh from the registered maker.
    struct Counted : TableViewCell {
        Counted() : TableViewCell(TableViewCellStyle::Default, "counted") {}
        int reused = 0;
        void prepareForReuse() override {
            TableViewCell::prepareForReuse();
            ++reused;
        }
    };
    struct Varied : TableViewDataSource, TableViewDelegate {
        std::vector<Fill> fills;
        int numberOfSections(TableView&) override { return 6; }
        int numberOfRows(TableView&, int) override { return 20; }
        // Heights go 30, 55, 80, 105, 130 and repeat, shifted by one in each section. The 20 rows
        // of a section therefore make 1600 points, and a cell is seldom reused for a row of its
        // old height.
        double heightForRow(TableView&, const IndexPath& p) override { return 30 + 25 * ((p.row + p.section) % 5); }
        double heightForHeader(TableView&, int) override { return 22; }
        std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& p) override {
            auto cell = std::static_pointer_cast<Counted>(table.dequeueReusableCell("counted"));
            // Notes the frame at the moment the cell is handed over, before it is returned; the
            // table placing it later cannot hide a wrong one. No check for null is needed because
            // the class is registered.
            fills.push_back(
                {p, cell->reused > 0, cell->frame(), table.rectForRow(p), cell->contentView()->bounds().size});
            return cell;
        }
    };
    auto varied = std::make_shared<Varied>();
    auto narrow = std::make_shared<TableView>(Rect{0, 0, 300, 568});
    narrow->registerCellClass("counted", [] { return std::make_shared<Counted>(); });
    narrow->setDataSource(varied);
    narrow->setDelegate(varied);
    window->addSubview(narrow);
    narrow->layoutIfNeeded();
    double end = narrow->maximumContentOffset().y;
    ASSERT_GT(end, 3 * 568);
    // Steps of 97 down and 131 up stop at many different places within the rows, and the two
    // directions bring new rows in at the bottom and then at the top.
    for (double y = 0; y < end; y += 97) {
        narrow->setContentOffset({0, y});
        narrow->layoutIfNeeded();
    }
    for (double y = end; y > 0; y -= 131) {
        narrow->setContentOffset({0, y});
        narrow->layoutIfNeeded();
    }
    int fresh = 0, reused = 0;
    for (const Fill& fill : varied->fills) {
        (fill.reused ? reused : fresh) += 1;
        EXPECT_EQ(fill.frame, fill.wanted)
            << fill.path.section << "/" << fill.path.row << (fill.reused ? " reused" : " fresh");
        EXPECT_EQ(fill.content, fill.wanted.size) << fill.path.section << "/" << fill.path.row;
    }
    // Without both kinds among the records, the checks above would have covered only half of the
    // promise.
    EXPECT_GT(fresh, 0);
    EXPECT_GT(reused, 0);
}

} // namespace

} // namespace table_view_test
