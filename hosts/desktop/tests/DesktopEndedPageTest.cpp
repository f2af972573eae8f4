// Pages whose web process ends under them (a crash, the system taking its memory): the shop,
// article and union pages, killed while their page is on its way and again once it has come, take
// their loading view away and show what they show for a failed load, and a reload brings the page
// back in a web process of its own (for the shop page lost once it had come: the same goods opened
// again).
#include "DesktopTestSupport.h"
#include "PageScreens.h"
#include "WebProcesses.h"

#include "articles/DiscoverInfoVC.h"
#include "goods/GoodsLinkViewController.h"
#include "union/CheckViewController.h"

#include "net/state/MMUserInfoManager.h"
#include "widgets/BundlePicture.h"
#include "widgets/MMIndicatorView.h"

#include "kit/net/HttpClient.h"
#include "kit/services/WebView.h"
#include "kit/ui/Button.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace desktop_ended_page_test {

namespace {

using kit::ui::WebView;

// Stands in front of the screen's own delegate of its web view: the screen hears every load as
// before, and the test hears what it heard.
class Overheard : public kit::ui::WebViewDelegate {
public:
    explicit Overheard(std::shared_ptr<kit::ui::WebViewDelegate> screen) : m_screen(std::move(screen)) {}

    bool shouldStartLoad(WebView& view, const kit::HttpRequest& request, kit::ui::WebNavigationType type) override {
        auto screen = m_screen.lock();
        return !screen || screen->shouldStartLoad(view, request, type);
    }
    void didStartLoad(WebView& view) override {
        events.push_back("start");
        if (auto screen = m_screen.lock()) {
            screen->didStartLoad(view);
        }
    }
    void didFinishLoad(WebView& view) override {
        events.push_back("finish");
        if (auto screen = m_screen.lock()) {
            screen->didFinishLoad(view);
        }
    }
    void didFailLoad(WebView& view, const kit::ui::WebError& error) override {
        events.push_back("fail " + std::to_string(error.code));
        if (auto screen = m_screen.lock()) {
            screen->didFailLoad(view, error);
        }
    }

    std::vector<std::string> events;

private:
    std::weak_ptr<kit::ui::WebViewDelegate> m_screen;
};

const std::string LostConnection = "fail " + std::to_string(kit::HttpError::NetworkConnectionLost);

// A screen with a page, as a person sees it.
struct PageScreen {
    std::shared_ptr<WebView> web;
    // The screen's loading view shows.
    std::function<bool()> loading;
    // What the screen shows for a failed load beside taking its loading view away, if anything.
    const char* failureTip = nullptr;
    // Loads the page again as the screen lets a person, or as the app does.
    std::function<void()> reload;
    // Where a person may also leave the screen and open the same page again (the same goods from a
    // list: the app reuses its one shop page), does that, for the page lost once it had come.
    std::function<void()> openAgain;
};

// How a screen is opened on a page of the local server.
struct ScreenKind {
    const char* name;
    // The route or path of its page on the server.
    const char* pagePath;
    std::function<PageScreen(desktop::DesktopHost&, devserver::DevServer&)> open;
};

bool indicatorShows() {
    return desktoptest::findShown<MMIndicatorView>() != nullptr;
}

// The shop page's bottom bar's refresh button.
std::shared_ptr<kit::ui::View> refreshButton() {
    auto refresh = bundlePicture("wap_refresh.png");
    auto found = desktoptest::findShown([&](const kit::ui::View& view) {
        auto button = dynamic_cast<const kit::ui::Button*>(&view);
        return button && button->image(kit::ui::ControlState::Normal) == refresh;
    });
    return found.empty() ? nullptr : found.front();
}

PageScreen openShopPage(desktop::DesktopHost& host, devserver::DevServer& server) {
    auto page = desktoptest::openShopPage(server.baseUrl() + "/static/goods/1.html");
    if (!page) {
        return {};
    }
    return {page->webView(), [] { return desktoptest::findText("正在加载中...") != nullptr; },
            GoodsLinkViewController::LoadFailedTip, [&host] { EXPECT_TRUE(desktoptest::clickOn(host, refreshButton)); },
            [page, url = server.baseUrl() + "/static/goods/1.html"] {
                auto nav = page->navigationController();
                nav->popViewController(false);
                ASSERT_TRUE(desktoptest::spinUntil([&] { return nav->topViewController() != page; }));
                EXPECT_EQ(desktoptest::openShopPage(url), page) << "the app's one shop page";
            }};
}

// A screen whose loading view is the app's indicator, with no tip of its own for a failed load and
// no reload of its own: the app reloads its web view.
template <class Screen> PageScreen withIndicator(const std::shared_ptr<Screen>& page) {
    if (!page) {
        return {};
    }
    return {page->webView(), indicatorShows, nullptr, [page] { page->webView()->reload(); }, nullptr};
}

class DesktopEndedPage : public desktoptest::LocalServerApp, public ::testing::WithParamInterface<ScreenKind> {
protected:
    size_t requestsFor(const std::string& path) const {
        auto requests = server().requests();
        return static_cast<size_t>(std::count_if(requests.begin(), requests.end(), [&](const auto& request) {
            return request.path.find(path) != std::string::npos;
        }));
    }

    // The page is whole in the view, in a web process that runs, and the screen's loading view is gone.
    static bool pageIsBack(const PageScreen& screen, const Overheard& heard) {
        return !heard.events.empty() && heard.events.back() == "finish" && !screen.loading() &&
               !screen.web->evaluateJavaScript("document.readyState === 'complete' ? document.title : ''").empty();
    }

    // What the screen shows once it has heard its page fail, beside its loading view gone.
    static bool showsFailure(const PageScreen& screen, const Overheard& heard) {
        return std::count(heard.events.begin(), heard.events.end(), LostConnection) == 1 && !screen.loading() &&
               (!screen.failureTip || desktoptest::findText(screen.failureTip));
    }
};

TEST_P(DesktopEndedPage, KilledWhileItsPageLoadsOrOnceItHasComeItSaysSoAndAReloadBringsThePageBack) {
    ASSERT_TRUE(launch());
    MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "8"}, {"user_sign", "s8"}, {"isActived", 1}});
    server().holdRoute(GetParam().pagePath);
    PageScreen screen = GetParam().open(host(), server());
    ASSERT_TRUE(screen.web);
    if (!screen.web->engine()) {
        GTEST_SKIP() << "no web engine in this desktop";
    }
    auto heard = std::make_shared<Overheard>(screen.web->delegate());
    screen.web->setDelegate(heard);

    // While the page is on its way.
    ASSERT_TRUE(desktoptest::spinUntil([&] { return requestsFor(GetParam().pagePath) > 0 && screen.loading(); }));
    ASSERT_GT(desktoptest::endWebProcesses(), 0);
    EXPECT_TRUE(desktoptest::spinUntil([&] { return showsFailure(screen, *heard); }))
        << desktoptest::shownTexts() << "; heard: " << testing::PrintToString(heard->events);
    server().clearReplies();
    server().releaseHeldReplies();
    screen.reload();
    EXPECT_TRUE(desktoptest::spinUntil([&] { return pageIsBack(screen, *heard); }))
        << desktoptest::shownTexts() << "; heard: " << testing::PrintToString(heard->events);

    // Once it has come. The tip of the first failure has gone first.
    if (screen.failureTip) {
        ASSERT_TRUE(desktoptest::spinUntil([&] { return !desktoptest::findText(screen.failureTip); }));
    }
    heard->events.clear();
    ASSERT_GT(desktoptest::endWebProcesses(), 0);
    EXPECT_TRUE(desktoptest::spinUntil([&] { return showsFailure(screen, *heard); }))
        << desktoptest::shownTexts() << "; heard: " << testing::PrintToString(heard->events);
    (screen.openAgain ? screen.openAgain : screen.reload)();
    EXPECT_TRUE(desktoptest::spinUntil([&] { return pageIsBack(screen, *heard); }))
        << desktoptest::shownTexts() << "; heard: " << testing::PrintToString(heard->events);
    EXPECT_FALSE(screen.web->canGoBack()) << "the page came back in its own place";
}

INSTANTIATE_TEST_SUITE_P(Screens, DesktopEndedPage,
                         ::testing::Values(ScreenKind{"ShopPage", "/static/goods/1.html", openShopPage},
                                           ScreenKind{"ArticlePage", "/index.php/AppWeb/FxArticle/articleDetail",
                                                      [](desktop::DesktopHost&, devserver::DevServer&) {
                                                          return withIndicator(desktoptest::openArticle());
                                                      }},
                                           ScreenKind{"UnionPage", CheckViewController::PagePath,
                                                      [](desktop::DesktopHost&, devserver::DevServer&) {
                                                          return withIndicator(desktoptest::openJoinPage());
                                                      }}),
                         [](const ::testing::TestParamInfo<ScreenKind>& info) { return info.param.name; });

} // namespace

} // namespace desktop_ended_page_test
