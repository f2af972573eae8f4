// The list styles: the toggle and what it stores, the style button's picture and title, and the
// layout each style gives a goods list.
#include "goods/ListStyleSet.h"

#include "TestApp.h"

#include "kit/base/Settings.h"

#include <gtest/gtest.h>

namespace list_style_set_test {

namespace {

// Checks the static functions of ListStyleSet, which all take a style number: 1, 2 and 3 are
// known, and others serve as unknown input. The toggle both returns the next style and stores it,
// so a later currentStyle call or a relaunched app sees the result. The button and layout
// functions are checked by their return values alone.
class ListStyleSetTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so no two tests share this app.
    testing_support::TestApp app;
};

TEST_F(ListStyleSetTest, ToggleAlternatesSmallAndBigAndStoresTheResult) {
    struct Case {
        int64_t from;
        int64_t to;
    };
    // The stored style runs 3, 3, 1, 7, 0: an unknown style comes back unchanged, yet still
    // replaces the one stored before it.
    for (Case c : {Case{1, 3}, Case{2, 3}, Case{3, 1}, Case{7, 7}, Case{0, 0}}) {
        EXPECT_EQ(ListStyleSet::nextStyleFromStyle(c.from), c.to) << c.from;
        EXPECT_EQ(ListStyleSet::currentStyle(), c.to);
    }
    // Written at once: a relaunch reads it back.
    ListStyleSet::nextStyleFromStyle(2);
    // The loop left 0 stored, so the 3 read below can only come from the call just made.
    app.relaunch();
    EXPECT_EQ(app.context().settings().integerForKey("ListStyle"), 3);
}

TEST_F(ListStyleSetTest, StyleButtonShowsThePictureAndTitleOfKnownStylesOnly) {
    EXPECT_EQ(ListStyleSet::styleBtnTitleWithCellStyle(1), "小视图");
    EXPECT_EQ(ListStyleSet::styleBtnTitleWithCellStyle(2), "中视图");
    EXPECT_EQ(ListStyleSet::styleBtnTitleWithCellStyle(3), "大视图");
    EXPECT_EQ(ListStyleSet::styleBtnTitleWithCellStyle(4), "");
    for (int64_t style : {1, 2, 3}) {
        EXPECT_TRUE(ListStyleSet::styleBtnImageWithCellStyle(style)) << style;
    }
    EXPECT_FALSE(ListStyleSet::styleBtnImageWithCellStyle(0));
}

TEST_F(ListStyleSetTest, OnlyTheMiddleStyleHasTwoColumns) {
    for (int64_t style : {1, 2, 3, 9}) {
        auto layout = ListStyleSet::layoutWithCellStyle(style);
        EXPECT_EQ(layout->columnCount, style == 2 ? 2 : 1) << style;
        EXPECT_EQ(layout->columnSpacing, 5);
        EXPECT_EQ(layout->interitemSpacing, 5);
    }
    // 159.5 is (320 - 1) / 2; taking off the column spacing of 5 instead would give 157.5.
    EXPECT_EQ(ListStyleSet::itemWidthWithCellStyle(2, 320), 159.5);
    EXPECT_EQ(ListStyleSet::itemWidthWithCellStyle(1, 320), 320);

    // One object plays both roles, as the list takes a single target for its data source and
    // delegate.
    struct Target : kit::ui::CollectionViewDataSource, kit::ui::CollectionViewDelegate {
        int numberOfItems(kit::ui::CollectionView&, int) override { return 0; }
        std::shared_ptr<kit::ui::CollectionViewCell> cellForItem(kit::ui::CollectionView&,
                                                                 const kit::ui::IndexPath&) override {
            return nullptr;
        }
    };
    auto target = std::make_shared<Target>();
    auto list = ListStyleSet::collectionViewWithCellStyle(2, target, {0, 0, 320, 400});
    EXPECT_EQ(list->dataSource(), target);
    EXPECT_EQ(list->collectionDelegate(), target);
    EXPECT_TRUE(list->alwaysBounceVertical());
    EXPECT_EQ(list->backgroundColor(), kit::ui::Color::fromRGB(242, 242, 242));
}

} // namespace

} // namespace list_style_set_test
