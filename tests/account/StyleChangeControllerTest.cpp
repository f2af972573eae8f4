// The list style chooser as a person uses it: it opens on the stored style, the picture and the
// caption of an option both choose it, "确定" stores the choice and the home page shows its lists
// in it; leaving by the back button changes nothing.
#include "StyleChangeController.h"

#include "ReferencePicture.h"
#include "ScreenTest.h"
#include "app/RunningAppTest.h"

#include "app/AppDelegate.h"
#include "app/MainView.h"
#include "app/MainViewController.h"
#include "goods/ListStyleSet.h"
#include "home/FirstGoodsListView.h"
#include "home/FirstView.h"
#include "home/HotListView.h"
#include "home/RemindListView.h"
#include "widgets/BundlePicture.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <optional>

namespace style_change_controller_test {

namespace {

using kit::ui::Color;

kit::Settings& settings() {
    return kit::AppContext::current().settings();
}

// The chooser on its own, as the root of a navigation stack; no home page is running.
class StyleChangeControllerTest : public testing_support::ScreenTest {
protected:
    void open(std::optional<int64_t> stored) {
        showScreen([this, stored] {
            if (stored) {
                settings().setInteger(ListStyleSet::SettingKey, *stored);
            }
            screen = std::make_shared<StyleChangeController>();
            return screen;
        });
        posts = kit::AppContext::current().notifications().addObserver(StyleChangeController::SetUserConfigNotification,
                                                                       [this](const kit::Notification&) { ++posted; });
    }
    // Which option shows selected, by its picture and its caption's colour.
    bool bigShowsSelected() const {
        auto big = host().findText(StyleChangeController::BigCaption);
        auto small = host().findText(StyleChangeController::SmallCaption);
        bool bigCaption = std::dynamic_pointer_cast<kit::ui::Label>(big)->textColor() == Color::fromRGB(238, 88, 88);
        bool smallCaption =
            std::dynamic_pointer_cast<kit::ui::Label>(small)->textColor() == Color::fromRGB(238, 88, 88);
        EXPECT_NE(bigCaption, smallCaption);
        EXPECT_EQ(pictureShowing("big_select.png") != nullptr, bigCaption);
        EXPECT_EQ(pictureShowing("small_select.png") != nullptr, smallCaption);
        return bigCaption;
    }
    std::shared_ptr<kit::ui::View> pictureShowing(const char* name) const {
        auto found = host().findAll([name](const kit::ui::View& view) {
            const auto* image = dynamic_cast<const kit::ui::ImageView*>(&view);
            return image && image->image() == bundlePicture(name);
        });
        return found.empty() ? nullptr : found.front();
    }
    void tapOption(const char* caption) {
        ASSERT_TRUE(tapText(caption));
        advance(0.4);
    }

    std::shared_ptr<StyleChangeController> screen;
    kit::ObserverToken posts;
    int posted = 0;
};

TEST_F(StyleChangeControllerTest, OpensOnTheStoredStyleAndStoresItAgainWithoutATap) {
    struct Case {
        std::optional<int64_t> stored;
        bool bigSelected;
        int64_t storedAfter;
        int posts;
    };
    // Style 2 shows the small option but keeps 2: the home page's step would turn it into 3, so
    // it is stored without being announced.
    const Case cases[] = {{1, false, 1, 1}, {3, true, 3, 1}, {2, false, 2, 0}, {std::nullopt, false, 0, 0}};
    for (const Case& c : cases) {
        posted = 0;
        open(c.stored);
        EXPECT_TRUE(isShowing(StyleChangeController::Title));
        EXPECT_TRUE(isShowing(StyleChangeController::Question));
        EXPECT_EQ(bigShowsSelected(), c.bigSelected) << c.storedAfter;
        EXPECT_EQ(screen->index(), c.stored.value_or(0));
        ASSERT_TRUE(tapText("确定"));
        EXPECT_EQ(settings().integerForKey(ListStyleSet::SettingKey), c.storedAfter);
        EXPECT_EQ(posted, c.posts) << c.storedAfter;
    }
}

TEST_F(StyleChangeControllerTest, ThePictureAndTheCaptionOfAnOptionBothChooseIt) {
    open(1);
    tapOption(StyleChangeController::BigCaption);
    EXPECT_TRUE(bigShowsSelected());
    EXPECT_EQ(screen->index(), ListStyleSet::Big);
    tapOption(StyleChangeController::SmallCaption);
    EXPECT_FALSE(bigShowsSelected());
    EXPECT_EQ(screen->index(), ListStyleSet::Small);

    auto picture = pictureShowing("big_default.png");
    ASSERT_TRUE(picture);
    ASSERT_TRUE(host().tap(picture));
    advance(0.4);
    EXPECT_TRUE(bigShowsSelected());
    ASSERT_TRUE(tapText("确定"));
    EXPECT_EQ(settings().integerForKey(ListStyleSet::SettingKey), ListStyleSet::Big);
    EXPECT_EQ(posted, 1);
}

TEST_F(StyleChangeControllerTest, MatchesItsReferencePicture) {
    open(3);
    EXPECT_TRUE(testing_support::matchesReference(
        host().snapshot(),
        testing_support::referencePath("tests/account/reference/StyleChangeController.png", __FILE__), 0.01, 2.0));
}

TEST_F(StyleChangeControllerTest, TheBackButtonStoresAndAnnouncesNothing) {
    open(1);
    tapOption(StyleChangeController::BigCaption);
    screen->navLeftButtonAction();
    EXPECT_EQ(settings().integerForKey(ListStyleSet::SettingKey), 1);
    EXPECT_EQ(posted, 0);
}

// The chooser in the running app, over the home page, whose top bar steps the stored style on
// every "setUserConfig" before the page restyles its lists.
class StyleChangeInAppTest : public RunningAppTest {
protected:
    void SetUp() override {
        launchPastFirstRun();
        home = homePage();
        ASSERT_TRUE(home);
        kit::AppContext::current().notifications().post("GetData");
        ASSERT_TRUE(waitUntil([&] { return home->subViewArray().size() > 1 && !home->isRequestingTags(); }));
        advance(1);
    }
    void choose(const char* caption) {
        auto nav = AppDelegate::current()->nav();
        auto chooser = std::make_shared<StyleChangeController>();
        nav->pushViewController(chooser, false);
        advance(kit::ui::NavigationController::TransitionDuration);
        ASSERT_TRUE(tapText(caption));
        advance(0.4);
        ASSERT_TRUE(tapText("确定"));
        advance(kit::ui::NavigationController::TransitionDuration);
        EXPECT_NE(nav->topViewController(), chooser);
    }
    void expectHomeListsIn(int64_t style) {
        int lists = 0;
        for (int64_t slot = 1; slot < int64_t(home->subViewArray().size()); ++slot) {
            auto list = std::dynamic_pointer_cast<FirstGoodsListView>(home->listAt(slot));
            // The hot and reminder lists keep their one layout.
            if (list && !std::dynamic_pointer_cast<HotListView>(list) &&
                !std::dynamic_pointer_cast<RemindListView>(list)) {
                EXPECT_EQ(list->curCellModel(), style) << "slot " << slot;
                ++lists;
            }
        }
        EXPECT_GT(lists, 0);
    }

    std::shared_ptr<FirstView> home;
};

TEST_F(StyleChangeInAppTest, TheChosenStyleIsStoredAndTheHomeListsShowIt) {
    ASSERT_EQ(settings().integerForKey(ListStyleSet::SettingKey), ListStyleSet::Small);
    choose(StyleChangeController::BigCaption);
    EXPECT_EQ(settings().integerForKey(ListStyleSet::SettingKey), ListStyleSet::Big);
    expectHomeListsIn(ListStyleSet::Big);

    choose(StyleChangeController::SmallCaption);
    EXPECT_EQ(settings().integerForKey(ListStyleSet::SettingKey), ListStyleSet::Small);
    expectHomeListsIn(ListStyleSet::Small);
}

} // namespace

} // namespace style_change_controller_test
