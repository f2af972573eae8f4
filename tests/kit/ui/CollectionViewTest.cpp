/*
 * Shows collection views of 320 by 568 points in a test window and checks where layouts place
 * items, and how views are reused, selected and filled. Two objects serve as both data source and
 * delegate: Items takes its sizes from a list, while Sections computes them and records the state
 * of each view it hands out. Classes are registered and the data source is set before the view is
 * laid out. Tests then scroll by setting the content offset and compare the views with the places
 * their layout names.
 */
#include "WindowTest.h"

#include "kit/ui/CollectionView.h"
#include "kit/ui/Label.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace collection_view_test {

using testing_support::WindowTest;

using namespace kit::ui;

namespace {

// A cell that remembers how large it was while being filled, so a test can tell a size given in
// time from one corrected later.
struct GoodsCell : CollectionViewCell {
    std::shared_ptr<Label> title = std::make_shared<Label>();
    // Kept in the bottom-right corner when the cell's size changes.
    std::shared_ptr<View> corner = std::make_shared<View>(Rect{0, 0, 10, 10});
    // Zero means the cell is fresh; each trip through prepareForReuse adds one.
    int reused = 0;
    // The size the cell had while the data source filled it, and its content view.
    Size filledAt;
    Size contentAt;
    GoodsCell() {
        contentView()->addSubview(title);
        // Flexible left and top margins keep the distances to the right and bottom edges, so the
        // view moves with that corner when the cell is resized.
        corner->setAutoresizingMask(Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleTopMargin);
        contentView()->addSubview(corner);
    }
    void prepareForReuse() override {
        CollectionViewCell::prepareForReuse();
        ++reused;
        // Clearing the title keeps an old text from passing for a newly set one.
        title->setText("");
    }
};

struct Items : CollectionViewDataSource, CollectionViewDelegate {
    std::vector<Size> sizes;
    // Tests that leave this negative get no header: the flow test expects its first row right at
    // the section inset.
    double header = -1;
    std::vector<IndexPath> selected;
    int numberOfItems(CollectionView&, int) override { return int(sizes.size()); }
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& view, const IndexPath& p) override {
        // The cast is unchecked, so "goods" must be registered with GoodsCell before any cell is
        // asked for.
        auto cell = std::static_pointer_cast<GoodsCell>(view.dequeueReusableCell("goods", p));
        cell->title->setText("item " + std::to_string(p.item()));
        cell->filledAt = cell->bounds().size;
        cell->contentAt = cell->contentView()->bounds().size;
        // Placed from the size of this moment; a cell filled at a stale size would put the corner
        // in the wrong spot.
        cell->corner->setFrame({cell->filledAt.width - 10, cell->filledAt.height - 10, 10, 10});
        return cell;
    }
    std::shared_ptr<CollectionReusableView> viewForSupplementary(CollectionView& view, const std::string& kind,
                                                                 const IndexPath& p) override {
        return view.dequeueReusableSupplementaryView(kind, "head", p);
    }
    Size sizeForItem(CollectionView&, const IndexPath& p) override { return sizes[p.item()]; }
    double heightForHeader(CollectionView&, int) override { return header; }
    Size referenceSizeForHeader(CollectionView&, int) override { return {320, header}; }
    void didSelectItem(CollectionView&, const IndexPath& p) override { selected.push_back(p); }
};

// What a data source sees of each view it is handed: the place the layout gives it.
struct Slip : CollectionReusableView {
    int reused = 0;
    void prepareForReuse() override { ++reused; }
};

// Holds copies rather than the view itself, because a reused view changes its frame later and the
// state at filling would be lost.
struct Fill {
    std::string kind;
    IndexPath path;
    bool reused = false;
    Rect frame;
    // The layout's place for it as the data source fills it.
    Rect wanted;
    // A cell's content view.
    Size content;
};

// Sections of goods of varied heights under a header and over a footer, in any layout.
struct Sections : CollectionViewDataSource, CollectionViewDelegate {
    // Twelve sections of seven make 84 items, enough to scroll through several screens and bring
    // reuse about.
    int sections = 12;
    int items = 7;
    std::vector<Fill> fills;
    int numberOfSections(CollectionView&) override { return sections; }
    int numberOfItems(CollectionView&, int) override { return items; }
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& view, const IndexPath& p) override {
        auto cell = std::static_pointer_cast<GoodsCell>(view.dequeueReusableCell("goods", p));
        const auto* place = view.collectionViewLayout()->attributesForItem(p);
        // Recorded before the view is returned, so nothing the collection view does afterwards can
        // mend a wrong frame. When the layout has no place for the item, wanted stays empty and
        // the test fails on that.
        fills.push_back({CollectionElementKind::Cell, p, cell->reused > 0, cell->frame(), place ? place->frame : Rect{},
                         cell->contentView()->bounds().size});
        return cell;
    }
    std::shared_ptr<CollectionReusableView> viewForSupplementary(CollectionView& view, const std::string& kind,
                                                                 const IndexPath& p) override {
        auto slip = std::static_pointer_cast<Slip>(view.dequeueReusableSupplementaryView(kind, "slip", p));
        const auto* place = view.collectionViewLayout()->attributesForSupplementary(kind, p.section);
        fills.push_back({kind, p, slip->reused > 0, slip->frame(), place ? place->frame : Rect{}, {}});
        return slip;
    }
    Size sizeForItem(CollectionView&, const IndexPath& p) override {
        // Heights run through 60, 95, 130 and 165, shifted by one in each section: item 3 of
        // section 2 gives 5 % 4 = 1, so 95. Neighbours differ, so a reused cell often has to
        // change its height.
        return {100, 60 + 35.0 * ((p.item() + p.section) % 4)};
    }
    // Headers and footers are offered both as sizes and as heights from the same helpers, so the
    // sections measure the same whichever of the two a layout asks for.
    Size referenceSizeForHeader(CollectionView&, int s) override { return {320, headerHeight(s)}; }
    Size referenceSizeForFooter(CollectionView&, int s) override { return {320, footerHeight(s)}; }
    double heightForHeader(CollectionView&, int s) override { return headerHeight(s); }
    double heightForFooter(CollectionView&, int s) override { return footerHeight(s); }
    static double headerHeight(int s) { return s % 2 ? 40 : 28; }
    // Sections 0, 3, 6 and 9 have footers of 21 and the others 50. With the alternating headers,
    // section 3 has 40 and 21 where section 4 has 28 and 50.
    static double footerHeight(int s) { return s % 3 ? 50 : 21; }
};

class CollectionViewTest : public WindowTest {
protected:
    // Sizes and header of items must be set before this call, because it lays the view out at once
    // so that cells can be looked up right after it.
    void show(std::shared_ptr<CollectionViewLayout> layout) {
        view = std::make_shared<CollectionView>(Rect{0, 0, 320, 568}, std::move(layout));
        view->registerCellClass<GoodsCell>("goods");
        view->registerSupplementaryClass<CollectionReusableView>(CollectionElementKind::SectionHeader, "head");
        view->setDataSource(items);
        view->setDelegate(items);
        window->addSubview(view);
        view->layoutIfNeeded();
    }
    // Asks the layout and not the view, so it also works for items off screen. The item must
    // exist, as the result is dereferenced unchecked.
    Rect frameOf(int item) { return view->collectionViewLayout()->attributesForItem({0, item})->frame; }
    std::shared_ptr<Items> items = std::make_shared<Items>();
    std::shared_ptr<CollectionView> view;
};

TEST_F(CollectionViewTest, WaterfallPlacesEachItemInTheShortestColumnAndSwitchesColumns) {
    items->sizes = {{100, 200}, {100, 100}, {100, 100}, {100, 50}, {100, 100}};
    items->header = 40;
    auto waterfall = std::make_shared<CollectionViewWaterfallLayout>();
    show(waterfall);
    // Columns 152.5 wide (5-point gaps): heights scale with the width.
    EXPECT_EQ(waterfall->columns()[0], (std::vector<int>{0, 1, 1, 0, 1}));
    // (320 - 3 * 5) / 2 gives 152.5, and a 100 by 200 item scales to 305. Column 0 then ends at
    // 350 and column 1 at 197.5, so item 2 goes to column 1 and brings it to 355. Item 3 goes back
    // to column 0.
    EXPECT_EQ(frameOf(0), (Rect{5, 45, 152.5, 305}));
    EXPECT_EQ(frameOf(1), (Rect{162.5, 45, 152.5, 152.5}));
    EXPECT_DOUBLE_EQ(frameOf(2).y(), 45 + 152.5 + 5);
    EXPECT_DOUBLE_EQ(frameOf(3).y(), 45 + 305 + 5); // column 0 (350) is now shorter than column 1 (355)
    EXPECT_TRUE(view->supplementaryView(CollectionElementKind::SectionHeader, 0));

    auto single = std::make_shared<CollectionViewWaterfallLayout>();
    single->columnCount = 1;
    view->setCollectionViewLayout(single, false);
    // One column is 320 - 2 * 5 = 310 wide, so item 0 grows to 620 and ends at 665; item 1 starts
    // at 670, past the 568 points of the screen.
    EXPECT_EQ(frameOf(1), (Rect{5, 45 + 620 + 5, 310, 310}));
    ASSERT_TRUE(view->cellForItem({0, 0}));
    EXPECT_EQ(view->cellForItem({0, 0})->frame(), (Rect{5, 45, 310, 620}));
    EXPECT_FALSE(view->cellForItem({0, 1})); // below the screen now

    view->setCollectionViewLayout(waterfall, true);
    // The animated change needs time to run before the cell's frame can be compared with its final
    // place.
    advance(0.5);
    ASSERT_TRUE(view->cellForItem({0, 1}));
    EXPECT_EQ(view->cellForItem({0, 1})->frame(), (Rect{162.5, 45, 152.5, 152.5}));
}

TEST_F(CollectionViewTest, FlowLayoutWrapsRowsAndReusesRegisteredCells) {
    items->sizes.assign(200, {100, 100});
    auto flow = std::make_shared<CollectionViewFlowLayout>();
    flow->sectionInset = {10, 5, 10, 5};
    flow->minimumInteritemSpacing = 5;
    flow->minimumLineSpacing = 10;
    show(flow);
    // Three cells and two gaps take 310 points, just what the insets leave of 320. The third cell
    // starts at 5 + 2 * 105 = 215, and the next row at 10 + 100 + 10 = 120.
    EXPECT_EQ(frameOf(2), (Rect{215, 10, 100, 100}));
    EXPECT_EQ(frameOf(3), (Rect{5, 120, 100, 100}));
    // 200 items make 67 rows of 110 each; the last has no spacing below it, and the top and bottom
    // insets add 20, which gives 7380.
    EXPECT_DOUBLE_EQ(view->contentSize().height, 67 * 110 - 10 + 20);

    for (double y = 0; y < view->maximumContentOffset().y; y += 400) {
        view->setContentOffset({0, y});
    }
    // Eight rows of three are more than the screen shows. The bound fails if cells pile up while
    // scrolling through the 200 items.
    EXPECT_LE(view->liveCellCount(), 3u * 8);
    auto cell = std::static_pointer_cast<GoodsCell>(view->visibleCells().front());
    EXPECT_GT(cell->reused, 0);
    // Goes from the cell back to its item, so a reused cell that kept an old title or an old path
    // is caught.
    auto path = view->indexPathForCell(*cell);
    ASSERT_TRUE(path);
    EXPECT_EQ(cell->title->text(), "item " + std::to_string(path->item()));
}

TEST_F(CollectionViewTest, TappingAnItemSelectsIt) {
    items->sizes.assign(6, {150, 150});
    show(std::make_shared<CollectionViewFlowLayout>());
    // Two cells of 150 fit in a row, so this point lies in the second cell of the second row, item
    // 3.
    tap({200, 200});
    ASSERT_EQ(items->selected.size(), 1u);
    EXPECT_EQ(items->selected[0], (IndexPath{0, 3}));
    EXPECT_TRUE(view->cellForItem({0, 3})->isSelected());
    // Selecting another item must drop the first selection, both in the cell and in the list of
    // paths.
    tap({50, 50});
    EXPECT_FALSE(view->cellForItem({0, 3})->isSelected());
    EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 0}}));
}

} // namespace

TEST_F(CollectionViewTest, CellsAreFilledAtTheSizeTheLayoutGivesThem) {
    items->sizes = std::vector<Size>(30, Size{100, 100});
    items->sizes[1] = {100, 50};
    auto single = std::make_shared<CollectionViewWaterfallLayout>();
    single->columnCount = 1;
    show(single);
    auto first = std::static_pointer_cast<GoodsCell>(view->cellForItem({0, 1}));
    ASSERT_TRUE(first);
    // Item 1 is half as tall as wide: 310 wide gives 155, and the corner view sits at 300, 145.
    EXPECT_EQ(first->filledAt, (Size{310, 155}));
    EXPECT_EQ(first->contentAt, first->filledAt);
    EXPECT_EQ(first->corner->frame(), (Rect{300, 145, 10, 10})) << "placed while filling, kept once shown";

    // Scrolled away and reused for a row of another height: filled at the new size.
    view->setContentOffset({0, 3000});
    view->layoutIfNeeded();
    // Around this offset the rows are all 310 tall, so one expectation fits every visible cell,
    // whatever row it served before.
    for (const auto& cell : view->visibleCells()) {
        auto goods = std::static_pointer_cast<GoodsCell>(cell);
        EXPECT_EQ(goods->filledAt, (Size{310, 310}));
        EXPECT_EQ(goods->corner->frame(), (Rect{300, 300, 10, 10}));
    }
}

// As the phone hands them out: every cell, header and footer, fresh or reused, is at the place the
// layout gives it when the data source gets it, in the flow and the waterfall layouts (one or two
// columns) and after a change of layout.
TEST_F(CollectionViewTest, EveryViewHandedOutIsAtItsPlaceBeforeTheDataSourceFillsIt) {
    auto sections = std::make_shared<Sections>();
    view = std::make_shared<CollectionView>(Rect{0, 0, 320, 568}, std::make_shared<CollectionViewFlowLayout>());
    view->registerCellClass<GoodsCell>("goods");
    for (const auto& kind : {CollectionElementKind::SectionHeader, CollectionElementKind::SectionFooter}) {
        view->registerSupplementaryClass<Slip>(kind, "slip");
    }
    view->setDataSource(sections);
    view->setDelegate(sections);
    window->addSubview(view);

    auto flow = std::make_shared<CollectionViewFlowLayout>();
    flow->sectionInset = {10, 5, 10, 5};
    flow->minimumInteritemSpacing = 5;
    auto twoColumns = std::make_shared<CollectionViewWaterfallLayout>();
    auto oneColumn = std::make_shared<CollectionViewWaterfallLayout>();
    oneColumn->columnCount = 1;
    const std::vector<std::pair<std::string, std::shared_ptr<CollectionViewLayout>>> layouts{
        {"flow", flow}, {"waterfall, two columns", twoColumns}, {"waterfall, one column", oneColumn}};
    for (const auto& [name, layout] : layouts) {
        SCOPED_TRACE(name);
        // Cleared for each layout, so that the counts and frames below belong to this layout
        // alone.
        sections->fills.clear();
        // The new layout places the views that show again; those that come in are handed out.
        view->setContentOffset({0, 0});
        view->setCollectionViewLayout(layout, false);
        view->layoutIfNeeded();
        // A person reads the whole list down and back up.
        double end = view->maximumContentOffset().y;
        // More than three screens of scrolling make sure that views leave the screen and come back
        // as reused ones.
        ASSERT_GT(end, 3 * 568);
        for (double y = 0; y < end; y += 97) {
            view->setContentOffset({0, y});
            view->layoutIfNeeded();
        }
        // Going up starts at the very end and takes other steps than going down, so rows come into
        // view at different offsets.
        for (double y = end; y > 0; y -= 131) {
            view->setContentOffset({0, y});
            view->layoutIfNeeded();
        }
        // Counts by kind and by fresh or reused, to prove that the frame checks have really seen
        // both sorts.
        std::map<std::pair<std::string, bool>, int> handedOut;
        for (const Fill& fill : sections->fills) {
            ++handedOut[{fill.kind, fill.reused}];
            EXPECT_FALSE(fill.wanted.isEmpty());
            EXPECT_EQ(fill.frame, fill.wanted) << fill.kind << " " << fill.path.section << "/" << fill.path.item()
                                               << (fill.reused ? " reused" : " fresh");
            if (fill.kind == CollectionElementKind::Cell) {
                EXPECT_EQ(fill.content, fill.wanted.size) << "the content view with it";
            }
        }
        for (const auto& kind : {CollectionElementKind::Cell, CollectionElementKind::SectionHeader,
                                 CollectionElementKind::SectionFooter}) {
            for (bool reused : {false, true}) {
                // Fresh views are expected only in the flow layout, which therefore has to stay
                // first in the list: later layouts can live on the views it left for reuse.
                if (name == "flow" || reused) {
                    // Views made for one layout are reused by the next.
                    EXPECT_GT((handedOut[{kind, reused}]), 0) << kind << (reused ? " reused" : " fresh");
                }
            }
        }
    }
}

} // namespace collection_view_test
