#include "UnionMemberWalk.h"

#include "ActivityWalkSteps.h"
#include "Host.h"
#include "UnionWalkSteps.h"
#include "WalkPictures.h"

#include "app/MainView.h"
#include "net/AppConfig.h"
#include "store/WsMenuModel.h"
#include "union/BusinessInfoViewController.h"
#include "union/CerViewController.h"
#include "union/GetCodeViewController.h"
#include "union/GetFansNewController.h"
#include "union/GetFansViewController.h"
#include "union/MicroBusiness.h"
#include "union/MicroBusinessViewController.h"
#include "union/PublishViewController.h"
#include "union/StrategyViewController.h"
#include "union/WsGetFansView.h"

#include "kit/ui/Button.h"

#include <nlohmann/json.hpp>

#include <string>

namespace headless {

namespace {

// The local server's union member with a published profile, and the walks' first user.
constexpr const char* MemberAccount = "13900139000";
constexpr const char* MemberPassword = "pass1234";
constexpr const char* FirstAccount = "xiaoman@example.com";
constexpr const char* FirstPassword = "secret88";

// The menu web pages (menus 7 and 10): the page, the help its button opens, and for the first
// the strategy page the help leads to.
void pictureMenuWebPages(Host& host, WalkPictures& pictures) {
    struct MenuPage {
        const char* tile;
        const char* name;
        const char* strategy; // the help's left button, when the walk follows it
    };
    for (const MenuPage& menu :
         {MenuPage{"高效加群", "union_menu_7", "闪电加群攻略"}, MenuPage{"高效加友", "union_menu_10", nullptr}}) {
        auto page = showUnionPage(host);
        auto root = stackDepth();
        if (!page || !tapMenuTile(host, *page, menu.tile)) {
            continue;
        }
        auto web = topScreenAs<GetFansNewController>();
        if (!web || !waitAsTimePasses(host, [&] { return !web->isPageLoading(); })) {
            popTo(host, root);
            continue;
        }
        std::string name = menu.name;
        pictures.take(name + "_page");
        if (menu.strategy) {
            // The page's "复制微信号": the dispatcher copies and offers to open WeChat.
            sendFromPage(host, web->webView(),
                         {{"action", "copyToWeChat"},
                          {"copy", "lumi_kefu"},
                          {"title", "复制成功"},
                          {"content", "打开微信添加好友"}});
            pictures.take(name + "_copy_alert");
            closeAlert(host, "取消");
        }
        if (web->helpButton() && host.tap(web->helpButton())) {
            host.advance(1);
            pictures.take(name + "_help");
            if (!menu.strategy) {
                closeAlert(host);
            } else if (tapShown(host, menu.strategy)) {
                if (auto strategy = topScreenAs<StrategyViewController>()) {
                    waitAsTimePasses(host, [&] { return !strategy->isPageLoading(); });
                    pictures.take(name + "_strategy");
                }
            }
        }
        popTo(host, root);
    }
}

// Every tab of a hub's bottom bar, from the left one it opens on; each picture once its page or
// list is in.
void pictureHubTabs(Host& host, WalkPictures& pictures, GetFansViewController& hub, const std::string& name) {
    auto bar = hub.bottomBar();
    struct Tab {
        std::shared_ptr<kit::ui::Button> button;
        const char* suffix;
    };
    bool first = true;
    for (const Tab& tab :
         {Tab{bar->leftBtn(), "_left"}, Tab{bar->midBtn(), "_middle"}, Tab{bar->rightBtn(), "_right"}}) {
        if (!tab.button) {
            continue;
        }
        if (!first && !host.tap(tab.button)) {
            continue;
        }
        first = false;
        waitAsTimePasses(host, [&] { return !hub.isShowingIndicator(); });
        pictures.take(name + tab.suffix);
    }
}

// A seller's profile as the pages hand it over, with the local server's pictures.
kit::Value sellerOfPage() {
    std::string base = AppConfig::shared()->assetBase();
    return {{"id", "101"},
            {"weixin_name", "小鹿美妆"},
            {"weixin_id", "lumi_beauty"},
            {"desc", "正品美妆护肤，每天上新，欢迎加我微信咨询。"},
            {"wx_avatar_img", base + "/static/goods/1.png"},
            {"qr_code_img", base + "/static/goods/2.png"}};
}

// The seller detail on top, once the server's copy of the profile has come back.
void pictureSellerDetail(Host& host, WalkPictures& pictures, const std::string& name) {
    if (auto detail = topScreenAs<BusinessInfoViewController>()) {
        waitAsTimePasses(host, [&] { return detail->qrcodeImg()->image() != nullptr; });
        pictures.take(name);
    }
}

// The hubs the member's taps open (menus 8, 9, 11 and 12); on menu 8's welcome page a seller's
// name opens the seller detail ("infoPage").
void pictureTappedHubs(Host& host, WalkPictures& pictures) {
    struct Hub {
        const char* tile;
        const char* name;
    };
    for (const Hub& entry : {Hub{"互粉联盟", "union_hub_8"}, Hub{"文章加粉", "union_hub_9"},
                             Hub{"红包加粉", "union_hub_11"}, Hub{"朋友圈素材", "union_hub_12"}}) {
        auto page = showUnionPage(host);
        auto root = stackDepth();
        if (!page || !tapMenuTile(host, *page, entry.tile)) {
            continue;
        }
        auto hub = topScreenAs<GetFansViewController>();
        if (hub) {
            pictureHubTabs(host, pictures, *hub, entry.name);
        }
        if (hub && hub->wsMenu()->menu_id == "8") {
            host.tap(hub->bottomBar()->leftBtn());
            waitAsTimePasses(host, [&] { return !hub->isShowingIndicator(); });
            sendFromPage(host, hub->createWebView(), {{"action", "infoPage"}, {"content", sellerOfPage()}});
            pictureSellerDetail(host, pictures, "union_seller_detail");
        }
        popTo(host, root);
    }
}

// The hub's menus that no tile opens (7 and 10 open their web page, 99 is not on the menu), as
// the hub shows them when it is handed one.
void pictureUntappedHubs(Host& host, WalkPictures& pictures) {
    auto page = showUnionPage(host);
    if (!page) {
        return;
    }
    auto root = stackDepth();
    auto menus = page->dataSource();
    std::string base = AppConfig::shared()->assetBase();
    menus.push_back(
        WsMenuModel::jsonPaserOneWsMenuWithDictionary({{"id", "99"},
                                                       {"title", "红包活动"},
                                                       {"tzlj_url", base + "/static/pages/hongbao-rules.html"},
                                                       {"ksjr_url", base + "/static/pages/hongbao-share.html"}}));
    for (const auto& menu : menus) {
        if (!menu || (menu->menu_id != "7" && menu->menu_id != "10" && menu->menu_id != "99")) {
            continue;
        }
        auto hub = std::make_shared<GetFansViewController>();
        hub->setWsMenu(menu);
        pushScreen(host, hub);
        pictureHubTabs(host, pictures, *hub, "union_hub_" + menu->menu_id);
        popTo(host, root);
    }
}

// The member's own profile with its audit band, and the form "修改" opens on it.
void pictureMemberProfile(Host& host, WalkPictures& pictures) {
    auto root = stackDepth();
    auto mine = openOwnMicroBusiness(host);
    if (mine && waitAsTimePasses(host, [&] { return mine->weixinModel() != nullptr; })) {
        pictures.take("union_my_business_member");
        // The row's own button, not the row around it.
        if (host.tapText("修改")) {
            host.advance(1);
        }
        if (topScreenAs<PublishViewController>()) {
            pictures.take("union_profile_form_edit");
        }
    }
    popTo(host, root);
}

// The audit page, which no screen opens, and the code guide its page leads to.
void pictureAuditPages(Host& host, WalkPictures& pictures) {
    auto root = stackDepth();
    auto audit = std::make_shared<CerViewController>();
    pushScreen(host, audit);
    waitAsTimePasses(host, [&] { return !audit->isPageLoading(); });
    pictures.take("union_audit_page");
    sendFromPage(host, audit->webView(), kit::Value(std::string(R"({"type":"confirmCodeGuide"})")));
    if (auto guide = topScreenAs<GetCodeViewController>()) {
        waitAsTimePasses(host, [&] { return !guide->isPageLoading(); });
        pictures.take("union_code_guide");
    }
    popTo(host, root);
}

// The seller list, which no screen places, and the detail of a seller tapped on it.
void pictureSellerList(Host& host, WalkPictures& pictures) {
    auto root = stackDepth();
    auto list = MicroBusiness::initWithFrame({0, 0, 320, 0});
    pushHolding(host, list, "微信号");
    if (!waitAsTimePasses(host, [&] { return !list->dataSource().empty(); })) {
        popTo(host, root);
        return;
    }
    pictures.take("union_seller_list");
    if (tapShown(host, "山间茶舍")) {
        pictureSellerDetail(host, pictures, "union_seller_detail_from_list");
    }
    popTo(host, root);
}

} // namespace

std::vector<std::filesystem::path> walkUnionMember(Host& host, const std::filesystem::path& folder) {
    WalkPictures pictures(host, folder);
    if (!logInAs(host, MemberAccount, MemberPassword)) {
        return {};
    }
    if (showUnionPage(host)) {
        pictures.take("union_menu_page_member");
    }
    pictureMenuWebPages(host, pictures);
    pictureTappedHubs(host, pictures);
    pictureUntappedHubs(host, pictures);
    pictureMemberProfile(host, pictures);
    pictureAuditPages(host, pictures);
    pictureSellerList(host, pictures);
    logInAs(host, FirstAccount, FirstPassword);
    showRootPage(host, MainView::HomePage);
    return pictures.written();
}

} // namespace headless
