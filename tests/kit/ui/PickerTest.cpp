/*
 * Works the wheels, the date picker, the switch and the segmented control both by simulated
 * touches and by direct setters, and checks where each control ends up and which of the two gets
 * reported. The controls are added to the fixture's window, because the input helpers and taps go
 * through it. Turning a wheel also needs time to pass, which the helpers get from the fixture
 * through a callback. The last test compares a colour with rendered pixels instead.
 */
#include "WindowTest.h"

#include "kit/base/Dates.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/InputActions.h"
#include "kit/ui/Picker.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/Switch.h"

#include <vector>

namespace picker_test {

using testing_support::WindowTest;

using namespace kit::ui;

namespace {

// Province, city, district wheels as the address form has them.
struct Regions : PickerViewDataSource, PickerViewDelegate {
    // Pairs are {row, component} in the order the callbacks arrive, so back() is the latest
    // selection.
    std::vector<std::pair<int, int>> selected;
    int numberOfComponents(PickerView&) override { return 3; }
    // Rows count from zero: the first wheel ends at row 33, the other two at row 19.
    int numberOfRows(PickerView&, int component) override { return component == 0 ? 34 : 20; }
    double widthForComponent(PickerView&, int component) override {
        return component == 0 ? 80 : component == 1 ? 100 : 115;
    }
    double rowHeightForComponent(PickerView&, int) override { return 40; }
    // The title puts the component first although the arguments start with the row: row 0 of
    // component 1 reads 1-0.
    std::string titleForRow(PickerView&, int row, int component) override {
        return std::to_string(component) + "-" + std::to_string(row);
    }
    void didSelectRow(PickerView&, int row, int component) override { selected.push_back({row, component}); }
};

class PickerTest : public WindowTest {
protected:
    // Lets the input helpers drive the fixture's advance. The callable holds this as a plain
    // pointer, so it must not outlive the running test.
    input::Advance advancer() {
        return [this](double s) {
            advance(s);
        };
    }
};

TEST_F(PickerTest, AFingerTurnsAWheelToARowAndTheDelegateHears) {
    auto regions = std::make_shared<Regions>();
    auto picker = std::make_shared<PickerView>(Rect{0, 352, 320, 216});
    picker->setDataSource(regions);
    picker->setDelegate(regions);
    window->addSubview(picker);
    picker->layoutIfNeeded();
    EXPECT_EQ(picker->rectForComponent(1).width(), 100);
    EXPECT_EQ(picker->viewForRow(0, 1)->displayedText(), "1-0");

    ASSERT_TRUE(input::pickRow(*window, *picker, 7, 1, advancer()));
    EXPECT_EQ(picker->selectedRow(1), 7);
    EXPECT_EQ(picker->selectedRow(0), 0);
    EXPECT_EQ(regions->selected.back(), (std::pair<int, int>{7, 1}));
    ASSERT_TRUE(input::pickRow(*window, *picker, 2, 1, advancer()));
    // The chosen row rests in the middle of the picker: half of its height of 216 is 108.
    EXPECT_EQ(picker->viewForRow(2, 1)->frame().midY(), 108);

    // In code: no did-select; rows past the end clamp.
    std::size_t heard = regions->selected.size();
    picker->selectRow(99, 0, false);
    EXPECT_EQ(picker->selectedRow(0), 33);
    EXPECT_EQ(regions->selected.size(), heard);
}

// The limits hold for turns by finger and for dates set in code. A date outside them moves to the
// nearer limit: the 28th becomes the 20th, and 1 January 2014 becomes 1 March 2015.
TEST_F(PickerTest, DatePickerStaysWithinItsLimits) {
    double now = kit::dateFrom({2015, 3, 10, 9, 30});
    auto picker = std::make_shared<DatePicker>(Rect{0, 352, 320, 216});
    picker->setMode(DatePickerMode::Date);
    picker->setMinimumDate(kit::dateFrom({2015, 3, 1}));
    picker->setMaximumDate(kit::dateFrom({2015, 3, 20}));
    picker->setDate(now);
    window->addSubview(picker);
    picker->layoutIfNeeded();
    int changes = 0;
    // Added after the first setDate, so setting up the picker cannot count as a change.
    picker->addTarget(ControlEvent::ValueChanged, [&](Control&) { ++changes; });

    ASSERT_TRUE(input::pickRow(*window, *picker->picker(), 14, 2, advancer())); // the 15th
    EXPECT_EQ(kit::formatDate(picker->date(), "yyyy-MM-dd"), "2015-03-15");
    // The result is not asserted, because the wheel does not stay on the row asked for: day 28 is
    // row 27, but the picker ends on day 20, which is row 19.
    input::pickRow(*window, *picker->picker(), 27, 2, advancer()); // the 28th is past the maximum
    EXPECT_EQ(kit::formatDate(picker->date(), "yyyy-MM-dd"), "2015-03-20");
    EXPECT_EQ(picker->picker()->selectedRow(2), 19);
    EXPECT_GE(changes, 2);

    picker->setDate(kit::dateFrom({2014, 1, 1}));
    EXPECT_EQ(kit::formatDate(picker->date(), "yyyy-MM-dd"), "2015-03-01");
    picker->setMode(DatePickerMode::Time);
    EXPECT_EQ(picker->picker()->numberOfComponents(), 2);
}

TEST_F(PickerTest, SwitchesAndSegmentsChangeOnATapOnly) {
    // The frame has no width or height and just places the switch; the flip must still reach it.
    auto toggle = std::make_shared<Switch>(Rect{200, 100, 0, 0});
    auto segments = std::make_shared<SegmentedControl>(std::vector<std::string>{"全部", "进行中", "已结束"},
                                                       Rect{10, 200, 300, 29});
    window->addSubview(toggle);
    window->addSubview(segments);
    std::vector<std::string> events;
    toggle->addTarget(ControlEvent::ValueChanged, [&](Control&) { events.push_back("switch"); });
    segments->addTarget(ControlEvent::ValueChanged, [&](Control&) { events.push_back("segment"); });

    // Turned on in code first, so the flip has to turn it off. Neither this call nor
    // setSelectedSegmentIndex below may add to events, which ends up with one entry for the flip
    // and one for the tap.
    toggle->setOn(true);
    EXPECT_TRUE(input::flipSwitch(*window, *toggle));
    EXPECT_FALSE(toggle->isOn());
    // Three segments share 300 points starting at x 10, so each is 100 wide and x 250 falls in the
    // last one, index 2.
    tap({250, 210});
    EXPECT_EQ(segments->selectedSegmentIndex(), 2);
    segments->setSelectedSegmentIndex(0);
    EXPECT_EQ(events, (std::vector<std::string>{"switch", "segment"}));
}

TEST_F(PickerTest, TheSelectedSegmentsTitleShowsTheBarBehindThroughTheTint) {
    // The activity screens' segment: pale pink on the red bar.
    auto bar = std::make_shared<View>(Rect{0, 100, 320, 44});
    bar->setBackgroundColor(Color::fromRGB(225, 47, 55));
    auto segments =
        std::make_shared<SegmentedControl>(std::vector<std::string>{"官方活动", "非官方活动"}, Rect{60, 7, 200, 30});
    segments->setTintColor(Color::fromRGB(254, 217, 218));
    segments->setSelectedSegmentIndex(0);
    bar->addSubview(segments);
    window->addSubview(bar);
    EXPECT_EQ(segments->selectedTitleColor(), Color::fromRGB(225, 47, 55));

    // The selected segment shows its title in the bar's red on the pale pink, not white on it.
    ImagePtr picture = window->render(2);
    int redPixels = 0;
    // Scans the selected first segment at two pixels per point. The bar's origin 0, 100 plus the
    // control's 60, 7 gives 60, 107 in the window; half the width of 200 ends at x 160, and the
    // height of 30 at y 137.
    for (int x = 2 * 60; x < 2 * 160; ++x) {
        for (int y = 2 * 107; y < 2 * 137; ++y) {
            Color c = picture->pixel(x, y);
            // The bar's red is about 0.88, 0.18, 0.22 and counts. The pale tint has green near
            // 0.85 and white has 1, so neither does.
            redPixels += c.red > 0.7 && c.green < 0.45 && c.blue < 0.45 ? 1 : 0;
        }
    }
    EXPECT_GT(redPixels, 100);
    // Behind nothing solid, the title is white.
    auto alone = std::make_shared<SegmentedControl>(std::vector<std::string>{"甲", "乙"}, Rect{0, 0, 100, 30});
    EXPECT_EQ(alone->selectedTitleColor(), Color::white());
}

} // namespace

} // namespace picker_test
