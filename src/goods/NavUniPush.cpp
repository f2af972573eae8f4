/*
 * Chooses and pushes the screen for a goods item, a shop's list or a few fixed destinations.
 * goodsListSelectGoods() stores the item, target and tracking strings in members, and checkGoods()
 * and the two goods openers read them from there, so the members must be set before those are
 * called. The buy-link page is cached and set up anew for each opening, while the other screens
 * are created each time. Every opening ends in push(), which needs a navigation stack.
 */
#include "NavUniPush.h"

#include "AcroScreenViewController.h"
#include "AppDelegate.h"
#include "AttendViewController.h"
#include "GoodsLinkViewController.h"
#include "GoodsListViewController.h"
#include "LocalDetailVCDelegate.h"
#include "LocalDetailViewController.h"

#include "store/FootprintsModel.h"
#include "store/GoodsModel.h"
#include "store/MMDBManager.h"
#include "store/NoticeModel.h"
#include "store/ShopModel.h"

#include "kit/base/AppContext.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/View.h"

#include <algorithm>

std::shared_ptr<NavUniPush> NavUniPush::sharedUniPush() {
    return kit::AppContext::current().shared<NavUniPush>();
}

// Null while there is no app delegate. push() then does nothing and isOnStack() answers false.
std::shared_ptr<kit::ui::NavigationController> NavUniPush::nav() {
    auto app = AppDelegate::current();
    return app ? app->nav() : nullptr;
}

void NavUniPush::push(const std::shared_ptr<kit::ui::ViewController>& screen) {
    if (auto stack = nav()) {
        stack->pushViewController(screen, true);
    }
}

// Compares pointers, so it finds this very screen object and not another one of the same class.
bool NavUniPush::isOnStack(const std::shared_ptr<kit::ui::ViewController>& screen) const {
    auto stack = nav();
    if (!stack || !screen) {
        return false;
    }
    auto screens = stack->viewControllers();
    return std::find(screens.begin(), screens.end(), screen) != screens.end();
}

void NavUniPush::goodsListSelectGoods(std::shared_ptr<GoodsModel> goods, std::shared_ptr<GoodsLinkDelegate> target,
                                      std::string pvID, std::string entrance) {
    // A second tap while the first opening still slides in would stack a second screen.
    if (auto stack = nav(); !goods || (stack && stack->isTransitioning())) {
        return;
    }
    m_target = std::move(target);
    m_goods = std::move(goods);
    m_pvID = std::move(pvID);
    m_entrance = std::move(entrance);
    // Tested before has_wap, so an ended sale goes to the in-app detail even when the shop has a
    // mobile page. The very moment of the end counts as ended: end time 1000 at clock 1000 leaves
    // 0.
    if (double(m_goods->goods_endtime) - kit::AppContext::current().now() <= 0) {
        gotoLocalDetailViewController();
        return;
    }
    checkGoods();
}

// Looks only at has_wap, not at the end time, so a direct caller has to deal with ended sales
// itself. Without a stored item it opens the in-app detail.
void NavUniPush::checkGoods() {
    if (m_goods && m_goods->has_wap) {
        gotoGoodsLink();
    } else {
        gotoLocalDetailViewController();
    }
}

void NavUniPush::gotoGoodsLink() {
    // The page may be the cached one and still carry the last opening's values, so item, delegate,
    // pvID and entrance are all set again before the push.
    auto page = getGoodsLinkVCWithtypeString(GoodsLinkViewController::ListGoods);
    page->setCurModel(m_goods);
    page->setDelegate(m_target);
    page->setPvID(m_pvID);
    page->setEntrance(m_entrance);
    push(page);
}

void NavUniPush::gotoLocalDetailViewController() {
    auto detail = std::make_shared<LocalDetailViewController>();
    detail->setCurGoods(m_goods);
    // The target is known only as a GoodsLinkDelegate. If it does not also adopt
    // LocalDetailVCDelegate the cast gives null, and the detail then has nobody to hand the item
    // back to.
    detail->setDelegate(std::dynamic_pointer_cast<LocalDetailVCDelegate>(m_target));
    detail->setPvID(m_pvID);
    push(detail);
}

std::shared_ptr<GoodsLinkViewController> NavUniPush::makeGoodsLinkPage() {
    auto page = std::make_shared<GoodsLinkViewController>();
    page->view()->setBackgroundColor(kit::ui::Color::fromRGB(228, 44, 49));
    return page;
}

std::shared_ptr<GoodsLinkViewController> NavUniPush::goodsLinkVC() {
    if (!m_goodsLinkVC) {
        m_goodsLinkVC = makeGoodsLinkPage();
    }
    return m_goodsLinkVC;
}

std::shared_ptr<GoodsLinkViewController> NavUniPush::getGoodsLinkVCWithtypeString(const std::string& typeString) {
    // The one page can stand on the stack only once: reached again from a screen above it (its
    // in-app detail, a related list), this opening gets a page of its own, and the page below
    // keeps the goods item it shows.
    auto page = isOnStack(goodsLinkVC()) ? makeGoodsLinkPage() : goodsLinkVC();
    page->setTypeString(typeString);
    // The watch blocks are the opener's of this opening only.
    page->setRemoveBlock({});
    page->setAddBlock({});
    return page;
}

void NavUniPush::gotoGoodsListWithFPModel(std::shared_ptr<FootprintsModel> entry, std::string entrance) {
    if (!entry) {
        return;
    }
    auto list = std::make_shared<GoodsListViewController>();
    list->setFpModel(std::move(entry));
    list->setEntrance(std::move(entrance));
    push(list);
}

// Builds a footprint entry for the shop from the best source available and opens its list like any
// other entry. The entry lives only for this opening as far as this method goes: it saves nothing.
void NavUniPush::gotoMerNoticeWithNotice(const NoticeModel& notice, std::shared_ptr<ShopModel> shop) {
    if (!shop) {
        // Searched only when the caller gave no shop. Empty slots are skipped and the first shop
        // with the notice's id wins.
        for (const auto& stored : MMDBManager::sharedManager()->getShopArray()) {
            if (stored && stored->shopID == notice.shopID) {
                shop = stored;
                break;
            }
        }
    }
    auto entry = FootprintsModel::initFootprintsModel();
    entry->fpCat = FootprintsModel::KindShop;
    if (shop) {
        entry->fpID = shop->shopID;
        entry->fpName = shop->shopName;
        entry->fpLatestGoodsId = shop->latestGoodsId;
        entry->fPinup = shop->isFollowed;
        entry->fpLogo = shop->bigLogo;
    } else if (notice.shopID != 0) {
        // A shop the device has not stored yet: the notice names it itself.
        entry->fpID = notice.shopID;
        entry->fpName = notice.nAnnounceTitle;
        entry->fpLogo = notice.logo;
    } else {
        // No shop at all: an untitled list of shop 0 would show nothing of use.
        return;
    }
    gotoGoodsListWithFPModel(entry, "");
}

void NavUniPush::gotoAcroScreenViewControllerWithGoods(std::shared_ptr<GoodsModel> goods) {
    auto screen = std::make_shared<AcroScreenViewController>();
    screen->setCurGoods(std::move(goods));
    push(screen);
}

void NavUniPush::gotoAttendViewController() {
    push(std::make_shared<AttendViewController>());
}
