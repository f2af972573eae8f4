/*
 * Drives the app through the Mine page on a Host and pictures what its entries, settings, gender
 * choice and profile open. Each round shows the Mine page again, taps something on it, takes its
 * pictures and pops back to the stack depth measured at the start, so a step that did not work out
 * costs only the pictures behind it. Conditions chained with && carry the order: the tap comes
 * first, then the check of the screen it should have opened, then the picture.
 */
#include "MineWalk.h"

#include "FirstRunWalk.h"
#include "Host.h"
#include "WalkPictures.h"
#include "WalkSteps.h"
#include "WalkTimes.h"

#include "account/AboutUSViewController.h"
#include "account/EditInfoViewController.h"
#include "account/EditIntroViewController.h"
#include "account/GenderSelectController.h"
#include "account/MineView.h"
#include "account/OrderTryViewController.h"
#include "account/WebSiteViewController.h"
#include "app/MainView.h"
#include "articles/AttentionListViewController.h"
#include "articles/AttentionPictureViewController.h"
#include "net/state/MMUserInfoManager.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/TableView.h"

#include <algorithm>
#include <memory>
#include <string>

namespace headless {

namespace {

// `shows` is the text scrolled to and tapped, passed on as it stands, trailing space included.
// `picture` names the picture and also selects the follow-up in walkMine, so renaming
// "mine_orders" or "mine_shared_articles" here means changing the comparison there.
struct Entry {
    const char* shows;
    const char* picture;
};

// The shortcut tiles, then the menu rows, as the page lists them.
constexpr Entry Entries[] = {
    {"盯着的商品", "mine_watched_goods"},   {"购物车 ", "mine_cart"},
    {"我的订单 ", "mine_orders"},           {"我的试用 ", "mine_trials"},
    {"收藏的文章", "mine_shared_articles"}, {"推荐中显示内容开关", "mine_recommend_switches"},
    {"视图切换", "mine_list_style"},        {"推荐应用给好友", "mine_recommend_app"},
    {"建议与帮助", "mine_suggestion"},      {"加入我们", "mine_join_us"},
};

// A shop list's first row opens that shop's page.
void pictureShopPage(Host& host, WalkPictures& pictures) {
    auto list = expectScreen<OrderTryViewController>(host, "Mine page: the orders' shop list");
    // The empty check must come before the cell of row 0 is asked for below.
    if (!list || !stepDone(host, !list->dataArray().empty(), "orders: the shop list is empty")) {
        return;
    }
    // Tapping by the row's own text keeps this independent of which shops the server lists.
    if (tapShown(host, list->tableView()->cellForRow({0, 0})->textLabel()->text()) &&
        expectScreen<WebSiteViewController>(host, "orders: the first shop's page")) {
        pictures.take("mine_orders_shop_page");
    }
}

// The first picture the user collected opens large from the collection list.
void pictureCollectedPicture(Host& host, WalkPictures& pictures) {
    auto list = expectScreen<AttentionListViewController>(host, "Mine page: the collection list");
    if (!list) {
        return;
    }
    const auto& rows = list->dataSource();
    auto picture = std::find_if(rows.begin(), rows.end(),
                                [](const auto& row) { return row.type == AttentionListViewController::Picture; });
    if (!stepDone(host, picture != rows.end(), "collection: the list shows no picture")) {
        return;
    }
    // The position in the data serves as the row in section 0: a first picture at the third place
    // gives 3 - 1 = row 2.
    kit::ui::IndexPath at{0, int(picture - rows.begin())};
    // The row may lie off the screen, where a finger cannot reach it; it is scrolled to the middle
    // and the screen settles before its cell is fetched and tapped.
    list->tableView()->scrollToRow(at, kit::ui::TableViewScrollPosition::Middle, false);
    host.settleScreen(SettleSeconds);
    if (stepDone(host, host.tap(list->tableView()->cellForRow(at)), "collection: the picture row took no tap") &&
        host.settleScreen(TransitionSeconds) &&
        expectScreen<AttentionPictureViewController>(host, "collection: the picture viewer")) {
        pictures.take("mine_collected_picture");
    }
}

} // namespace

std::vector<std::filesystem::path> walkMine(Host& host, const std::filesystem::path& folder) {
    WalkPictures pictures(host, folder);
    if (!showMinePage(host)) {
        return {};
    }
    // Taken while the Mine page shows and before any login, so every popTo below returns to this
    // same level.
    auto depth = stackDepth();
    std::vector<std::filesystem::path> written;
    // The first-run walk logs the server's user in; a walk of its own does it here.
    if (!MMUserInfoManager::sharedPaser()->userIsLogin()) {
        // The login's files come back separately and lead the result; the walk's own are appended
        // at the end.
        written = pictureLogin(host, folder);
    }

    for (const Entry& entry : Entries) {
        auto page = showMinePage(host);
        if (page && host.scrollUntilTextShows(*page->tableView(), entry.shows) && tapShown(host, entry.shows)) {
            pictures.take(entry.picture);
            // The string_view makes this compare characters; two plain const char pointers would
            // compare addresses.
            if (entry.picture == std::string_view("mine_orders")) {
                pictureShopPage(host, pictures);
            } else if (entry.picture == std::string_view("mine_shared_articles")) {
                pictureCollectedPicture(host, pictures);
            }
        }
        // Runs whether or not the entry opened, so the next one starts from the same depth.
        popTo(host, depth);
    }

    auto page = showMinePage(host);
    // The rows above may have scrolled the page's head, and its settings button, out of a small phone.
    if (page) {
        host.scrollUntil(*page->tableView(), [&] { return host.isVisible(*page->settingsButton()); });
    }
    if (page && host.tap(page->settingsButton())) {
        host.advance(1);
        pictures.take("mine_settings");
        if (tapShown(host, "关于我们") && expectScreen<AboutUSViewController>(host, "settings: the about page")) {
            pictures.take("mine_settings_about");
        }
    }
    // Going back by depth works however far the settings steps got.
    popTo(host, depth);
    page = showMinePage(host);
    if (page && stepDone(host, host.tap(page->genderButton()), "Mine page: the gender button took no tap") &&
        expectScreen<GenderSelectController>(host, "Mine page: the gender choice")) {
        pictures.take("mine_gender_choice");
    }
    popTo(host, depth);
    page = showMinePage(host);
    // Asked again because the login above may not have left a user logged in.
    if (page && MMUserInfoManager::sharedPaser()->userIsLogin() && host.tap(page->avatar())) {
        host.advance(1);
        pictures.take("mine_profile");
        auto profile = expectScreen<EditInfoViewController>(host, "Mine page: the profile");
        if (profile && stepDone(host, host.tap(profile->introLabel()), "profile: the intro took no tap") &&
            expectScreen<EditIntroViewController>(host, "profile: the intro editor")) {
            pictures.take("mine_profile_intro");
        }
    }
    popTo(host, depth);
    written.insert(written.end(), pictures.written().begin(), pictures.written().end());
    return written;
}

} // namespace headless
