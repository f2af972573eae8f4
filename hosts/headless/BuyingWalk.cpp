#include "BuyingWalk.h"

#include "HomeWalk.h"
#include "Host.h"
#include "WalkPictures.h"
#include "WalkSteps.h"
#include "WalkTimes.h"

#include "app/MainViewController.h"
#include "goods/AcroScreenViewController.h"
#include "goods/GoodsCell.h"
#include "goods/GoodsLinkViewController.h"
#include "goods/LinkShareView.h"
#include "goods/LoaclDetailShareView.h"
#include "goods/LocalDetailViewController.h"
#include "home/FirstListView.h"
#include "home/FirstView.h"

#include "kit/services/WebView.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewCell.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace headless {

namespace {

// The buy-link page's bottom bar, as it lays its buttons out (right to left: the QQ group, the
// computer; left to right: close, back, refresh, more).
constexpr const char* NoWapContinue = "手机继续浏览";
constexpr const char* AcroScreenItem = "电脑打开";

enum LinkBarButton : size_t { CloseButton = 2, MoreButton = 5 };

std::shared_ptr<kit::ui::View> linkBarButton(const GoodsLinkViewController& page, LinkBarButton which) {
    const auto& bar = page.bottomView();
    return bar && bar->subviews().size() > which ? bar->subviews()[which] : nullptr;
}

// The shop's page is in and the loading overlay has gone.
bool linkPageLoaded(Host& host, const GoodsLinkViewController& page) {
    return host.waitAsTimePasses([&] { return !page.jumpView() && page.webView() && !page.webView()->isLoading(); });
}

// On the buy-link page: its picture, the share panel its more button slides up, and home again
// through its close button.
void pictureBuyLink(Host& host, WalkPictures& pictures, GoodsLinkViewController& page) {
    if (!pictures.check(linkPageLoaded(host, page), "buying: the buy-link page did not load")) {
        return;
    }
    pictures.take("buy_link_page");
    if (pictures.check(host.tap(linkBarButton(page, MoreButton)), "buying: the more button did not take the tap")) {
        host.advance(SettleSeconds);
        if (pictures.check(page.shareView() && host.isVisible(*page.shareView()),
                           "buying: the more button did not slide up the share panel")) {
            pictures.take("buy_link_share_panel");
            host.tap(page.shareBgView());
            host.advance(SettleSeconds);
        }
    }
    pictures.check(host.tap(linkBarButton(page, CloseButton)), "buying: the close button did not take the tap");
    host.advance(TransitionSeconds);
    if (pictures.check(topScreenAs<MainViewController>() != nullptr,
                       "buying: closing did not bring the home page back")) {
        pictures.take("buy_link_closed_home");
    }
}

// A share panel's item is a picture button over its caption; the caption itself takes no tap.
std::shared_ptr<kit::ui::View> shareItemButton(Host& host, std::string_view caption) {
    auto label = host.waitToShow([&] { return host.findText(caption); });
    auto panel = label ? label->superview() : nullptr;
    if (!panel) {
        return nullptr;
    }
    for (const auto& view : panel->subviews()) {
        if (dynamic_cast<const kit::ui::Button*>(view.get()) && view->frame().x() == label->frame().x()) {
            return view;
        }
    }
    return nullptr;
}

// The share panel's "电脑打开" opens the page that sends the goods to a computer; back to the detail.
void pictureAcroScreen(Host& host, WalkPictures& pictures) {
    auto depth = stackDepth();
    if (stepDone(host, host.tap(shareItemButton(host, AcroScreenItem)),
                 "goods detail: the share panel's \"电脑打开\" took no tap") &&
        host.settleScreen(TransitionSeconds) &&
        expectScreen<AcroScreenViewController>(host, "goods detail: the share panel's \"电脑打开\"")) {
        pictures.take("goods_acro_screen");
    }
    popTo(host, depth);
}

// On the in-app detail: its picture, its share panel, and the buy-link page its buy button opens.
void pictureInAppDetail(Host& host, WalkPictures& pictures, LocalDetailViewController& detail) {
    pictures.take("goods_detail");
    detail.shareAction();
    host.advance(SettleSeconds);
    if (pictures.check(detail.shareView() && host.isVisible(*detail.shareView()),
                       "buying: the in-app detail's share panel did not show")) {
        pictures.take("goods_detail_share_panel");
        pictureAcroScreen(host, pictures);
    }
    if (pictures.check(host.tap(detail.linkButton()), "buying: the in-app detail's buy button did not take the tap")) {
        host.advance(TransitionSeconds);
        // A shop without a mobile page: the cross-screen offer, and the phone's browser anyway.
        if (host.isShowing(NoWapContinue)) {
            pictures.take("goods_detail_no_wap_alert");
            host.tapText(NoWapContinue);
            host.advance(TransitionSeconds);
        }
        // Its short link leads off this machine: the page as it stands once the load has ended.
        auto page = topScreenAs<GoodsLinkViewController>();
        if (pictures.check(page &&
                               host.waitAsTimePasses([&] { return page->webView() && !page->webView()->isLoading(); }),
                           "buying: the buy button did not open the buy link")) {
            pictures.take("goods_detail_buy_link");
        }
    }
}

// The goods rows that show, top to bottom and left to right.
std::vector<std::shared_ptr<kit::ui::CollectionViewCell>> goodsRowsShown(Host& host, FirstListView& list) {
    std::vector<std::shared_ptr<kit::ui::CollectionViewCell>> rows;
    for (const auto& cell : list.collectionView()->visibleCells()) {
        if (std::dynamic_pointer_cast<GoodsCell>(cell) && host.isVisible(*cell)) {
            rows.push_back(cell);
        }
    }
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        auto fa = a->frame();
        auto fb = b->frame();
        return fa.y() != fb.y() ? fa.y() < fb.y() : fa.x() < fb.x();
    });
    return rows;
}

} // namespace

std::vector<std::filesystem::path> walkBuying(Host& host, const std::filesystem::path& folder) {
    WalkPictures pictures(host, folder);
    auto home = showHomePage();
    if (!pictures.check(home != nullptr, "buying: the home page is not there")) {
        return {};
    }
    home->didSelectNameButtonIndex(HomePictureSlot);
    host.advance(SettleSeconds);
    auto list = home->listAt(HomePictureSlot);
    if (!pictures.check(list && host.waitAsTimePasses([&] { return listShown(*list); }),
                        "buying: the home channel's goods did not show")) {
        return pictures.written();
    }
    // Rows in the order they show, until one has opened each kind of goods screen.
    bool linkSeen = false;
    bool detailSeen = false;
    for (size_t row = 0; !(linkSeen && detailSeen); ++row) {
        auto cells = goodsRowsShown(host, *list);
        if (row >= cells.size()) {
            break;
        }
        auto cell = cells[row];
        auto root = stackDepth();
        host.tap(cell);
        host.advance(TransitionSeconds);
        if (auto page = topScreenAs<GoodsLinkViewController>(); page && !linkSeen) {
            linkSeen = true;
            pictureBuyLink(host, pictures, *page);
        } else if (auto detail = topScreenAs<LocalDetailViewController>(); detail && !detailSeen) {
            detailSeen = true;
            pictureInAppDetail(host, pictures, *detail);
        }
        popTo(host, root);
        home->didSelectNameButtonIndex(HomePictureSlot);
        host.advance(SettleSeconds);
    }
    pictures.check(linkSeen, "buying: no goods row opened the buy-link page");
    pictures.check(detailSeen, "buying: no goods row opened the in-app detail");
    return pictures.written();
}

} // namespace headless
