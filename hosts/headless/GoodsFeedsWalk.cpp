#include "GoodsFeedsWalk.h"

#include "ActivityWalkSteps.h"
#include "HomeWalk.h"
#include "Host.h"
#include "WalkPictures.h"
#include "WalkSteps.h"
#include "WalkTimes.h"

#include "account/MineViewController.h"
#include "feeds/HotSearchView.h"
#include "feeds/SortViewController.h"
#include "feeds/search/HotSearchController.h"
#include "goods/TagListViewController.h"
#include "home/ArticleHotView.h"
#include "home/FirstGoodsListView.h"
#include "home/FirstListView.h"
#include "home/FirstView.h"
#include "home/MMTopNavBar.h"
#include "store/GoodsModel.h"
#include "store/NoticeModel.h"
#include "watch/notices/AdvanceNoticeSection.h"
#include "watch/notices/NoticeFeedListViewController.h"
#include "watch/notices/NoticeViewController.h"
#include "watch/reminders/AlertViewController.h"
#include "watch/reminders/MMLocalNotificationManager.h"
#include "watch/reminders/RemindDetailViewController.h"

#include "kit/base/AppContext.h"
#include "kit/base/Value.h"
#include "kit/services/NotificationService.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/TableView.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace headless {

namespace {

// How many pages of a list the person scrolls through looking for a goods item at the most.
constexpr int MostPagesScrolled = 5;

// A link of the home recommend channel, scrolled into view and tapped; the link is a label of its
// own in the list's header, so the finger lands on it rather than on a row.
bool tapRecommendLink(Host& host, const char* link) {
    auto home = showHomePage();
    if (!stepDone(host, home != nullptr, "goods feeds: the home page is not there")) {
        return false;
    }
    auto slot = channelSlot(*home, FirstView::RecommendTagId);
    if (!stepDone(host, slot > 0, "goods feeds: the home page has no recommend channel")) {
        return false;
    }
    home->didSelectNameButtonIndex(slot);
    auto list = home->listAt(slot);
    host.waitAsTimePasses([&] { return list && listShown(*list); });
    if (list && !host.isShowing(link)) {
        host.scrollUntilTextShows(*list->collectionView(), link);
    }
    bool tapped = stepDone(host, host.tapText(link), std::string("goods feeds: the link ") + link + " took no tap");
    host.settleScreen(TransitionSeconds);
    return tapped;
}

// The recommend channel's "更多“24小时畅销”" opens the best-sellers feed, its "更多“热搜宝贝”" the
// hot searches.
void pictureRecommendLinks(Host& host, WalkPictures& pictures) {
    auto root = stackDepth();
    if (tapRecommendLink(host, ArticleHotView::MoreLinkText) &&
        expectScreen<TagListViewController>(host, "goods feeds: the best-sellers feed")) {
        pictures.take("tag_feed_best_sellers");
    }
    popTo(host, root);
    if (tapRecommendLink(host, HotSearchView::MoreLink) &&
        expectScreen<HotSearchController>(host, "goods feeds: the hot searches")) {
        pictures.take("hot_searches");
    }
    popTo(host, root);
}

// The recommend channel read to its end: the person flicks on, page after page, until the line under
// its last goods says all of them have been seen.
void pictureRecommendEnd(Host& host, WalkPictures& pictures) {
    constexpr const char* EndLine = "推荐商品全部看完了";
    constexpr int MostFlicks = 400;
    auto home = showHomePage();
    auto slot = home ? channelSlot(*home, FirstView::RecommendTagId) : 0;
    if (!stepDone(host, slot > 0, "goods feeds: the home page has no recommend channel")) {
        return;
    }
    home->didSelectNameButtonIndex(slot);
    auto list = home->listAt(slot);
    host.waitAsTimePasses([&] { return list && listShown(*list); });
    auto goods = list ? list->collectionView() : nullptr;
    auto flick = [&] {
        host.drag(goods, {0, -goods->bounds().height() * 0.6}, 0.1);
        host.settleScreen(SettleSeconds);
    };
    for (int flicks = 0; goods && flicks < MostFlicks && !host.findTextContaining(EndLine); ++flicks) {
        flick();
    }
    if (stepDone(host, host.findTextContaining(EndLine) != nullptr, "goods feeds: the recommend list shows no end")) {
        // Once more, so the list rests at its very end with the line in full.
        flick();
        pictures.take("home_recommend_end");
    }
    if (goods) {
        goods->setContentOffset({0, 0});
    }
}

// The first slot whose goods count can be tapped: only a begun slot counts its shops' goods.
std::shared_ptr<AdvanceNoticeSection> slotWithGoods(Host& host) {
    auto sections = host.findAll([](const kit::ui::View& view) {
        auto section = dynamic_cast<const AdvanceNoticeSection*>(&view);
        return section && section->noticeModel() && section->noticeModel()->count > 0 && section->countControl();
    });
    return sections.empty() ? nullptr : std::dynamic_pointer_cast<AdvanceNoticeSection>(sections.front());
}

// The first goods of the home channel that goes on sale late enough for a reminder. The channel's
// list loads its goods once it is the one shown; its coming goods follow those on sale, so the
// person scrolls on, page by page, until one shows.
std::shared_ptr<GoodsModel> comingSaleGoods(Host& host) {
    auto home = showHomePage();
    if (!home) {
        return nullptr;
    }
    home->didSelectNameButtonIndex(HomePictureSlot);
    auto list = std::dynamic_pointer_cast<FirstGoodsListView>(home->listAt(HomePictureSlot));
    if (!list || !host.waitAsTimePasses([&] { return listShown(*list); })) {
        return nullptr;
    }
    double latest = host.context().now() + MMLocalNotificationManager::ReminderLead;
    for (int page = 0; page < MostPagesScrolled; ++page) {
        for (const auto& goods : list->goodsArray()) {
            if (double(goods->publish_time) > latest) {
                return goods;
            }
        }
        if (list->isOver()) {
            break;
        }
        list->autoRequestGoods();
        host.waitAsTimePasses([&] { return !list->isRequesting(); });
    }
    return nullptr;
}

// The sale-start reminder of the goods among `notifications`.
std::optional<kit::LocalNotification> goodsReminder(const std::vector<kit::LocalNotification>& notifications,
                                                    int64_t goodsID) {
    auto found = std::find_if(notifications.begin(), notifications.end(), [goodsID](const auto& notification) {
        return kit::readInteger(notification.userInfo, "goodsID") == goodsID;
    });
    return found == notifications.end() ? std::nullopt : std::optional(*found);
}

// A sale-start reminder, set as a coming-sale row's clock sets it (no row of the local server's
// lists draws that clock), fires while the app is in the background; the person taps it open to
// the goods detail.
void pictureReminder(Host& host, WalkPictures& pictures) {
    auto goods = comingSaleGoods(host);
    if (!stepDone(host, goods != nullptr, "reminder: the home channel has no goods coming on sale") ||
        !stepDone(host, MMLocalNotificationManager::addNotifiOfGoods(goods), "reminder: the reminder was not set")) {
        return;
    }
    auto notifications = kit::NotificationService::shared();
    // Other notices (the daily activity notice) may come first, depending on the device's zone.
    auto reminder = goodsReminder(notifications->scheduled(), goods->feed_id);
    if (!stepDone(host, reminder.has_value(), "reminder: no reminder is scheduled")) {
        return;
    }
    host.sendToBackground();
    // The phone lies unused until the reminder's moment.
    host.advance(std::max(0.0, reminder->fireDate - host.context().now()) + 1);
    if (!stepDone(host, goodsReminder(notifications->presented(), goods->feed_id).has_value(),
                  "reminder: the sale-start reminder never fired") ||
        !stepDone(host, notifications->tap(reminder->identifier), "reminder: the fired reminder took no tap")) {
        host.bringToForeground();
        return;
    }
    host.settleScreen(TransitionSeconds);
    if (expectScreen<RemindDetailViewController>(host, "reminder: the reminder's goods detail")) {
        pictures.take("reminder_detail");
        // Below the detail lies the list of the reminders set.
        popTo(host, stackDepth() - 1);
        if (expectScreen<AlertViewController>(host, "reminder: the reminder list below the detail")) {
            pictures.take("reminder_list");
        }
    }
    showRootPage(host, 0);
}

// The sale slots' screen (the Mine page's entry) once the day's first slot with goods has begun, and
// that slot's goods feed behind its goods count. Only a begun slot counts its shops' goods, so the
// phone lies unused until each slot of the day in turn has begun and the screen is opened again,
// until one shows goods. Which slot that is depends on the device's time zone: the slots fall on its
// hours, the goods' sales on the shop's.
void pictureSlotFeed(Host& host, WalkPictures& pictures) {
    auto root = stackDepth();
    auto slots = std::make_shared<NoticeViewController>();
    pushScreen(host, slots);
    if (!waitUntil(host, [&] { return !slots->isRequesting(); }) ||
        !stepDone(host, !slots->noticeArray().empty(), "sale slots: the day's slots did not come")) {
        popTo(host, root);
        return;
    }
    std::vector<double> openings;
    for (const auto& slot : slots->noticeArray()) {
        openings.push_back(slot->stamp);
    }
    std::shared_ptr<AdvanceNoticeSection> section;
    for (double opened : openings) {
        popTo(host, root);
        host.advance(std::max(0.0, opened - host.context().now()) + 60);
        slots = std::make_shared<NoticeViewController>();
        pushScreen(host, slots);
        waitUntil(host, [&] { return !slots->isRequesting(); });
        // On a small phone the begun slot may lie below the first screenful.
        host.scrollUntil(*slots->tableView(), [&] { return slotWithGoods(host) != nullptr; });
        if ((section = slotWithGoods(host))) {
            break;
        }
    }
    if (!stepDone(host, section != nullptr, "sale slots: no slot shows a goods count") ||
        !stepDone(host, host.tap(section->countControl()), "sale slots: the goods count took no tap")) {
        popTo(host, root);
        return;
    }
    host.settleScreen(TransitionSeconds);
    auto feed = expectScreen<NoticeFeedListViewController>(host, "sale slots: the slot's goods feed");
    if (feed && waitUntil(host, [&] { return !feed->isRequesting() && !feed->goodsArray().empty(); })) {
        pictures.take("notice_slot_feed");
    }
    popTo(host, root);
}

// The home page's top bar: its category button and its Mine button.
void pictureHomeBar(Host& host, WalkPictures& pictures) {
    auto home = showHomePage();
    if (!stepDone(host, home && home->titleView(), "home bar: the home page has no top bar")) {
        return;
    }
    auto root = stackDepth();
    if (stepDone(host, host.tap(home->titleView()->leftButton()), "home bar: the category button took no tap") &&
        expectScreen<SortViewController>(host, "home bar: the category screen")) {
        pictures.take("home_bar_categories");
    }
    popTo(host, root);
    home = showHomePage();
    if (stepDone(host, host.tap(home->titleView()->rightButton()), "home bar: the Mine button took no tap") &&
        expectScreen<MineViewController>(host, "home bar: the Mine screen")) {
        pictures.take("home_bar_mine");
    }
    popTo(host, root);
}

} // namespace

std::vector<std::filesystem::path> walkGoodsFeeds(Host& host, const std::filesystem::path& folder) {
    WalkPictures pictures(host, folder);
    pictureHomeBar(host, pictures);
    pictureRecommendLinks(host, pictures);
    pictureReminder(host, pictures);
    pictureSlotFeed(host, pictures);
    // Last: the clock runs on while the list is read, which would move the times the pictures above show.
    pictureRecommendEnd(host, pictures);
    showRootPage(host, 0);
    return pictures.written();
}

} // namespace headless
