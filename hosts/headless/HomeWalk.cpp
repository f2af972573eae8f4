/*
 * Drives the running app's home page through its channel slots and takes a picture at each stop.
 * walkHome first brings the root screen up, has the tabs fetched again and waits for them, then
 * goes through the list styles, a swipe, the search slot and the footprints slot in that order.
 * Each picture of a goods list waits until listShown holds, between steps of the clock that let
 * animations end. The list style is an app setting, so the walk leaves it at Small for what
 * follows.
 */
#include "HomeWalk.h"

#include "Host.h"
#include "WalkPictures.h"
#include "WalkSteps.h"
#include "WalkTimes.h"

#include "app/AppDelegate.h"
#include "app/MainView.h"
#include "app/MainViewController.h"
#include "feeds/NewTagView.h"
#include "goods/GoodsCell.h"
#include "goods/ListStyleSet.h"
#include "home/FirstListView.h"
#include "home/FirstView.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Settings.h"
#include "kit/ui/NavigationController.h"

#include <functional>
#include <memory>
#include <string>

namespace headless {

namespace {

constexpr int64_t PictureSlot = HomePictureSlot;

// The slot's list holds goods and every row on screen shows its picture.
bool shown(FirstView& page) {
    // A slot may have no list; it then counts as not shown.
    auto list = page.listAt(page.curIndex());
    return list && listShown(*list);
}

} // namespace

std::shared_ptr<FirstView> showHomePage() {
    auto app = AppDelegate::current();
    if (!app || !app->nav() || app->nav()->viewControllers().empty()) {
        return nullptr;
    }
    // Popping first means that the front controller is the one on screen when its page is chosen.
    app->nav()->popToRootViewController(false);
    auto root = std::dynamic_pointer_cast<MainViewController>(app->nav()->viewControllers().front());
    if (!root) {
        return nullptr;
    }
    root->mainView()->didselectControlIndex(MainView::HomePage);
    return root->mainView()->firstView();
}

// Cells that are not goods cells are passed over, so other rows cannot hold up a wait. An empty
// list is never shown, however long the wait.
bool listShown(const FirstListView& list) {
    if (list.goodsArray().empty() || !list.collectionView()) {
        return false;
    }
    for (const auto& cell : list.collectionView()->visibleCells()) {
        auto goods = std::dynamic_pointer_cast<GoodsCell>(cell);
        if (goods && !goods->showsItsPictures()) {
            return false;
        }
    }
    return true;
}

namespace {

// The footprints slot, last of all: its invitation while nothing has been opened, then the goods
// item a person opened from a channel and closed again.
void walkFootprints(Host& host, FirstView& page, const std::function<void(const std::string&)>& take) {
    // With six slots the footprints are slot 5. walkHome has checked the count before, so this
    // cannot become negative.
    auto footprints = int64_t(page.subViewArray().size()) - 1;
    page.didSelectNameButtonIndex(footprints);
    host.advance(SettleSeconds);
    take("home_footprints_empty");

    page.didSelectNameButtonIndex(PictureSlot);
    host.advance(SettleSeconds);
    host.waitFor([&] { return shown(page); });
    auto list = page.listAt(PictureSlot);
    auto cells =
        list ? list->collectionView()->visibleCells() : std::vector<std::shared_ptr<kit::ui::CollectionViewCell>>{};
    auto app = AppDelegate::current();
    // The order of the conditions matters: front() is reached only when there is a cell, and the
    // tap is made as part of the check.
    if (!stepDone(host, !cells.empty() && host.tap(cells.front()) && app, "footprints: no goods row took a tap")) {
        return;
    }
    host.advance(SettleSeconds);
    // The goods detail is closed before the pager is used again; opening it is what gives the
    // footprints slot something to list.
    app->nav()->popToRootViewController(false);
    page.didSelectNameButtonIndex(footprints);
    host.advance(SettleSeconds);
    host.waitFor([&] { return shown(page); });
    host.advance(SettleSeconds);
    take("home_footprints");
}

} // namespace

int64_t channelSlot(const FirstView& page, int64_t tagId) {
    // The search starts at slot 1, so that 0 is free to mean that no channel matched.
    for (size_t slot = 1; slot < page.subViewArray().size(); ++slot) {
        auto list = page.listAt(int64_t(slot));
        if (list && list->tagModel() && list->tagModel()->tag_id == tagId) {
            return int64_t(slot);
        }
    }
    return 0;
}

std::vector<std::filesystem::path> walkHome(Host& host, const std::filesystem::path& folder) {
    WalkPictures pictures(host, folder);
    auto take = [&](const std::string& name) {
        pictures.take(name);
    };
    auto page = showHomePage();
    if (!pictures.check(page != nullptr, "home: the root screen is not there")) {
        return {};
    }
    // The tabs as the server has them now: a tag list that comes later puts the pager back to slot 1.
    kit::AppContext::current().notifications().post("GetData");
    // Slot 4 exists only once there are at least five slots. The request must also be over, or the
    // late tag list would move the pager in the middle of a picture.
    host.waitFor([&] { return page->subViewArray().size() > size_t(PictureSlot) && !page->isRequestingTags(); });
    // A tag list asked for at launch may still be on its way.
    host.settleScreen(SettleSeconds);
    if (page->subViewArray().size() <= size_t(PictureSlot)) {
        host.noteFailure("home: the server's channels did not come");
        return pictures.written();
    }
    // The root screen announces a new channel over everything; the person closes it.
    if (auto announced = host.find<NewTagView>()) {
        announced->closeAction();
        host.advance(SettleSeconds);
    }
    auto& settings = kit::AppContext::current().settings();
    for (int64_t style : {ListStyleSet::Small, ListStyleSet::Middle, ListStyleSet::Big}) {
        // The setting is stored before the page is told to refresh, and the slot is chosen again
        // after it.
        settings.setInteger(ListStyleSet::SettingKey, style);
        page->toRefreshFlvStyle();
        page->didSelectNameButtonIndex(PictureSlot);
        host.advance(SettleSeconds);
        host.waitFor([&] { return shown(*page); });
        host.advance(SettleSeconds);
        take("home_style" + std::to_string(style));
    }
    // A finger swipes to the next channel.
    double width = page->scrollView()->bounds().width();
    host.waitToShow([&] { return page->scrollView(); });
    // On a page 320 wide the finger goes from x 300 to x 20, that is 280 to the left in 0.3
    // seconds.
    host.drag({width - 20, 300}, {20, 300}, 0.3);
    host.advance(SettleSeconds);
    host.waitFor([&] { return shown(*page); });
    host.advance(SettleSeconds);
    take("home_swiped");

    page->didSelectNameButtonIndex(0);
    take("home_search");
    // The loop above ended on Big. The footprints are pictured in Small, and the setting stays so
    // after the walk.
    settings.setInteger(ListStyleSet::SettingKey, ListStyleSet::Small);
    page->toRefreshFlvStyle();
    walkFootprints(host, *page, take);
    return pictures.written();
}

} // namespace headless
