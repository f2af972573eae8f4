// The simple channel bar as a person taps it: ten names at most, five to a row, the last one the
// footprints button; the mark follows the tap and the owner hears of it; folded, the bar shows only
// the selected row; at night it takes the night bar's look.
#include "ScreenTest.h"

#include "home/FirstTagView.h"

#include "store/TagModel.h"
#include "widgets/BundlePicture.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace first_tag_view_test {

namespace {

using kit::ui::Color;

// Keeps the reported indexes in the order they came, so that one comparison checks which taps were
// reported, how often and in what order.
class Owner : public FirstTagViewDelegate {
public:
    void didSelectNameButtonIndex(int64_t index) override { taps.push_back(index); }
    std::vector<int64_t> taps;
};

class TagBarScreen : public kit::ui::ViewController {
public:
    void viewDidLoad() override {
        setEdgesForExtendedLayout(kit::ui::RectEdge::None);
        bar = FirstTagView::initWithFrame({0, 0, 320, FirstTagView::FoldedHeight});
        bar->setMyDelegate(owner);
        view()->addSubview(bar);
    }
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    std::shared_ptr<FirstTagView> bar;
};

// The ids run from 10 in the order of the names. There are twelve names, so a count above 12 would
// read past the array.
std::vector<std::shared_ptr<TagModel>> channels(size_t count) {
    const char* names[] = {"推荐", "热门", "女装", "男装", "鞋包", "美食",
                           "美妆", "母婴", "数码", "家居", "运动", "文具"};
    std::vector<std::shared_ptr<TagModel>> list;
    for (size_t i = 0; i < count; ++i) {
        auto tag = TagModel::initTag();
        tag->tag_id = int64_t(10 + i);
        tag->tagName = names[i];
        list.push_back(tag);
    }
    return list;
}

class FirstTagViewTest : public testing_support::ScreenTest {
protected:
    std::shared_ptr<TagBarScreen> open() {
        showScreen([] { return std::make_shared<TagBarScreen>(); });
        return std::dynamic_pointer_cast<TagBarScreen>(nav()->topViewController());
    }
    // A marked row needs both the pale label and the red title; one without the other counts as
    // unmarked. The index is not checked, so the tags must be set first.
    static bool marked(const FirstTagView& bar, size_t index) {
        return bar.lbArray()[index]->backgroundColor() == Color::fromRGB(247, 202, 204) &&
               bar.btnArray()[index]->currentTitleColor() == Color::fromRGB(228, 44, 49);
    }
};

TEST_F(FirstTagViewTest, TenNamesInRowsOfFiveTheLastTheFootprintsAndATapMarksAndTells) {
    auto screen = open();
    ASSERT_TRUE(screen);
    FirstTagView& bar = *screen->bar;
    bar.setTagsArray(channels(12));
    ASSERT_EQ(bar.btnArray().size(), FirstTagView::MaxTags);
    EXPECT_EQ(bar.btnArray().back()->currentTitle(), FirstTagView::FootprintsTitle);
    EXPECT_FALSE(isShowing("文具"));
    // On the 320 wide bar this is 290 / 5 + 5 = 63. Indexes 0 to 4 lie at y 0 and 5 to 9 at y 30.
    double width = (320 - 30) / 5.0 + 5;
    for (size_t i = 0; i < bar.btnArray().size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(bar.btnArray()[i]->frame().width(), width);
        EXPECT_DOUBLE_EQ(bar.btnArray()[i]->frame().height(), 30);
        EXPECT_DOUBLE_EQ(bar.btnArray()[i]->frame().minY(), i < 5 ? 0 : 30);
        EXPECT_DOUBLE_EQ(bar.lbArray()[i]->cornerRadius(), 3);
    }
    EXPECT_TRUE(marked(bar, 0));
    EXPECT_EQ(bar.btnArray()[1]->currentTitleColor(), Color::white());

    // Folded, only the selected row shows: the second row cannot be reached.
    EXPECT_DOUBLE_EQ(bar.frame().height(), FirstTagView::FoldedHeight);
    // Index 6 lies in the second row, at y 30, outside the folded bar. The refused tap must not
    // reach the owner either, whose list further down holds just the two later taps.
    EXPECT_FALSE(host().tap(bar.btnArray()[6]));
    bar.setFolded(false);
    EXPECT_DOUBLE_EQ(bar.frame().height(), FirstTagView::UnfoldedHeight);
    EXPECT_DOUBLE_EQ(bar.bottomLine()->frame().maxY(), FirstTagView::UnfoldedHeight);
    ASSERT_TRUE(tapText("美妆"));
    ASSERT_TRUE(host().tap(bar.btnArray()[9]));
    EXPECT_EQ(screen->owner->taps, (std::vector<int64_t>{6, 9}));
    EXPECT_FALSE(marked(bar, 6));
    EXPECT_TRUE(marked(bar, 9));
    EXPECT_EQ(bar.btnArray()[9]->currentImage(), bundlePicture("footer_h.png"));

    // Folding again keeps the selected row in view.
    bar.setFolded(true);
    // Index 9 is selected and its row begins at y 30, so the folded bar scrolls by exactly that
    // much and the first row goes out of sight.
    EXPECT_DOUBLE_EQ(bar.scrollView()->contentOffset().y, 30);
    EXPECT_TRUE(isShowing(FirstTagView::FootprintsTitle));
    EXPECT_FALSE(isShowing("推荐"));
    // Index 2 is in the first row, so the bar has to scroll back although it stays folded, and the
    // footprints button returns to its plain picture.
    bar.selectNameButtonIndex(2);
    EXPECT_EQ(bar.btnArray()[9]->currentImage(), bundlePicture("footer.png"));
    EXPECT_EQ(screen->owner->taps.size(), 2u) << "a choice of the program is not reported";
    EXPECT_TRUE(isShowing("推荐"));
}

TEST_F(FirstTagViewTest, TheBarIsRedByDayAndTakesTheNightBarAtNight) {
    ASSERT_TRUE(open());
    for (bool night : {false, true}) {
        SCOPED_TRACE(night ? "night" : "day");
        // Stored before the bar is made, and a new bar is made for each pass, so the test does not
        // depend on an existing bar changing its look.
        kit::AppContext::current().settings().setBool("nightMode", night);
        auto bar = FirstTagView::initWithFrame({0, 0, 320, FirstTagView::FoldedHeight});
        // Comparing with !night puts two checks in one: the red is required by day and ruled out
        // at night.
        EXPECT_EQ(bar->backgroundColor() == Color::fromRGB(228, 44, 49), !night);
        EXPECT_EQ(bar->bottomLine()->backgroundColor(), night ? Color::grey(74) : Color::grey(204));
    }
}

} // namespace

} // namespace first_tag_view_test
