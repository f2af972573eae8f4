// The article page in the desktop window: the local server's article page loads in the real
// engine, its script reports through the bridge that it has loaded, and a comment written from the
// page's bar reaches the server, raises the count the page shows and is listed on the page. The
// page is laid out at its view's width in points and what the app lays over it (the share panel
// with its dim, a toast) shows over it, at every screen size and zoom; a change of the screen draws
// only its own rows again, the page in them included.
#include "DesktopTestSupport.h"
#include "PageScreens.h"

#include "account/ShareView.h"
#include "articles/CommentVC.h"
#include "articles/DiscoverInfoVC.h"
#include "goods/BottomPanelPresenter.h"
#include "net/state/MMUserInfoManager.h"
#include "store/ArticleModel.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/services/WebView.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace desktop_article_page_test {

namespace {

using kit::ui::Point;
using kit::ui::Rect;

int channel(uint32_t rgb, int shift) {
    return static_cast<int>((rgb >> shift) & 0xff);
}

int difference(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift : {0, 8, 16}) {
        most = std::max(most, std::abs(channel(a, shift) - channel(b, shift)));
    }
    return most;
}

double brightness(uint32_t rgb) {
    return (channel(rgb, 16) + channel(rgb, 8) + channel(rgb, 0)) / 3.0;
}

// Points of `area` (window points) every `step` points, a little inside its edges.
std::vector<Point> gridOf(Rect area, double step) {
    std::vector<Point> points;
    for (double y = area.minY() + 2; y < area.maxY() - 2; y += step) {
        for (double x = area.minX() + 2; x < area.maxX() - 2; x += step) {
            points.push_back({x, y});
        }
    }
    return points;
}

int darkPoints(const kit::ui::Image& picture, Rect area) {
    int dark = 0;
    for (Point point : gridOf(area, 2)) {
        dark += brightness(desktoptest::pixel(picture, point)) < 100 ? 1 : 0;
    }
    return dark;
}

// How the panel shows on screen: of the points where the panel differs from the page it covers,
// how many of them show the panel's own colour.
struct PanelSeen {
    int differing = 0;
    int shown = 0;
};

PanelSeen panelSeen(const kit::ui::Image& before, const kit::ui::Image& panel, const kit::ui::Image& screen,
                    Rect area) {
    PanelSeen seen;
    for (Point point : gridOf(area, 3)) {
        uint32_t drawn = desktoptest::pixel(panel, point);
        if (difference(drawn, desktoptest::pixel(before, point)) < 80) {
            continue;
        }
        // The window shows the app's picture at its own pixels: only points amid one colour compare.
        bool even = true;
        for (Point near : {Point{point.x - 1, point.y}, Point{point.x + 1, point.y}, Point{point.x, point.y - 1},
                           Point{point.x, point.y + 1}}) {
            even = even && difference(drawn, desktoptest::pixel(panel, near)) < 8;
        }
        if (!even) {
            continue;
        }
        ++seen.differing;
        seen.shown += difference(drawn, desktoptest::pixel(screen, point)) < 48 ? 1 : 0;
    }
    return seen;
}

// The mean brightness of what shows at the points.
double meanBrightness(const kit::ui::Image& picture, const std::vector<Point>& points) {
    double sum = 0;
    for (Point point : points) {
        sum += brightness(desktoptest::pixel(picture, point));
    }
    return points.empty() ? 0 : sum / double(points.size());
}

class DesktopArticlePage : public desktoptest::LocalServerApp {
protected:
    // Opens article 7001, the oldest of the welfare channel, and waits until its screen has loaded.
    std::shared_ptr<DiscoverInfoVC> openArticle() {
        MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "8"}, {"user_sign", "s8"}, {"isActived", 1}});
        auto page = desktoptest::openArticle();
        EXPECT_TRUE(page);
        return page;
    }

    // Whether the page's own script has said through the bridge that it loaded ("jsonloaded").
    static ::testing::AssertionResult pageHasTalked(const DiscoverInfoVC& page) {
        return desktoptest::spinUntil([&] { return !page.bridge()->lastMessageOrigin().empty(); });
    }

    // The article opened by launchAndOpenDrawnArticle: its screen, where its page shows (window
    // points), and what the window showed once the page was drawn.
    std::shared_ptr<DiscoverInfoVC> page;
    Rect shownPage;
    kit::ui::ImagePtr before;

    // The screen and picture go while the app still runs.
    void TearDown() override {
        page.reset();
        before.reset();
        desktoptest::LocalServerApp::TearDown();
    }

    // Launches, opens article 7001 and waits until its page has talked and the engine has drawn it
    // (laid out at the view's width in points); false when this desktop has no web engine (or,
    // with a failure told, when it did not launch).
    bool launchAndOpenDrawnArticle() {
        if (!launch()) {
            ADD_FAILURE() << "the app did not launch";
            return false;
        }
        page = openArticle();
        if (!page->webView()->engine()) {
            return false;
        }
        EXPECT_TRUE(pageHasTalked(*page));
        shownPage = page->webView()->convertRectTo(page->webView()->bounds(), nullptr);
        before = drawnPage(shownPage);
        EXPECT_NE(before, nullptr) << "the engine drew the page";
        // As on the phone, the page is laid out at its view's width in points, whatever the zoom.
        EXPECT_EQ(page->webView()->evaluateJavaScript("String(window.innerWidth)"),
                  std::to_string(int(shownPage.width())));
        return true;
    }

    // What the window shows once the engine has drawn the page's text and the picture holds still.
    kit::ui::ImagePtr drawnPage(kit::ui::Rect shownPage) {
        kit::ui::ImagePtr shown;
        int lastDark = -1;
        desktoptest::spinUntil([&] {
            shown = desktoptest::shownPicture(host());
            int dark = shown ? darkPoints(*shown, shownPage) : 0;
            return dark > 0 && std::exchange(lastDark, dark) == dark;
        });
        return lastDark > 0 ? shown : nullptr;
    }
};

TEST_F(DesktopArticlePage, ThePageTalksThroughTheBridgeAndShowsACommentSentFromItsBar) {
    ASSERT_TRUE(launch());
    auto page = openArticle();
    ASSERT_TRUE(page->isViewLoaded());
    if (!page->webView()->engine()) {
        GTEST_SKIP() << "no web engine in this desktop";
    }

    ASSERT_TRUE(pageHasTalked(*page));
    EXPECT_FALSE(page->isPageLoading());
    EXPECT_EQ(page->artModel()->content,
              "双十二返场专场，错过的好价今天还能买到，羽绒服、四件套和坚果礼盒都在返场名单里，领券再减 10 元。");
    auto count = [&] {
        return page->webView()->evaluateJavaScript("document.getElementById('comment_num').textContent");
    };
    EXPECT_EQ(count(), "7");

    page->btnClicked(DiscoverInfoVC::WriteCommentTag);
    std::shared_ptr<CommentVC> composer;
    ASSERT_TRUE(desktoptest::spinUntil([&] {
        composer = std::dynamic_pointer_cast<CommentVC>(nav()->topViewController());
        return composer && composer->isViewLoaded();
    }));
    composer->textView()->setText("这个价格可以，下单了");
    composer->sendAction();
    EXPECT_TRUE(desktoptest::spinUntil([&] { return count() == "8"; }));
    EXPECT_TRUE(desktoptest::spinUntil([&] {
        return page->webView()
                   ->evaluateJavaScript("document.getElementById('comment_list').textContent")
                   .find("这个价格可以，下单了") != std::string::npos;
    })) << "the page lists the comment";
    EXPECT_TRUE(desktoptest::spinUntil([&] { return nav()->topViewController() == page; }));
}

// A phone's screen in a window at a zoom (window pixels per point).
struct ZoomedScreen {
    kit::ui::Size size;
    double zoom = 1;
    std::string name() const {
        std::string named = std::to_string(int(size.width)) + "x" + std::to_string(int(size.height));
        return zoom == 1 ? named : named + "_zoom" + std::to_string(int(zoom));
    }
};

void PrintTo(const ZoomedScreen& screen, std::ostream* out) {
    *out << screen.name();
}

class DesktopArticleOverlays : public DesktopArticlePage, public ::testing::WithParamInterface<ZoomedScreen> {
protected:
    void SetUp() override {
        DesktopArticlePage::SetUp();
        setScreenSize(GetParam().size);
        setZoom(GetParam().zoom);
    }
};

TEST_P(DesktopArticleOverlays, TheSharePanelAndItsDimShowWholeOverThePage) {
    if (!launchAndOpenDrawnArticle()) {
        GTEST_SKIP() << "no web engine in this desktop";
    }
    ASSERT_FALSE(HasFailure());

    host().context().loop().post([page = page] { page->btnClicked(DiscoverInfoVC::ShareTag); });
    ASSERT_TRUE(desktoptest::spinUntil([&] { return page->isShareSheetShown(); }));
    auto panel = page->shareView();
    auto window = kit::ui::Window::keyWindow();
    // The panel comes to rest at the screen's bottom.
    ASSERT_TRUE(desktoptest::spinUntil([&] {
        host().renderPendingFrame();
        return !panel->hasRunningAnimations() &&
               std::abs(panel->convertRectTo(panel->bounds(), nullptr).maxY() - window->bounds().maxY()) < 0.5;
    }));
    Rect panelArea = panel->convertRectTo(panel->bounds(), nullptr);
    Rect panelOverPage = panelArea.intersection(shownPage);
    ASSERT_FALSE(panelOverPage.isEmpty()) << "the panel lies over the page";
    // Over the page above the panel only the dim lies.
    Rect dimmedPage{shownPage.minX(), shownPage.minY(), shownPage.width(), panelArea.minY() - shownPage.minY()};
    auto dimmed = gridOf(dimmedPage, 7);

    // What the app draws (the panel, the dim) is what the window shows, over the page too.
    kit::ui::ImagePtr drawn;
    PanelSeen seen;
    double dimmedBrightness = 0;
    kit::ui::ImagePtr screen;
    auto whole = desktoptest::spinUntil([&] {
        screen = desktoptest::shownPicture(host());
        drawn = host().frame();
        if (!screen || !drawn) {
            return false;
        }
        seen = panelSeen(*before, *drawn, *screen, panelOverPage);
        dimmedBrightness = meanBrightness(*screen, dimmed);
        return seen.differing > 20 && seen.shown >= seen.differing * 95 / 100 &&
               std::abs(dimmedBrightness - meanBrightness(*before, dimmed) * (1 - BottomPanelPresenter::DimAlpha)) < 12;
    });
    writeShown("desktop_article_share_panel_" + GetParam().name());
    EXPECT_TRUE(whole) << seen.shown << " of " << seen.differing << " points show the panel; the page above it "
                       << dimmedBrightness << " bright, before " << meanBrightness(*before, dimmed);
    // A press on the panel where it lies over the page goes to the panel, not to the page.
    auto cancel = desktoptest::findText("取消");
    ASSERT_NE(cancel, nullptr);
    Rect cancelOverPage = cancel->convertRectTo(cancel->bounds(), nullptr).intersection(shownPage);
    ASSERT_FALSE(cancelOverPage.isEmpty()) << "取消 lies over the page";
    auto pageClicks = [&] {
        return page->webView()->evaluateJavaScript("String(window.clicks)");
    };
    page->webView()->evaluateJavaScript("window.clicks = 0; document.addEventListener('click', function () { "
                                        "window.clicks += 1; }); ''");
    desktoptest::clickAt(host(), {cancelOverPage.midX(), cancelOverPage.midY()});
    EXPECT_TRUE(desktoptest::spinUntil([&] { return !page->isShareSheetShown(); }));
    EXPECT_EQ(pageClicks(), "0");
    // Once the panel has gone, the page takes the pointer where it lay.
    ASSERT_TRUE(desktoptest::spinUntil([&] {
        host().renderPendingFrame();
        return !panel->window() && !panel->hasRunningAnimations();
    }));
    desktoptest::settle();
    desktoptest::clickAt(host(), {panelOverPage.midX(), panelOverPage.minY() + 10});
    EXPECT_TRUE(desktoptest::spinUntil([&] { return pageClicks() == "1"; })) << pageClicks() << " clicks on the page";
}

// How far from the page's right edge the engine draws its scroll indicator (points).
constexpr double ScrollIndicatorWidth = 12;

TEST_P(DesktopArticleOverlays, AToastShowsOverThePage) {
    if (!launchAndOpenDrawnArticle()) {
        GTEST_SKIP() << "no web engine in this desktop";
    }
    ASSERT_FALSE(HasFailure());
    // The app changes its views on turns of its loop.
    auto showToast = [&] {
        host().context().loop().post([] { Utils::showCusRe(" 复制成功 "); });
        std::shared_ptr<kit::ui::View> toast;
        EXPECT_TRUE(desktoptest::spinUntil([&] { return (toast = desktoptest::findText(" 复制成功 ")) != nullptr; }));
        return toast;
    };
    std::shared_ptr<kit::ui::View> toast = showToast();
    ASSERT_TRUE(toast);
    Rect toastArea = toast->convertRectTo(toast->bounds(), nullptr);
    ASSERT_EQ(shownPage.intersection(toastArea), toastArea) << "the toast lies over the page";
    // Dark at both ends, beside its text; beside it, in the same rows, the page as it was (not the app's own picture
    // under the page).
    Point left{toastArea.minX() + 5, toastArea.midY()};
    Point right{toastArea.maxX() - 5, toastArea.midY()};
    std::vector<Point> beside;
    for (double y = toastArea.minY() + 2; y < toastArea.maxY() - 2; y += 4) {
        // The engine's scroll indicator at the page's right edge shows after the page has loaded and
        // fades on its own clock: the page is longer than its view.
        for (double x = shownPage.minX() + 2; x < shownPage.maxX() - ScrollIndicatorWidth; x += 4) {
            if (x < toastArea.minX() - 2 || x > toastArea.maxX() + 2) {
                beside.push_back({x, y});
            }
        }
    }
    int unlike = 0;
    bool seen = false;
    // The toast shows for a second of real time, in which a loaded machine may draw none of its frames: it is shown
    // again until a drawn window shows it, twenty times at most (a starved machine missed five).
    constexpr int MostToasts = 20;
    for (int shown = 1; !seen && toast && shown <= MostToasts; ++shown) {
        desktoptest::spinUntil([&] {
            auto screen = desktoptest::windowPixels(host());
            if (!screen) {
                return false;
            }
            unlike = 0;
            for (Point point : beside) {
                unlike += difference(desktoptest::pixel(*screen, point), desktoptest::pixel(*before, point)) > 2;
            }
            seen = brightness(desktoptest::pixel(*screen, left)) < 60 &&
                   brightness(desktoptest::pixel(*screen, right)) < 60 && unlike == 0;
            return seen || !toast->window();
        });
        if (!seen && shown < MostToasts) {
            desktoptest::spinUntil([&] { return !toast->window(); });
            toast = showToast();
        }
    }
    EXPECT_TRUE(seen) << unlike << " of " << beside.size() << " points beside the toast do not show the page";
    writeShown("desktop_article_toast_" + GetParam().name());
}

// The page's own scrollbar lies within this many points of its right edge.
constexpr double OwnScrollbarWidth = 12;

// The rows of the window that the app has drawn again. The engine also draws its pages on its own
// (a scrollbar fading after the load), whatever the app does: those draws are the engine's, not the
// app's, and are left out.
class DrawnArea {
public:
    explicit DrawnArea(desktop::DesktopHost& host) : m_host(host) {
        m_host.setRedrawObserver([this](int top, int bottom) {
            m_top = empty() ? top : std::min(m_top, top);
            m_bottom = empty() ? bottom : std::max(m_bottom, bottom);
        });
    }
    ~DrawnArea() { m_host.setRedrawObserver(nullptr); }
    DrawnArea(const DrawnArea&) = delete;
    DrawnArea& operator=(const DrawnArea&) = delete;

    bool empty() const { return m_bottom <= m_top; }
    // The first row drawn and the row past the last (widget pixels).
    int top() const { return m_top; }
    int bottom() const { return m_bottom; }
    std::string rows() const { return "drawn: rows " + std::to_string(m_top) + " to " + std::to_string(m_bottom); }

private:
    desktop::DesktopHost& m_host;
    int m_top = 0;
    int m_bottom = 0;
};

TEST_F(DesktopArticlePage, WhileThePageShowsOnlyTheRowsThatChangeAreDrawnAgain) {
    if (!launchAndOpenDrawnArticle()) {
        GTEST_SKIP() << "no web engine in this desktop";
    }
    ASSERT_FALSE(HasFailure());
    auto& bar = nav()->navigationBar();
    Rect titleArea = bar.convertRectTo(bar.bounds(), nullptr);
    ASSERT_LE(titleArea.maxY(), shownPage.minY()) << "the title lies above the page";

    DrawnArea drawn(host());
    // A turn of the app's loop that changes nothing draws nothing.
    host().context().loop().post([] {});
    auto unchanged = desktoptest::shownPicture(host());
    EXPECT_TRUE(drawn.empty()) << drawn.rows();

    // A new title draws the title's rows again, not the page below them.
    host().context().loop().post([page = page] { page->setTitle("露米精选文章 42"); });
    // The window draws on its frame clock's next tick, which may come after the loop is idle.
    ASSERT_TRUE(desktoptest::spinUntil([&] { return !drawn.empty(); }));
    auto after = desktoptest::shownPicture(host());
    EXPECT_GE(drawn.top(), host().widgetFromPoint({0, titleArea.minY() - 1}).y) << drawn.rows();
    EXPECT_LE(drawn.bottom(), host().widgetFromPoint({0, shownPage.minY()}).y) << drawn.rows();
    ASSERT_NE(unchanged, nullptr);
    ASSERT_NE(after, nullptr);
    // The page shows as it did, but for its own scrollbar along its right edge, which the engine
    // shows and fades by itself.
    Rect besideScrollbar = shownPage;
    besideScrollbar.size.width -= OwnScrollbarWidth;
    int unlike = 0;
    auto pagePoints = gridOf(besideScrollbar, 6);
    for (Point point : pagePoints) {
        unlike += difference(desktoptest::pixel(*after, point), desktoptest::pixel(*unchanged, point)) > 2;
    }
    EXPECT_EQ(unlike, 0) << "of " << pagePoints.size() << " points of the page, these changed";
}

// The last fits the test display at zoom 2.
INSTANTIATE_TEST_SUITE_P(Screens, DesktopArticleOverlays,
                         ::testing::Values(ZoomedScreen{{375, 812}}, ZoomedScreen{{320, 568}},
                                           ZoomedScreen{{320, 480}, 2}),
                         [](const ::testing::TestParamInfo<ZoomedScreen>& info) { return info.param.name(); });

} // namespace

} // namespace desktop_article_page_test
