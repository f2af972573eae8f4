#pragma once
// The one router for a tapped goods item: every goods list hands it the item with itself as the
// target that gets the item back when the opened screen closes. An item still on sale with a
// mobile shop page opens the buy-link page (one page for the whole run), any other the in-app
// detail. It also opens the goods list of a footprint entry or of a shop notice, the "open on
// computer" screen and the older sign-in page. Everything it opens is pushed, animated, on the
// app's one navigation stack; a tap that comes while a screen is still sliding in opens nothing.

#include "GoodsLinkDelegate.h"

#include <memory>
#include <string>

namespace kit::ui {
class NavigationController;
class ViewController;
} // namespace kit::ui

class FootprintsModel;
class GoodsLinkViewController;
class GoodsModel;
class NoticeModel;
class ShopModel;

class NavUniPush {
public:
    static std::shared_ptr<NavUniPush> sharedUniPush();

    // Keeps the four (until the next call) and opens the goods item. The target is held until the
    // next call; a target that also adopts LocalDetailVCDelegate hears from the in-app detail.
    void goodsListSelectGoods(std::shared_ptr<GoodsModel> goods, std::shared_ptr<GoodsLinkDelegate> target,
                              std::string pvID, std::string entrance);
    // The buy-link page for an item with a mobile shop page, else the in-app detail.
    void checkGoods();
    void gotoGoodsLink();
    void gotoLocalDetailViewController();

    // The one buy-link page, made on first use.
    std::shared_ptr<GoodsLinkViewController> goodsLinkVC();
    // The one buy-link page with its kind of opening set; the caller sets the rest and pushes it.
    // While that page is already on the stack, a page of its own for this opening instead.
    std::shared_ptr<GoodsLinkViewController> getGoodsLinkVCWithtypeString(const std::string& typeString);

    // Nothing for a missing entry.
    void gotoGoodsListWithFPModel(std::shared_ptr<FootprintsModel> entry, std::string entrance);
    // The goods list of the notice's shop: the one given, else the local shop of the notice's id,
    // else the shop as the notice names it (id, title, logo). Nothing for a notice without a shop.
    void gotoMerNoticeWithNotice(const NoticeModel& notice, std::shared_ptr<ShopModel> shop);
    void gotoAcroScreenViewControllerWithGoods(std::shared_ptr<GoodsModel> goods);
    void gotoAttendViewController();

    const std::shared_ptr<GoodsModel>& goods() const { return m_goods; }
    const std::shared_ptr<GoodsLinkDelegate>& target() const { return m_target; }
    const std::string& pvID() const { return m_pvID; }
    const std::string& entrance() const { return m_entrance; }

    // Pushes a screen, animated, on the app's one navigation stack.
    static void push(const std::shared_ptr<kit::ui::ViewController>& screen);

private:
    static std::shared_ptr<kit::ui::NavigationController> nav();
    static std::shared_ptr<GoodsLinkViewController> makeGoodsLinkPage();
    bool isOnStack(const std::shared_ptr<kit::ui::ViewController>& screen) const;

    std::shared_ptr<GoodsLinkDelegate> m_target;
    std::shared_ptr<GoodsModel> m_goods;
    std::string m_pvID;
    std::string m_entrance;
    std::shared_ptr<GoodsLinkViewController> m_goodsLinkVC;
};
