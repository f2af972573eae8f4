// The tab strip as a person uses it: tab widths by the names, the selected tab's red name and
// count badge, taps that tell the owner, and scrolling that keeps the selected tab in view.
#include "WindowTest.h"

#include "TopScrollView.h"
#include "TouchTableView.h"

#include "Utils.h"

namespace top_scroll_view_test {

using namespace kit::ui;

namespace {

// Sets only the name and the count; everything else stays as initTag leaves it. The default count
// of 0 gives a tab whose badge stays hidden even while it is selected.
std::shared_ptr<TagModel> tag(const std::string& name, int64_t count = 0) {
    auto model = TagModel::initTag();
    model->tagName = name;
    model->effectCnt = count;
    return model;
}

// Keeps the reported indexes in order and with repeats, so a test can tell one report from two for
// the same tab.
class Owner : public TopScrollDelegate {
public:
    void didSelectNameButtonIndex(int64_t index) override { selected.push_back(index); }
    std::vector<int64_t> selected;
};

class TopScrollViewTest : public testing_support::WindowTest {
protected:
    // The strip and the owner are declared further down but already exist here, because default
    // member initialisers run before the constructor's body.
    TopScrollViewTest() {
        window->addSubview(strip);
        strip->setMyDelegate(owner);
    }
    // The order matters: the buttons are built from the tags handed over first, and the selection
    // needs those buttons. A test may call this again on the same strip to replace its tabs.
    void showTabs(std::vector<std::shared_ptr<TagModel>> tags) {
        strip->setTagsArray(std::move(tags));
        strip->initWithNameButtons();
        strip->resetWithNewSelID(0, false);
    }
    // A finger taps the tab that shows `name` (the button over the name takes the tap).
    bool tapTab(const std::string& name) {
        // Labels and buttons run in parallel, so the index of a matching label is also that of its
        // button. The first match wins, so names within one test must differ.
        for (std::size_t i = 0; i < strip->lbArray().size(); ++i) {
            if (strip->lbArray()[i]->text() == name) {
                return host.tap(strip->btnArray()[i]);
            }
        }
        return false;
    }
    // Measures with the same helper and a 16-point system font, so the expected widths follow the
    // font's real metrics instead of fixed numbers.
    static double nameWidth(const std::string& name) {
        return Utils::sizeWithString(name, {200, 60}, Font::system(16)).width;
    }

    std::shared_ptr<TopScrollView> strip = TopScrollView::initWithFrame({0, 64, 320, 36});
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
};

// Three tags share the strip's 320 points equally, while two or four take their width from their
// names. The tabs must also adjoin without gaps, and together they make up the scrollable width.
TEST_F(TopScrollViewTest, TabWidthsForTwoThreeAndFourTags) {
    std::vector<std::string> names = {"推荐", "女装", "数码家电", "美食"};
    for (std::size_t n : {2U, 3U, 4U}) {
        std::vector<std::shared_ptr<TagModel>> tags;
        for (std::size_t i = 0; i < n; ++i) {
            tags.push_back(tag(names[i]));
        }
        showTabs(tags);
        // Stops the test here on a mismatch, since the loop below indexes up to n. On the second
        // and third rounds it also shows that the earlier buttons were replaced, not added to.
        ASSERT_EQ(strip->btnArray().size(), n);
        double x = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // With three tags each tab is about 106.67 wide whatever its name. Otherwise a name 32
            // points wide gives a tab of 62.
            double expected = n == 3 ? 320.0 / 3 : nameWidth(names[i]) + 30;
            Rect button = strip->btnArray()[i]->frame();
            EXPECT_DOUBLE_EQ(button.x(), x) << n << " tags, tab " << i;
            EXPECT_DOUBLE_EQ(button.width(), expected) << n << " tags, tab " << i;
            EXPECT_EQ(button.height(), 36);
            // The label is 6 wider than its name, and 15 more with three tags. A 32-point name
            // gets a label of 38 in a tab of 62, or 53 in a tab of 106.67, centred in both cases.
            double labelWidth = nameWidth(names[i]) + (n == 3 ? 15 : 0) + 6;
            EXPECT_DOUBLE_EQ(strip->lbArray()[i]->frame().width(), labelWidth);
            EXPECT_DOUBLE_EQ(strip->lbArray()[i]->center().x, x + expected / 2);
            x += expected;
        }
        EXPECT_DOUBLE_EQ(strip->scrollView()->contentSize().width, x);
    }
}

// Each badge holds its text whether or not it shows, so the texts are read from the array and the
// visibility is asked of the host. The cap starts above 99: 100 reads "99+" while 99 stays exact.
TEST_F(TopScrollViewTest, TheSelectedTabShowsItsCountCappedAt99Plus) {
    showTabs({tag("推荐", 100), tag("女装", 99), tag("男装", 0), tag("母婴", 5)});
    EXPECT_EQ(strip->saleCntLabelArray()[0]->text(), "99+");
    EXPECT_EQ(strip->saleCntLabelArray()[1]->text(), "99");
    EXPECT_TRUE(host.isShowing("99+")) << "the selected tab's badge shows";
    // The second badge already holds "99" but its tab is not selected. The check relies on
    // isShowing comparing whole texts, as "99+" is on screen and contains "99".
    EXPECT_FALSE(host.isShowing("99"));
    EXPECT_EQ(strip->lbArray()[0]->textColor(), Color::fromRGB(228, 44, 49));

    ASSERT_TRUE(tapTab("女装"));
    EXPECT_TRUE(host.isShowing("99"));
    EXPECT_FALSE(host.isShowing("99+"));
    // A new selection must also undo the old one: the first name goes back to black as the second
    // turns red.
    EXPECT_EQ(strip->lbArray()[0]->textColor(), Color::black());
    EXPECT_EQ(strip->lbArray()[1]->textColor(), Color::fromRGB(228, 44, 49));

    ASSERT_TRUE(tapTab("男装"));
    EXPECT_FALSE(host.isShowing("0")) << "a count of 0 never shows";
}

// A second tap on the tab already selected is reported again, hence two entries of 2. Selecting
// from code, both in showTabs and in the later reset to 1, moves the selection without a report.
TEST_F(TopScrollViewTest, TapsTellTheOwnerAndResetsDoNot) {
    showTabs({tag("推荐"), tag("女装"), tag("男装"), tag("母婴")});
    ASSERT_TRUE(tapTab("男装"));
    ASSERT_TRUE(tapTab("男装"));
    strip->resetWithNewSelID(1, true);
    EXPECT_EQ(strip->selectedIndex(), 1);
    EXPECT_EQ(owner->selected, (std::vector<int64_t>{2, 2}));
}

// Nine tabs are wider than the strip, so there is something to scroll. The pictures at the two
// edges appear when more tabs lie beyond that side.
TEST_F(TopScrollViewTest, TheSelectedTabScrollsTowardsTheMiddleAndTheEdgesShowWhatLiesBeyond) {
    std::vector<std::shared_ptr<TagModel>> tags;
    for (const char* name : {"推荐", "女装", "男装", "母婴", "数码家电", "美食", "运动户外", "家居", "美妆"}) {
        tags.push_back(tag(name));
    }
    showTabs(tags);
    double c = strip->scrollView()->contentSize().width;
    // Guards the offsets below: they need content well beyond the visible 320 points.
    ASSERT_GT(c, 400);
    EXPECT_FALSE(strip->leftImage() && !strip->leftImage()->isHidden());
    ASSERT_TRUE(strip->rightImage());
    EXPECT_TRUE(shows(strip->rightImage()));

    strip->resetWithNewSelID(8, false);
    // The furthest possible offset would be c - 320, but the strip stops 2 points before it:
    // content 600 wide rests at 278, not 280.
    EXPECT_DOUBLE_EQ(strip->scrollView()->contentOffset().x, c - 320 - 2) << "the last tab rests against the end";
    EXPECT_TRUE(shows(strip->leftImage()));
    EXPECT_FALSE(shows(strip->rightImage())) << "2 points short of the end is within 5";

    strip->resetWithNewSelID(4, false);
    Rect middle = strip->btnArray()[4]->frame();
    // 160 is half the strip's width, so a tab whose middle lies at 300 gives an offset of 140.
    // This holds for a tab far enough from both ends that the offset needs no limiting.
    EXPECT_DOUBLE_EQ(strip->scrollView()->contentOffset().x, middle.midX() - 160);

    strip->resetWithNewSelID(0, false);
    // Centring the first tab would need a negative offset, for example 31 - 160 = -129, so it is
    // held at 0.
    EXPECT_EQ(strip->scrollView()->contentOffset().x, 0);
    EXPECT_FALSE(shows(strip->leftImage()));
}

// Both kinds of touch go into one list, so the test checks their order as well as their number.
class Toucher : public TouchTableViewDelegate {
public:
    void tableViewTouchesBeganWithEvent(TouchTableView&, const Touches&) override { events.push_back("began"); }
    void tableViewTouchesEndedWithEvent(TouchTableView&, const Touches&) override { events.push_back("ended"); }
    std::vector<std::string> events;
};

TEST_F(TopScrollViewTest, TheTouchTablePassesOnTheTouchesItReceives) {
    auto table = std::make_shared<TouchTableView>(Rect{0, 100, 320, 400});
    auto toucher = std::make_shared<Toucher>();
    table->setTouchDelegate(toucher);
    window->addSubview(table);
    // The point lies inside the table's frame, which covers y from 100 to 500. One tap must give
    // exactly one began and one ended.
    host.tapAt({160, 300});
    EXPECT_EQ(toucher->events, (std::vector<std::string>{"began", "ended"}));
}

} // namespace

} // namespace top_scroll_view_test
