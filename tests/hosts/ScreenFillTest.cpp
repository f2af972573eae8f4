// Every screen fills the window down to its last row: the screen's own views cover the bottom edge,
// so neither the window nor the screen's bare background shows as a band under them, no list or
// page of the screen stops a status bar's height short of it with the screen's bare background
// below, and no cover, reminder or page laid over the whole screen stops short of it.
// Every screen class the app opens is opened as the app does, on a 4-inch phone and on a tall one;
// and every screen the headless walks picture is looked at once more after the window has grown
// taller (a resized desktop window), which only screens and covers that follow their size pass.
#include "headless/ActivitiesWalk.h"
#include "headless/ActivityJoiningWalk.h"
#include "headless/ActivityPublishingWalk.h"
#include "headless/ActivityTabWalk.h"
#include "headless/CreditsWalk.h"
#include "headless/DiscoverWalk.h"
#include "headless/EveryWalk.h"
#include "headless/FirstRunWalk.h"
#include "headless/GoodsFeedsWalk.h"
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
#include "headless/WalkSteps.h"
#include "headless/WalkTimes.h"
#include "headless/WatchWalk.h"
#include "headless/WidgetWalk.h"

#include "AppDelegate.h"
#include "ArticleModel.h"
#include "CreditEntity.h"
#include "CreditModel.h"
#include "FootprintsModel.h"
#include "GiftModel.h"
#include "GoodsModel.h"
#include "MainView.h"
#include "MainViewController.h"
#include "RealShopModel.h"
#include "TagModel.h"
#include "TaskModel.h"
#include "WSActivityModel.h"
#include "account/AboutUSViewController.h"
#include "account/BindingViewController.h"
#include "account/EditInfoViewController.h"
#include "account/EditIntroViewController.h"
#include "account/FLoginViewController.h"
#include "account/FindPwdViewController.h"
#include "account/FirstLoginViewController.h"
#include "account/GenderSelectController.h"
#include "account/LoginViewController.h"
#include "account/MineViewController.h"
#include "account/OrderTryViewController.h"
#include "account/RecShowViewController.h"
#include "account/RecuritViewController.h"
#include "account/RegistViewController.h"
#include "account/SetPwdViewController.h"
#include "account/SetUpViewController.h"
#include "account/ShareAppViewController.h"
#include "account/StyleChangeController.h"
#include "account/SuggestViewController.h"
#include "account/WebSiteViewController.h"
#include "account/WebViewController.h"
#include "account/address/AddressListViewController.h"
#include "account/address/AddressManageViewController.h"
#include "activities/AcNotificationController.h"
#include "activities/ActivityInfoController.h"
#include "activities/ActivityPreController.h"
#include "activities/ActivityViewController.h"
#include "activities/PayViewController.h"
#include "activities/PreActivityController.h"
#include "activities/PublishActivityController.h"
#include "activities/ReportController.h"
#include "activities/WsAcListController.h"
#include "app/GuideViewController.h"
#include "app/WaitViewController.h"
#include "articles/ArticleMainController.h"
#include "articles/AttentionListViewController.h"
#include "articles/AttentionPictureViewController.h"
#include "articles/ChannelViewController.h"
#include "articles/CommentListVC.h"
#include "articles/CommentVC.h"
#include "articles/DisWebViewController.h"
#include "articles/DiscoverInfoVC.h"
#include "articles/GroupViewController.h"
#include "articles/ShareArticleVC.h"
#include "credits/AddressFirstFormViewController.h"
#include "credits/AttendViewController.h"
#include "credits/CreTaskInviteViewController.h"
#include "credits/CreTaskViewController.h"
#include "credits/CreditEntityViewController.h"
#include "credits/CreditMallViewVC.h"
#include "credits/CreditTaskViewController.h"
#include "credits/CreditViewController.h"
#include "credits/EntityExcSuccessViewController.h"
#include "credits/EntityExcViewController.h"
#include "credits/EntityViewController.h"
#include "credits/ExchRecodViewController.h"
#include "credits/IntExcViewController.h"
#include "credits/InteGoodsViewController.h"
#include "credits/IntegralMallViewController.h"
#include "credits/SignViewController.h"
#include "credits/TaskAttViewController.h"
#include "credits/TaskInputCodeViewController.h"
#include "feeds/SiftFeedListViewController.h"
#include "feeds/SortViewController.h"
#include "feeds/footprints/GoodsListViewController.h"
#include "feeds/optag/OperatTagListViewController.h"
#include "feeds/search/HotSearchController.h"
#include "feeds/search/SearchListViewController.h"
#include "feeds/search/SearchViewController.h"
#include "feeds/search/SiftViewController.h"
#include "feeds/sift/FreeListViewController.h"
#include "feeds/sift/TagListController.h"
#include "feeds/siftnew/SiftNewViewController.h"
#include "goods/AcroScreenViewController.h"
#include "goods/GoodsInfoViewController.h"
#include "goods/GoodsLinkViewController.h"
#include "goods/LocalDetailViewController.h"
#include "goods/TagListViewController.h"
#include "home/FirstView.h"
#include "union/BusinessInfoViewController.h"
#include "union/CerViewController.h"
#include "union/CheckViewController.h"
#include "union/FGFGetFansController.h"
#include "union/FansViewController.h"
#include "union/GetCodeViewController.h"
#include "union/GetFansNewController.h"
#include "union/GetFansViewController.h"
#include "union/MicroBusinessViewController.h"
#include "union/PublishViewController.h"
#include "union/StrategyViewController.h"
#include "union/VisibleViewController.h"
#include "watch/notices/NoticeFeedListViewController.h"
#include "watch/notices/NoticeViewController.h"
#include "watch/reminders/AlertViewController.h"
#include "watch/reminders/RemindDetailViewController.h"
#include "watch/stare/StareViewController.h"

#include "ScreenTest.h"
#include "TempFolder.h"

#include "kit/base/AppContext.h"
#include "kit/services/ImagePickerController.h"
#include "kit/services/MultiImagePickerController.h"
#include "kit/services/PhotoBrowser.h"
#include "kit/ui/Color.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ShownViews.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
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

// Whether `view` lies in the contents of a list (a scroll view that does not page), where rows and
// headers end wherever the list has scrolled them. The pages of a pager do not.
bool insideScrolledList(const kit::ui::View& view) {
    for (auto above = view.superview(); above; above = above->superview()) {
        if (auto scroll = dynamic_cast<const kit::ui::ScrollView*>(above.get()); scroll && !scroll->isPagingEnabled()) {
            return true;
        }
    }
    return false;
}

// Where `view` shows on the window: its frame there, cut by the holders that clip their contents.
kit::ui::Rect shownOnWindow(const kit::ui::View& view) {
    kit::ui::Rect shown = view.convertRectTo(view.bounds(), nullptr);
    for (auto above = view.superview(); above; above = above->superview()) {
        if (above->clipsToBounds()) {
            shown = shown.intersection(above->convertRectTo(above->bounds(), nullptr));
        }
    }
    return shown;
}

// The views shown on the window, outside the contents of scroll views (which end wherever they are
// scrolled to), that reach below the window's bottom, cut by the holders that clip them: what a
// person cannot reach, or sees cut off.
std::vector<std::string> reachingBelow(kit::ui::Window& window) {
    window.layoutIfNeeded();
    const double bottom = window.bounds().height();
    std::set<const kit::ui::View*> behind = backdrops(window);
    std::shared_ptr<kit::ui::View> root = window.shared_from_this();
    auto below = kit::ui::shownViews(window, root, [&](const kit::ui::View& view) {
        if (behind.count(&view) || insideScrolledContent(view)) {
            return false;
        }
        kit::ui::Rect shown = view.convertRectTo(view.bounds(), nullptr);
        for (auto above = view.superview(); above && above.get() != &window; above = above->superview()) {
            if (above->clipsToBounds()) {
                shown = shown.intersection(above->convertRectTo(above->bounds(), nullptr));
            }
        }
        return shown.width() > 0 && shown.height() > 0 && shown.maxY() > bottom + 0.5;
    });
    std::vector<std::string> found;
    for (const auto& view : below) {
        std::string holder = view->superview() ? view->superview()->className() : std::string("none");
        found.push_back(view->className() + " in " + holder + " ends at " +
                        std::to_string(view->convertRectTo(view->bounds(), nullptr).maxY()));
    }
    return found;
}

// The views under `root` that hold a screen's content (as wide as the window, at least half as
// tall, not rows of a list) and stop within a status bar's height above the window's bottom with
// only their own holders' bare background under them: the band a view laid out at the application
// frame's size leaves. (A screen's room for a bar that comes with its data is taller.)
std::vector<std::string> contentStoppingShort(kit::ui::Window& window, const std::shared_ptr<kit::ui::View>& root) {
    window.layoutIfNeeded();
    const kit::ui::Rect bounds = window.bounds();
    const double bottom = bounds.height();
    std::set<const kit::ui::View*> behind = backdrops(window);
    auto stopping = kit::ui::shownViews(window, root, [&](const kit::ui::View& view) {
        if (behind.count(&view) || insideScrolledList(view)) {
            return false;
        }
        kit::ui::Rect onWindow = view.convertRectTo(view.bounds(), nullptr);
        return onWindow.minX() <= 0.5 && onWindow.maxX() >= bounds.width() - 0.5 && onWindow.height() >= bottom / 2 &&
               onWindow.maxY() < bottom - 0.5 && onWindow.maxY() >= bottom - kit::ui::Screen::StatusBarHeight - 0.5;
    });
    auto painting = kit::ui::shownViews(
        window, root, [&](const kit::ui::View& view) { return !behind.count(&view) && paints(view); });
    std::vector<std::string> found;
    for (const auto& view : stopping) {
        for (double x : {0.5, bounds.width() / 2, bounds.width() - 0.5}) {
            bool covered = false;
            for (const auto& other : painting) {
                if (other == view || view->isDescendantOf(other.get())) {
                    continue;
                }
                if (shownOnWindow(*other).contains({x, bottom - 0.5})) {
                    covered = true;
                    break;
                }
            }
            if (!covered) {
                double at = view->convertRectTo(view->bounds(), nullptr).maxY();
                found.push_back(view->className() + " ends at " + std::to_string(at));
                break;
            }
        }
    }
    return found;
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
        launchWith([] { return std::make_shared<AppDelegate>(); }, headless::walkHostOptions());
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
        EXPECT_EQ(contentStoppingShort(*window, window), std::vector<std::string>{})
            << name << ": the screen's content stops short of the bottom";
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
                headless::walkDiscover, headless::walkGoodsFeeds});
}

TEST_F(ScreenFillTest, TheMineCreditAndUnionScreensFillTheWindow) {
    checkWalks({headless::walkMine, headless::walkCredits, headless::walkUnion, headless::walkUnionMember});
}

TEST_F(ScreenFillTest, TheOlderPagesAndActivityScreensFillTheWindow) {
    checkWalks({headless::walkOlderPages, headless::walkActivities, headless::walkActivityTab,
                headless::walkActivityJoining, headless::walkActivityPublishing});
}

// A screen the app opens, opened as the app does, and the class that shows in front then. A screen
// the app pushes or presents is made by `make`; one shown otherwise is opened, and settled, by `open`.
struct OpenedScreen {
    std::string name;
    std::string screenClass;
    std::function<void(headless::Host&)> open;
    std::function<std::shared_ptr<kit::ui::ViewController>()> make = {};
    bool presenting = false;
};

// Pushes or presents `screen` without animation and lets the clock run through the transition,
// without waiting for what the screen asks the server.
void showWithoutAnimation(headless::Host& host, const std::shared_ptr<kit::ui::ViewController>& screen,
                          bool presenting) {
    auto nav = AppDelegate::current()->nav();
    if (presenting) {
        nav->presentViewController(screen, false);
    } else {
        nav->pushViewController(screen, false);
    }
    host.advance(headless::TransitionSeconds);
}

OpenedScreen made(std::string name, std::function<std::shared_ptr<kit::ui::ViewController>()> make,
                  bool presenting = false) {
    OpenedScreen screen{name, name, {}, std::move(make), presenting};
    screen.open = [make = screen.make, presenting](headless::Host& host) {
        showWithoutAnimation(host, make(), presenting);
        host.settleScreen(headless::TransitionSeconds);
    };
    return screen;
}

template <class Screen> OpenedScreen pushed(std::string name) {
    return made(name, [] { return std::make_shared<Screen>(); });
}

// A screen opened with what its opener hands it first (the item it shows).
template <class Screen> OpenedScreen pushedWith(std::string name, std::function<void(Screen&)> prepare) {
    return made(name, [prepare] {
        auto screen = std::make_shared<Screen>();
        prepare(*screen);
        return screen;
    });
}

std::shared_ptr<WSActivityModel> anActivity() {
    return WSActivityModel::initWithDic({{"id", 9001},
                                         {"ac_ids", 7001},
                                         {"zu_ws_uid", 501},
                                         {"ws_nick_name", "小鹿"},
                                         {"start_time", kit::AppContext::current().now() + 1800},
                                         {"total_money", 50},
                                         {"hongbao_num", 10}});
}

#define PUSHED(Screen) pushed<Screen>(#Screen)
#define PUSHED_WITH(Screen, step) pushedWith<Screen>(#Screen, [](Screen& screen) { screen.step; })

// The root screen's home page, and the search page a swipe to its left shows.
OpenedScreen homePage(bool searchPage) {
    return {searchPage ? "the home search page" : "the home page", "MainViewController",
            [searchPage](headless::Host& host) {
                auto home = std::dynamic_pointer_cast<FirstView>(headless::showRootPage(host, 0));
                ASSERT_TRUE(home);
                if (searchPage) {
                    home->didSelectNameButtonIndex(0);
                    host.settleScreen(headless::TransitionSeconds);
                }
            }};
}

// Every screen class the app can open. (The root screen's other pages are pictured by the walks.)
std::vector<OpenedScreen> everyScreen() {
    return {
        homePage(false),
        homePage(true),
        made("MineViewController", [] { return MineViewController::init(); }),
        made("AttentionListViewController", [] { return AttentionListViewController::init(); }),
        made(
            "ImagePickerController", [] { return std::make_shared<kit::ui::ImagePickerController>(); }, true),
        made(
            "MultiImagePickerController", [] { return std::make_shared<kit::ui::MultiImagePickerController>(); }, true),
        made(
            "PhotoBrowser",
            [] {
                std::vector<kit::ui::BrowsedPhoto> photos{
                    {"", kit::ui::Image::filled(30, 30, kit::ui::Color::white()), nullptr}};
                return std::make_shared<kit::ui::PhotoBrowser>(std::move(photos));
            },
            true),
        PUSHED(AboutUSViewController),
        PUSHED(AcNotificationController),
        PUSHED(AcroScreenViewController),
        PUSHED(ActivityInfoController),
        PUSHED_WITH(ActivityPreController, setAcModel(anActivity())),
        PUSHED(ActivityViewController),
        PUSHED(AddressFirstFormViewController),
        PUSHED(AddressListViewController),
        PUSHED(AddressManageViewController),
        PUSHED(AlertViewController),
        PUSHED(ArticleMainController),
        PUSHED(AttendViewController),
        PUSHED(AttentionPictureViewController),
        PUSHED(BindingViewController),
        PUSHED(BusinessInfoViewController),
        PUSHED(CerViewController),
        PUSHED(ChannelViewController),
        PUSHED(CheckViewController),
        PUSHED(CommentListVC),
        PUSHED(CommentVC),
        PUSHED(CreTaskInviteViewController),
        PUSHED(CreTaskViewController),
        PUSHED_WITH(CreditEntityViewController, setEntity(std::make_shared<CreditEntity>())),
        PUSHED(CreditMallViewVC),
        PUSHED(CreditTaskViewController),
        PUSHED(CreditViewController),
        PUSHED(DisWebViewController),
        PUSHED_WITH(DiscoverInfoVC, setArtModel(std::make_shared<ArticleModel>())),
        PUSHED(EditInfoViewController),
        PUSHED(EditIntroViewController),
        PUSHED_WITH(EntityExcSuccessViewController, setInteModel(GiftModel::initInte())),
        PUSHED(EntityExcViewController),
        PUSHED_WITH(EntityViewController, setInteModel(GiftModel::initInte())),
        PUSHED(ExchRecodViewController),
        PUSHED(FGFGetFansController),
        PUSHED(FLoginViewController),
        PUSHED(FansViewController),
        PUSHED(FindPwdViewController),
        PUSHED(FirstLoginViewController),
        PUSHED(FreeListViewController),
        PUSHED(GenderSelectController),
        PUSHED(GetCodeViewController),
        PUSHED(GetFansNewController),
        PUSHED(GetFansViewController),
        PUSHED(GoodsInfoViewController),
        PUSHED(GoodsLinkViewController),
        PUSHED_WITH(GoodsListViewController, setFpModel(FootprintsModel::initFootprintsModel())),
        PUSHED(GroupViewController),
        PUSHED(GuideViewController),
        PUSHED(HotSearchController),
        PUSHED_WITH(IntExcViewController, setExchange(std::make_shared<CreditModel>())),
        PUSHED_WITH(InteGoodsViewController, setInteModel(GiftModel::initInte())),
        PUSHED(IntegralMallViewController),
        PUSHED_WITH(LocalDetailViewController, setCurGoods(std::make_shared<GoodsModel>())),
        PUSHED(LoginViewController),
        PUSHED(MicroBusinessViewController),
        PUSHED(NoticeFeedListViewController),
        PUSHED(NoticeViewController),
        PUSHED_WITH(OperatTagListViewController, setFpModel(FootprintsModel::initFootprintsModel())),
        PUSHED(OrderTryViewController),
        PUSHED(PayViewController),
        PUSHED(PreActivityController),
        PUSHED(PublishActivityController),
        PUSHED(PublishViewController),
        PUSHED(RecShowViewController),
        PUSHED(RecuritViewController),
        PUSHED(RegistViewController),
        PUSHED_WITH(RemindDetailViewController, setCurGoods(std::make_shared<GoodsModel>())),
        PUSHED(ReportController),
        PUSHED(SearchListViewController),
        PUSHED(SearchViewController),
        PUSHED(SetPwdViewController),
        PUSHED(SetUpViewController),
        PUSHED(ShareAppViewController),
        PUSHED(ShareArticleVC),
        PUSHED_WITH(SiftFeedListViewController, setTagModel(TagModel::initTag())),
        PUSHED(SiftNewViewController),
        PUSHED(SiftViewController),
        PUSHED_WITH(SignViewController, setTaskModel(std::make_shared<TaskModel>())),
        PUSHED(SortViewController),
        PUSHED(StareViewController),
        PUSHED(StrategyViewController),
        PUSHED(StyleChangeController),
        PUSHED(SuggestViewController),
        PUSHED(TagListController),
        PUSHED(TagListViewController),
        PUSHED(TaskAttViewController),
        PUSHED_WITH(TaskInputCodeViewController, setTask(std::make_shared<TaskModel>())),
        PUSHED(VisibleViewController),
        PUSHED_WITH(WebSiteViewController, setRealModel(RealShopModel::initRealShopModel())),
        PUSHED(WebViewController),
        PUSHED(WsAcListController),
        PUSHED(WaitViewController),
    };
}

#undef PUSHED
#undef PUSHED_WITH

// Back to the root screen's home page: what is presented goes, then what is pushed.
void closeScreens(headless::Host& host) {
    auto nav = AppDelegate::current()->nav();
    if (nav->presentedViewController()) {
        nav->presentedViewController()->dismissViewController(false);
    }
    headless::popTo(host, 1);
}

std::filesystem::path sourceRoot() {
    if (const char* source = std::getenv("ZORVA_SOURCE_DIR")) {
        return source;
    }
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

// The screen classes the app's sources declare: every class that derives, directly or through
// others, from the app's screen base or the platform's controller, less those that others derive
// from (bases no opener makes as they are) and the platform's containers.
// Reads "class Name [final] : public Base" at the start of a line into name and base.
bool readDeclaration(const std::string& line, std::string& name, std::string& base) {
    const auto isNameChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':';
    };
    std::istringstream words(line);
    std::string word;
    if (line.rfind("class ", 0) != 0 || !(words >> word >> name)) {
        return false;
    }
    if (!(words >> word)) {
        return false;
    }
    if (word == "final" && !(words >> word)) {
        return false;
    }
    if (word != ":" || !(words >> word) || word != "public" || !(words >> base)) {
        return false;
    }
    base.erase(std::find_if_not(base.begin(), base.end(), isNameChar), base.end());
    return !base.empty() && std::all_of(name.begin(), name.end(), isNameChar);
}

std::set<std::string> declaredScreenClasses() {
    std::map<std::string, std::string> baseOf;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sourceRoot() / "src")) {
        if (entry.path().extension() != ".h" || entry.path().string().find("/kit/ui/") != std::string::npos) {
            continue;
        }
        std::ifstream header(entry.path());
        for (std::string line; std::getline(header, line);) {
            if (std::string name, base; readDeclaration(line, name, base)) {
                baseOf[name] = base;
            }
        }
    }
    std::set<std::string> bases;
    std::set<std::string> screens;
    for (const auto& [name, base] : baseOf) {
        for (std::string up = base;; up = baseOf.at(up)) {
            if (up == "MMViewController" || up == "kit::ui::ViewController" || up == "ViewController") {
                screens.insert(name);
                break;
            }
            if (!baseOf.count(up)) {
                break;
            }
        }
        bases.insert(base);
    }
    std::set<std::string> concrete;
    for (const auto& name : screens) {
        if (!bases.count(name)) {
            concrete.insert(name);
        }
    }
    return concrete;
}

// A screen added to the app is added to the table, so that it is looked at too.
TEST(EveryScreenTable, NamesEveryScreenClassOfTheApp) {
    std::set<std::string> inTable;
    for (const OpenedScreen& screen : everyScreen()) {
        inTable.insert(screen.screenClass);
    }
    const std::set<std::string> declared = declaredScreenClasses();
    ASSERT_TRUE(declared.count("GroupViewController") && declared.count("WaitViewController"))
        << "the sources were not found under " << sourceRoot();
    std::vector<std::string> missing;
    for (const auto& name : declared) {
        if (!inTable.count(name)) {
            missing.push_back(name);
        }
    }
    EXPECT_EQ(missing, std::vector<std::string>{});
}

class EveryScreenFillTest : public testing_support::ScreenTest, public testing::WithParamInterface<kit::ui::Size> {};

TEST_P(EveryScreenFillTest, EveryScreenTheAppOpensReachesTheWindowsBottomAndNothingOfItLiesBelow) {
    headless::HostOptions options;
    options.screenSize = GetParam();
    launchWith([] { return std::make_shared<AppDelegate>(); }, options);
    testing_support::TempFolder out;
    ASSERT_FALSE(headless::walkFirstRun(host(), out.path()).empty());
    for (const OpenedScreen& screen : everyScreen()) {
        if (screen.make) {
            // While everything the screen asked for is on its way: its loading look.
            server().holdEveryRoute();
            showWithoutAnimation(host(), screen.make(), screen.presenting);
            EXPECT_EQ(reachingBelow(*host().window()), std::vector<std::string>{})
                << screen.name << " while loading: shown below the window";
            server().clearReplies();
            releaseReplies();
            host().settleScreen(headless::TransitionSeconds);
        } else {
            screen.open(host());
        }
        auto front = headless::frontScreen();
        ASSERT_TRUE(front) << screen.name;
        EXPECT_EQ(front->className(), screen.screenClass) << screen.name << " did not open";
        auto window = host().window();
        EXPECT_EQ(window->bounds().size, GetParam());
        EXPECT_EQ(uncoveredAlongTheBottom(*window), std::vector<double>{})
            << screen.name << ": a band under the screen";
        EXPECT_EQ(contentStoppingShort(*window, front->view()), std::vector<std::string>{})
            << screen.name << ": its content stops short of the bottom";
        EXPECT_EQ(reachingBelow(*window), std::vector<std::string>{}) << screen.name << ": shown below the window";
        closeScreens(host());
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, EveryScreenFillTest, testing::Values(kit::ui::Screen::Phone4, kit::ui::Size{375, 812}),
                         [](const testing::TestParamInfo<kit::ui::Size>& info) {
                             return std::to_string(int(info.param.width)) + "x" +
                                    std::to_string(int(info.param.height));
                         });

} // namespace

} // namespace screen_fill_test
