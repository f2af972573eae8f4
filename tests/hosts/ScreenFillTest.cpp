// Every screen the headless walks picture fills the window down to its last row: the screen's own
// views cover the bottom edge, so neither the window nor the screen's bare background shows as a
// band under them, and no cover, reminder or page laid over the whole screen stops a status bar's
// height short of it. The same holds once the window has grown taller (a resized desktop window,
// or another device), which only screens and covers that follow their size pass.
#include "headless/ActivitiesWalk.h"
#include "headless/ActivityJoiningWalk.h"
#include "headless/ActivityPublishingWalk.h"
#include "headless/ActivityTabWalk.h"
#include "headless/CreditsWalk.h"
#include "headless/DiscoverWalk.h"
#include "headless/FirstRunWalk.h"
#include "headless/GoodsListWalk.h"
#include "headless/HomeListsWalk.h"
#include "headless/HomeWalk.h"
#include "headless/MineWalk.h"
#include "headless/NoticeWalk.h"
#include "headless/OlderPagesWalk.h"
#include "headless/SearchWalk.h"
#include "headless/ShellWalk.h"
#include "headless/SiftFeedWalk.h"
#include "headless/UnionMemberWalk.h"
#include "headless/UnionWalk.h"
#include "headless/WatchWalk.h"
#include "headless/WidgetWalk.h"

#include "AppDelegate.h"
#include "MainViewController.h"

#include "ScreenTest.h"
#include "TempFolder.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ShownViews.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace screen_fill_test {

namespace {

using Walk = std::function<std::vector<std::filesystem::path>(headless::Host&, const std::filesystem::path&)>;

// How much taller the window grows for the second look.
constexpr double Growth = 60;

// The views that only show what lies behind a screen: the window, the navigation stack's view and,
// on the root screen, the root screen's own view, whose colour is meant for the status bar's strip
// above its pages.
std::set<const kit::ui::View*> backdrops(const kit::ui::Window& window) {
    std::set<const kit::ui::View*> views{&window};
    auto app = AppDelegate::current();
    auto nav = app ? app->nav() : nullptr;
    if (!nav) {
        return views;
    }
    views.insert(nav->viewIfLoaded().get());
    if (auto top = nav->visibleViewController(); top && std::dynamic_pointer_cast<MainViewController>(top)) {
        views.insert(top->viewIfLoaded().get());
    }
    return views;
}

// A view that puts colour where it lies: a background, or a picture.
bool paints(const kit::ui::View& view) {
    if (!view.backgroundColor().isClear()) {
        return true;
    }
    const auto* picture = dynamic_cast<const kit::ui::ImageView*>(&view);
    return picture && picture->image();
}

// The x positions along the window's last row of points that no shown view of the screen covers.
std::vector<double> uncoveredAlongTheBottom(kit::ui::Window& window) {
    window.layoutIfNeeded();
    const kit::ui::Rect bounds = window.bounds();
    const double y = bounds.height() - 0.5;
    std::set<const kit::ui::View*> behind = backdrops(window);
    std::shared_ptr<kit::ui::View> root = window.shared_from_this();
    auto content = kit::ui::shownViews(window, root,
                                       [&](const kit::ui::View& view) { return !behind.count(&view) && paints(view); });
    std::vector<double> uncovered;
    for (double x : {0.5, bounds.width() / 4, bounds.width() / 2, bounds.width() * 3 / 4, bounds.width() - 0.5}) {
        bool covered = false;
        for (const auto& view : content) {
            kit::ui::Rect onWindow = view->convertRectTo(view->bounds(), nullptr);
            if (onWindow.contains({x, y})) {
                covered = true;
                break;
            }
        }
        if (!covered) {
            uncovered.push_back(x);
        }
    }
    return uncovered;
}

// Whether a scroll view holds `view` among its contents, which lie wherever the content goes.
bool insideScrolledContent(const kit::ui::View& view) {
    for (auto above = view.superview(); above; above = above->superview()) {
        if (dynamic_cast<const kit::ui::ScrollView*>(above.get())) {
            return true;
        }
    }
    return false;
}

// Whether `view` dims what lies under it: a see-through dark or coloured layer, as covers and
// reminders laid over a screen are.
bool dims(const kit::ui::View& view) {
    const double alpha = view.backgroundColor().alpha * view.alpha();
    return alpha > 0.05 && alpha < 0.95;
}

// The covers laid over the screen as a whole (the night cover, reminders over the root screen, a
// page's dimmed layer): shown, dimming, as wide as the window and at least half as tall, not inside
// a scroll view's contents.
std::vector<std::shared_ptr<kit::ui::View>> wholeScreenCovers(kit::ui::Window& window) {
    window.layoutIfNeeded();
    const kit::ui::Rect bounds = window.bounds();
    std::set<const kit::ui::View*> behind = backdrops(window);
    std::shared_ptr<kit::ui::View> root = window.shared_from_this();
    return kit::ui::shownViews(window, root, [&](const kit::ui::View& view) {
        if (behind.count(&view) || !dims(view) || insideScrolledContent(view)) {
            return false;
        }
        kit::ui::Rect onWindow = view.convertRectTo(view.bounds(), nullptr);
        return onWindow.minX() <= 0.5 && onWindow.maxX() >= bounds.width() - 0.5 &&
               onWindow.height() >= bounds.height() / 2;
    });
}

// Where on the window the bottoms of the whole-screen covers lie.
std::map<const kit::ui::View*, double> bottomsOf(kit::ui::Window& window) {
    std::map<const kit::ui::View*, double> bottoms;
    for (const auto& view : wholeScreenCovers(window)) {
        bottoms[view.get()] = view->convertRectTo(view->bounds(), nullptr).maxY();
    }
    return bottoms;
}

// The whole-screen covers whose bottom stops within a status bar's height above the window's bottom:
// the band a view taken at the application frame's size leaves.
std::vector<std::string> stoppingShort(kit::ui::Window& window) {
    const double bottom = window.bounds().height();
    std::vector<std::string> found;
    for (const auto& [view, at] : bottomsOf(window)) {
        if (at < bottom - 0.5 && at >= bottom - kit::ui::Screen::StatusBarHeight - 0.5) {
            found.push_back(view->className() + " ends at " + std::to_string(at));
        }
    }
    return found;
}

class ScreenFillTest : public testing_support::ScreenTest {
protected:
    // Runs the first-run walk and then `walks`, looking at the bottom of every screen they picture,
    // at the window's size and once more in a taller window.
    void checkWalks(const std::vector<Walk>& walks) {
        launch([] { return std::make_shared<AppDelegate>(); });
        host().setBeforeWritingScreen([this](const std::filesystem::path& file) { checkScreen(file.stem().string()); });
        testing_support::TempFolder out;
        std::vector<std::filesystem::path> written = headless::walkFirstRun(host(), out.path());
        for (const Walk& walk : walks) {
            auto files = walk(host(), out.path());
            written.insert(written.end(), files.begin(), files.end());
        }
        host().setBeforeWritingScreen(nullptr);
        EXPECT_FALSE(written.empty());
    }

private:
    void checkScreen(const std::string& name) {
        auto window = host().window();
        ASSERT_TRUE(window);
        EXPECT_EQ(uncoveredAlongTheBottom(*window), std::vector<double>{}) << name << ": a band under the screen";
        EXPECT_EQ(stoppingShort(*window), std::vector<std::string>{}) << name << ": a cover stops short of the bottom";
        const double bottom = window->bounds().height();
        auto before = bottomsOf(*window);
        const kit::ui::Rect frame = window->frame();
        window->setFrame({frame.origin.x, frame.origin.y, frame.width(), frame.height() + Growth});
        EXPECT_EQ(uncoveredAlongTheBottom(*window), std::vector<double>{})
            << name << ": a band under the screen in a taller window";
        EXPECT_EQ(stoppingShort(*window), std::vector<std::string>{})
            << name << ": a cover stops short of the bottom in a taller window";
        // A cover of the screens that reached the bottom follows it down. (Alerts, prompts and
        // panels laid on the window itself are sized when they show, and are not held to it.)
        const kit::ui::View* screens =
            window->rootViewController() ? window->rootViewController()->view().get() : nullptr;
        for (const auto& [view, at] : bottomsOf(*window)) {
            if (!screens || !view->isDescendantOf(screens)) {
                continue;
            }
            if (auto found = before.find(view); found != before.end() && found->second >= bottom - 0.5) {
                EXPECT_GE(at, bottom + Growth - 0.5)
                    << name << ": " << view->className() << " stays in a taller window";
            }
        }
        window->setFrame(frame);
        window->layoutIfNeeded();
    }
};

TEST_F(ScreenFillTest, TheFirstRunHomeAndShellScreensFillTheWindow) {
    checkWalks({headless::walkHome, headless::walkHomeLists, headless::walkWidgets, headless::walkGoodsLists,
                headless::walkShell});
}

TEST_F(ScreenFillTest, TheWatchSearchFeedAndArticleScreensFillTheWindow) {
    checkWalks({headless::walkWatch, headless::walkSearch, headless::walkSiftFeed, headless::walkNotices,
                headless::walkDiscover});
}

TEST_F(ScreenFillTest, TheMineCreditAndUnionScreensFillTheWindow) {
    checkWalks({headless::walkMine, headless::walkCredits, headless::walkUnion, headless::walkUnionMember});
}

TEST_F(ScreenFillTest, TheOlderPagesAndActivityScreensFillTheWindow) {
    checkWalks({headless::walkOlderPages, headless::walkActivities, headless::walkActivityTab,
                headless::walkActivityJoining, headless::walkActivityPublishing});
}

} // namespace

} // namespace screen_fill_test
