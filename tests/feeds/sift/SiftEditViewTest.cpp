// The three-choice sort pop-up as a person uses it: the remembered choice in red when it opens,
// each choice reported and remembered, and the pop-up fading in and out of its place.
#include "feeds/FeedViewStage.h"

#include "feeds/sift/SiftEditView.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"

#include <gtest/gtest.h>

namespace sift_edit_view_test {

namespace {

using kit::ui::Color;

// Shows the pop-up inside a plain holder view and collects what it reports. The tests compare
// three things that must agree after a tap: the reported sort type, the stored setting and the red
// title.
class SiftEditViewTest : public feeds_testing::FeedViewStageTest {
protected:
    // Opens the pop-up with `stored` as the remembered choice.
    void open(std::optional<int64_t> stored) {
        auto& settings = kit::AppContext::current().settings();
        // Without a value the setting is left as it is. It has to be written before the pop-up is
        // created and shown, since it decides which title opens in red.
        if (stored) {
            settings.setInteger(SiftEditView::Setting, *stored);
        }
        holder = showView<kit::ui::View>(
            [](const kit::ui::Rect& bounds) { return std::make_shared<kit::ui::View>(bounds); });
        popUp = SiftEditView::init();
        popUp->setFrame({{100, 50}, popUp->bounds().size});
        // Starting transparent gives show() something to fade from, so the alpha of 1 checked
        // later is the result of the fade.
        popUp->setAlpha(0);
        popUp->setSorTypeBlock([this](int64_t sortType) { reported.push_back(sortType); });
        holder->addSubview(popUp);
        popUp->show();
        advance(SiftEditView::FadeDuration);
    }
    // Which button shows red; the others must show white.
    int64_t redButton() const {
        int64_t found = -1;
        for (const auto& button : popUp->btnArray()) {
            if (button->currentTitleColor() == Color::fromRGB(225, 47, 55)) {
                EXPECT_EQ(found, -1) << "one red title at a time";
                found = button->tag();
            } else {
                EXPECT_EQ(button->currentTitleColor(), Color::white());
            }
        }
        return found;
    }
    static int64_t stored() { return kit::AppContext::current().settings().integerForKey(SiftEditView::Setting); }

    std::shared_ptr<kit::ui::View> holder;
    std::shared_ptr<SiftEditView> popUp;
    std::vector<int64_t> reported;
};

TEST_F(SiftEditViewTest, RememberedChoiceShowsInRedWhenItOpens) {
    struct Case {
        std::optional<int64_t> stored;
        int64_t red;
    };
    // The stored value is a sort type and `red` a button tag: type 4 belongs to button 2 and type
    // 1 to button 1. Types without a button here, such as 2 and 6, fall back to button 0.
    for (const Case& each : std::vector<Case>{{4, 2}, {1, 1}, {0, 0}, {2, 0}, {6, 0}, {std::nullopt, 0}}) {
        open(each.stored);
        EXPECT_EQ(redButton(), each.red) << each.stored.value_or(-1);
        // Takes the screen away so that the next round opens a new pop-up, which reads the setting
        // again.
        appNav()->popToRootViewController(false);
        transition();
    }
}

TEST_F(SiftEditViewTest, ThreeChoicesReportTheirSortTypeAndAreRemembered) {
    open(4);
    ASSERT_EQ(popUp->btnArray().size(), 3u);
    // Buttons 45 high whose third starts at 92 end at 137, the limit the test of a touch beside
    // the choices uses.
    EXPECT_EQ(popUp->btnArray()[2]->frame(), (kit::ui::Rect{0, 92, popUp->bounds().width(), 45}));
    EXPECT_EQ(popUp->btnArray()[1]->currentTitle(), "价格从\n低到高");
    const std::vector<int64_t> sortTypes{0, 1, 4};
    // The pop-up opens on button 2, so the order 1, 0, 2 makes each tap a real change of choice.
    for (size_t at : {1u, 0u, 2u}) {
        ASSERT_TRUE(host().tap(popUp->btnArray()[at]));
        EXPECT_EQ(reported.back(), sortTypes[at]);
        EXPECT_EQ(stored(), sortTypes[at]);
        EXPECT_EQ(redButton(), int64_t(at));
    }
    EXPECT_EQ(reported, (std::vector<int64_t>{1, 0, 4}));
    EXPECT_TRUE(popUp->isShow()) << "choosing leaves closing to the owner";
}

TEST_F(SiftEditViewTest, FadesInAndATouchBesideTheChoicesClosesIt) {
    open(0);
    EXPECT_TRUE(popUp->isShow());
    EXPECT_EQ(popUp->alpha(), 1);
    // Below the last choice the pop-up shows only its background.
    kit::ui::Point below = popUp->convertPointTo({10, popUp->bounds().height() - 10}, nullptr);
    // Makes sure the tapped point, 10 above the bottom edge, is really below the last button,
    // which ends at 137.
    ASSERT_GT(popUp->bounds().height() - 10, 137);
    host().tapAt(below);
    EXPECT_FALSE(popUp->isShow());
    EXPECT_TRUE(popUp->superview()) << "it fades first";
    advance(SiftEditView::FadeDuration);
    EXPECT_FALSE(popUp->superview());
    EXPECT_TRUE(reported.empty());
}

} // namespace

} // namespace sift_edit_view_test
