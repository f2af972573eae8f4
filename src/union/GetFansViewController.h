#pragma once
// The get-fans hub that an item of the micro-business menu opens, configured wholly by that item:
// a bottom bar of two or three tabs over the chosen tab's content, which is one of the menu's
// server pages (through the page bridge), the article feed and the user's shared articles, or the
// activity lists with the publish button. While a page tab loads, the bar takes no touches.

#include "GenFansBottomBar.h"
#include "MMViewController.h"

#include "kit/services/WebView.h"
#include "kit/ui/Button.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kit::ui {
class JavascriptBridge;
}
class ActivityListView;
class ArticleMainView;
class HBActivityView;
class MMIndicatorView;
class MyShareView;
class NotAcView;
class WsMenuModel;

class GetFansViewController : public MMViewController, public kit::ui::WebViewDelegate, public BarItemSelectedDelegate {
public:
    static constexpr double IndicatorLingerSeconds = 0.2;
    // The menu ids the hub knows.
    static constexpr int64_t WeChatGroupMenu = 7;
    static constexpr int64_t CertificationMenu = 8;
    static constexpr int64_t ArticleMenu = 9;
    static constexpr int64_t FriendsMenu = 10;
    static constexpr int64_t ActivityGuideMenu = 11;
    static constexpr int64_t ActivityListMenu = 12;
    static constexpr int64_t ActivityViewMenu = 99;

    // Configures and builds the whole screen; call once, before the push.
    void setWsMenu(std::shared_ptr<WsMenuModel> menu);
    const std::shared_ptr<WsMenuModel>& wsMenu() const { return m_wsMenu; }

    void itemSelected(int64_t item) override;
    void publishAction();

    void didFinishLoad(kit::ui::WebView& webView) override;
    void didFailLoad(kit::ui::WebView& webView, const kit::ui::WebError& error) override;

    // The parts, made on first use.
    const std::shared_ptr<kit::ui::WebView>& createWebView();
    const std::shared_ptr<HBActivityView>& getHbView();
    const std::shared_ptr<ArticleMainView>& getAddFansView();
    const std::shared_ptr<MyShareView>& getMyShareView();
    const std::shared_ptr<ActivityListView>& getAcListView();
    const std::shared_ptr<ActivityListView>& getMyAcListView();
    const std::shared_ptr<kit::ui::Button>& createButton();
    const std::shared_ptr<NotAcView>& createTestView();

    const std::shared_ptr<GenFansBottomBar>& bottomBar() const { return m_bottomBar; }
    const std::string& urlString() const { return m_urlString; }
    const std::string& rightUrl() const { return m_rightUrl; }
    bool isShowingIndicator() const { return m_indicatorView != nullptr; }

private:
    int64_t menuId() const;
    static double contentWidth();
    // The room an article page fills, above the bar, as the hub's view is now.
    kit::ui::Rect articlePageFrame();
    void configureTabs();
    void attachBridge();
    void selectArticleTab(int64_t item);
    void selectActivityViewTab(int64_t item);
    void selectPageTab(int64_t item);
    void loadPage(const std::string& url);
    void addIndicatView(int64_t item);
    void removeIndicatorView();

    std::shared_ptr<kit::ui::WebView> m_webView;
    std::shared_ptr<kit::ui::JavascriptBridge> m_bridge;
    std::shared_ptr<HBActivityView> m_hbView;
    std::shared_ptr<ArticleMainView> m_addFansView;
    std::shared_ptr<MyShareView> m_myShareView;
    std::shared_ptr<ActivityListView> m_acListView_all;
    std::shared_ptr<ActivityListView> m_acListView_my;
    std::shared_ptr<MMIndicatorView> m_indicatorView;
    std::shared_ptr<GenFansBottomBar> m_bottomBar;
    std::shared_ptr<kit::ui::Button> m_publishBtn;
    std::shared_ptr<NotAcView> m_testView;
    std::string m_urlString;
    std::string m_rightUrl;
    std::shared_ptr<WsMenuModel> m_wsMenu;
};
