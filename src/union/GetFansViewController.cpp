// Building the hub from its menu item: the tabs of each menu, their pages and the page bridge.
#include "GetFansViewController.h"

#include "ActivityListView.h"
#include "HBActivityView.h"
#include "HBWebView.h"
#include "MyShareView.h"

#include "articles/ArticleMainView.h"
#include "net/AppConfig.h"
#include "net/state/MMUserInfoManager.h"
#include "store/WsMenuModel.h"
#include "union/ActivityConfig.h"
#include "union/WsWebWithJS.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/services/JavascriptBridge.h"
#include "kit/ui/Screen.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>

using namespace kit::ui;

namespace {

// The three vectors run in parallel: entry i of each belongs to the same tab, so they must have
// the same length.
struct TabSet {
    int64_t menuId;
    // Tab titles; an empty first title stands for the menu item's own title.
    std::vector<std::string> titles;
    std::vector<std::string> normal;
    std::vector<std::string> selected;
};

// The table is built on the first call and then shared. A new menu needs a row here, a larger
// array size and its addresses in configureTabs. With fewer rows than the size, the spare entries
// would have menu id 0 and no titles, which configureTabs cannot take.
const std::array<TabSet, 7>& tabSets() {
    static const std::array<TabSet, 7> sets{{
        {GetFansViewController::WeChatGroupMenu,
         {"微群交友", "高效加群"},
         {"qunGetFans_default.png", "quickJoin_default.png"},
         {"qunGetFans_highLight.png", "quickjoin_highLight.png"}},
        {GetFansViewController::CertificationMenu,
         {"欢迎加入", "审核列表"},
         {"hi_default.png", "checkList_default.png"},
         {"hi_highlight.png", "checkList_highlight.png"}},
        {GetFansViewController::ArticleMenu,
         {"", "我分享的妙文"},
         {"articleGetFans_default.png", "myShare_default.png"},
         {"articleGetFans_highlight.png", "myShare_highlight.png"}},
        {GetFansViewController::FriendsMenu,
         {"自由交友", "高效加友"},
         {"freeGetFans_default.png", "quickJoin_default.png"},
         {"freeGetFans_highLight.png", "quickjoin_highLight.png"}},
        {GetFansViewController::ActivityGuideMenu,
         {"活动说明", "活动步骤"},
         {"getFans_default.png", "step_default.png"},
         {"getFans_highlight.png", "step_highlight.png"}},
        {GetFansViewController::ActivityListMenu,
         {"全部活动", "我的活动", "活动说明"},
         {"lb_all_off.png", "lb_personal_off.png", "step_default.png"},
         {"lb_all_on.png", "lb_personal_on.png", "step_highlight.png"}},
        {GetFansViewController::ActivityViewMenu,
         {"所有活动", "我参与的活动"},
         {"lb_all_off.png", "lb_personal_off.png"},
         {"lb_all_on.png", "lb_personal_on.png"}},
    }};
    return sets;
}

// The friend-making pages are told they show in the app.
std::string withTypeSuffix(const std::string& url) {
    // An address "p" becomes "p?type=ios", while "p?id=3" becomes "p?id=3&type=ios".
    return url + (url.find('?') == std::string::npos ? "?type=ios" : "&type=ios");
}

// The address of the activity explanation page: "desc" of the first stored activity setting.
std::string activityExplanationURL() {
    return ActivityConfig::text(0, "desc");
}

} // namespace

// Taken from the screen, so the width does not depend on whether the hub's view has its final size
// yet.
double GetFansViewController::contentWidth() {
    return Screen::current().applicationFrame().size.width;
}

// Worked out anew at each call, which selectArticleTab relies on to correct pages made too early.
// A view 504 high gives a page 458 high.
Rect GetFansViewController::articlePageFrame() {
    return {0, 0, contentWidth(), viewHeight() - 46};
}

int64_t GetFansViewController::menuId() const {
    int64_t id = -1;
    if (m_wsMenu) {
        const std::string& text = m_wsMenu->menu_id;
        // Parsing stops at the first character that is no digit, so "12" and "12a" both give 12.
        // Empty, non-numeric or overflowing text leaves id at -1, which matches no menu.
        std::from_chars(text.data(), text.data() + text.size(), id);
    }
    return id;
}

// The menu is stored first because menuId(), the web view's size and bridge, and the activity
// view's address all read it. It must not be null, since configureTabs dereferences it.
void GetFansViewController::setWsMenu(std::shared_ptr<WsMenuModel> menu) {
    m_wsMenu = std::move(menu);
    setTitle(m_wsMenu ? m_wsMenu->title : std::string());
    createWebView();
    getHbView();
    Rect application = Screen::current().applicationFrame();
    // With an application frame 548 high the bar starts at 458, which is also where a page ends
    // that leaves 46 free in a view 504 high.
    m_bottomBar = GenFansBottomBar::initWithFrame({0, application.size.height - 90, application.size.width, 50});
    // The delegate must be set before configureTabs, because the first tab choice happens there
    // and would otherwise not reach itemSelected.
    m_bottomBar->setDelegate(weakSelf<GetFansViewController>());
    view()->addSubview(m_bottomBar);
    // The article menu shows native pages only, so its web view never joins the hub's view.
    if (menuId() == ArticleMenu) {
        configureTabs();
        return;
    }
    // At the bottom of the stack the web view lies under the bar and the lists. It has to be in
    // place before configureTabs, since the first choice may put a loading view directly above it.
    view()->insertSubview(m_webView, 0);
    configureTabs();
}

// Sets the page addresses first and fills the bar last, because filling it selects a tab that may
// load m_urlString straight away.
void GetFansViewController::configureTabs() {
    int64_t id = menuId();
    const WsMenuModel& menu = *m_wsMenu;
    switch (id) {
    case WeChatGroupMenu:
    case FriendsMenu:
        m_urlString = withTypeSuffix(menu.tzlj_url);
        m_rightUrl = menu.ksjr_url;
        break;
    case CertificationMenu: {
        auto user = MMUserInfoManager::sharedPaser()->curUserInfo();
        // Without a current user the uid is empty, and the addresses are still built, with nothing
        // between "user_id/" and "/usign/".
        std::string uid = user ? kit::readText(*user, "uid") : std::string();
        std::string sign = Utils::replaceBaseString(user ? kit::readText(*user, "user_sign") : std::string());
        std::string root = AppConfig::shared()->apiRoot();
        m_urlString = root + "Weixin/rzNew/user_id/" + uid + "/usign/" + sign;
        m_rightUrl = root + "Weixin/wxAudit/user_id/" + uid + "/usign/" + sign;
        break;
    }
    case ActivityGuideMenu:
        m_urlString = menu.jfyl_url;
        m_rightUrl = menu.sybz_url;
        break;
    // m_urlString stays empty here, as the left tab is a native list. The title replaces the
    // menu's own one set in setWsMenu.
    case ActivityListMenu:
        setTitle("全部活动");
        m_rightUrl = activityExplanationURL();
        break;
    case ActivityViewMenu:
        // Only the right tab is a page of the hub's web view; the menu's tzlj_url goes to the
        // activity view in getHbView.
        m_rightUrl = menu.ksjr_url;
        break;
    default:
        break;
    }
    // An id without a row gives the bar no titles here, so no tab content is set up for it.
    for (const auto& set : tabSets()) {
        if (set.menuId != id) {
            continue;
        }
        // Copied because the table is shared and constant, while an empty first title is filled in
        // from this menu.
        std::vector<std::string> titles = set.titles;
        if (titles.front().empty()) {
            titles.front() = menu.title;
        }
        m_bottomBar->setImgArray(set.normal);
        m_bottomBar->setHighImgArray(set.selected);
        // Last: the bar chooses its left tab at once.
        m_bottomBar->setTitleArray(titles);
    }
}

// Size and bridge are decided once, from the menu known at the first call, so the menu must be
// stored before. The flexible mask lets the web view follow the hub's later size, unlike the
// article pages.
const std::shared_ptr<WebView>& GetFansViewController::createWebView() {
    if (m_webView) {
        return m_webView;
    }
    double bottom = menuId() == ArticleMenu ? 110 : 46;
    m_webView = std::make_shared<WebView>(Rect{0, 0, contentWidth(), viewHeight() - bottom});
    m_webView->setBackgroundColor(Color::white());
    m_webView->setOpaque(false);
    m_webView->setScalesPageToFit(true);
    m_webView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    if (menuId() != ArticleMenu) {
        attachBridge();
    }
    return m_webView;
}

// The hub is handed over here as the delegate for the web view's events, so didFinishLoad and
// didFailLoad, and with them the unlocking of the bar, depend on this call. The hub owns the
// bridge and the bridge keeps the handler, so a strong capture would keep both alive for good.
void GetFansViewController::attachBridge() {
    WsWebWithJS::enableBridgeLogging();
    auto weak = weakSelf<GetFansViewController>();
    m_bridge = JavascriptBridge::bridgeForWebView(
        m_webView, weak, [weak](const kit::Value& message, BridgeResponseCallback respond) {
            auto screen = weak.lock();
            if (!screen) {
                return;
            }
            WsWebWithJS::sharedManager()->dealWebViewWithJS(message, screen->m_webView);
            // Each message goes to the shared manager first, and this reply comes on top of it,
            // for "checkVersion" alone. The object test comes before the read of "action", and the
            // page may have given no callback.
            if (message.is_object() && kit::readText(message, "action") == "checkVersion" && respond) {
                respond(kit::Value(HBWebView::BridgeVersion));
            }
        });
}

// The address is set only when the view is made, so a call before the menu is stored would leave
// it empty. setWsMenu makes the view for each menu, though only the activity view menu shows it.
const std::shared_ptr<HBActivityView>& GetFansViewController::getHbView() {
    if (!m_hbView) {
        m_hbView = HBActivityView::initWithFrame({0, 0, contentWidth(), viewHeight() - 110});
        m_hbView->setUrlString(m_wsMenu ? m_wsMenu->tzlj_url : std::string());
    }
    return m_hbView;
}

// The frame given here, as in getMyShareView, is provisional: selectArticleTab sets it again each
// time the page shows.
const std::shared_ptr<ArticleMainView>& GetFansViewController::getAddFansView() {
    if (!m_addFansView) {
        m_addFansView = ArticleMainView::initWithFrame(articlePageFrame());
    }
    return m_addFansView;
}

const std::shared_ptr<MyShareView>& GetFansViewController::getMyShareView() {
    if (!m_myShareView) {
        m_myShareView = MyShareView::initWithFrame(articlePageFrame());
    }
    return m_myShareView;
}
