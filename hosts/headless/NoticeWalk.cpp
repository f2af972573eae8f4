#include "NoticeWalk.h"

#include "Host.h"
#include "WalkPictures.h"
#include "WalkSteps.h"
#include "WalkTimes.h"

#include "app/AppDelegate.h"
#include "feeds/footprints/GoodsListViewController.h"
#include "watch/notices/AdvanceNoticeSection.h"
#include "watch/notices/NoticeCellView.h"
#include "watch/notices/NoticeViewController.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

#include <algorithm>
#include <memory>

namespace headless {

namespace {

// Before the day's first slot none is open: the first slot's header opens it.
void openFirstSlot(Host& host) {
    auto headers =
        host.findAll([](const kit::ui::View& view) { return dynamic_cast<const AdvanceNoticeSection*>(&view); });
    auto first = headers.empty() ? nullptr : std::dynamic_pointer_cast<AdvanceNoticeSection>(headers.front());
    if (stepDone(host, first && host.tap(first->shopControl()), "notices: the first slot's header took no tap")) {
        host.settleScreen(SettleSeconds);
    }
}

bool isShopLine(const kit::ui::View& view) {
    return dynamic_cast<const NoticeCellView*>(&view) != nullptr;
}

// The open slot's first shop line opens that shop's goods list.
void pictureShopLine(Host& host, NoticeViewController& screen, WalkPictures& pictures) {
    if (host.findAll(isShopLine).empty()) {
        openFirstSlot(host);
    }
    // On a small phone the open slot's lines may lie below the first screenful.
    host.scrollUntil(*screen.tableView(), [&] { return !host.findAll(isShopLine).empty(); });
    auto lines = host.findAll(isShopLine);
    if (!stepDone(host, !lines.empty(), "notices: the open slot shows no shop line")) {
        return;
    }
    // The searches go front to back: the first line is the one highest on the screen.
    auto first = std::min_element(lines.begin(), lines.end(), [](const auto& one, const auto& other) {
        return one->convertPointTo({}, nullptr).y < other->convertPointTo({}, nullptr).y;
    });
    auto depth = stackDepth();
    host.tap(*first);
    host.settleScreen(TransitionSeconds);
    if (expectScreen<GoodsListViewController>(host, "notices: the shop line's goods list")) {
        pictures.take("notice_shop_goods");
    }
    popTo(host, depth);
}

} // namespace

std::vector<std::filesystem::path> walkNotices(Host& host, const std::filesystem::path& folder) {
    auto nav = AppDelegate::current() ? AppDelegate::current()->nav() : nullptr;
    if (!nav) {
        return {};
    }
    WalkPictures pictures(host, folder);
    auto depth = nav->viewControllers().size();
    auto screen = std::make_shared<NoticeViewController>();
    nav->pushViewController(screen, false);
    host.advance(SettleSeconds);
    host.waitFor([&] { return !screen->isRequesting(); });
    pictures.take("notice_slots");
    pictureShopLine(host, *screen, pictures);
    while (nav->viewControllers().size() > depth) {
        nav->popViewController(false);
    }
    host.advance(SettleSeconds);
    return pictures.written();
}

} // namespace headless
