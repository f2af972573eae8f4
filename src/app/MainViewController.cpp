/*
 * Drives the root screen: it places the MainView page holder and answers app-wide notifications
 * with requests and overlays. "GetData" leads to the follow list, to a delayed fetch of the shop
 * list and, when its object is true, to the goods-count panel. That panel and the new-tag reminder
 * take turns through m_showRemindTagView and m_remindTag: a tag that arrives while the panel is up
 * waits until it closes. Replies are stored in the settings or the archive, and a failed one
 * leaves the stored copy alone. Callbacks hold the screen weakly, so a late one finds it gone and
 * does nothing.
 */
#include "MainViewController.h"

#include "AppConfig.h"
#include "BundlePicture.h"
#include "FollowListRequest.h"
#include "MMHTTPRequest.h"
#include "MMJsonPaserManager.h"
#include "MainView.h"
#include "NewTagView.h"
#include "RealShopModel.h"
#include "ScoreAppView.h"
#include "StatisGoodsCountView.h"
#include "TagModel.h"
#include "Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/net/ImageLoader.h"
#include "kit/services/AnalyticsClient.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <nlohmann/json.hpp>

namespace {

// The tags only label the requests; neither reply handler here reads them, as each call has its
// own request member and handler.
constexpr int64_t ActivityConfigTag = 101;
constexpr int64_t ShopAttributeTag = 1;

// The path is appended as it stands, with no slash put between it and apiRoot().
std::shared_ptr<MMHTTPRequest> apiRootGet(const std::string& path, int64_t tag) {
    auto request = MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + path, std::nullopt, {});
    request->setTag(tag);
    return request;
}

// A missing object, or one that is not a boolean, counts as false. getAllUserFollowList uses this
// too, where the boolean has nothing to do with night mode and asks for the goods-count panel.
bool nightOf(const kit::Notification& notification) {
    const bool* night = notification.objectAs<bool>();
    return night && *night;
}

} // namespace

// The steps after construction need weakSelf, so they cannot run in the constructor. build() comes
// first, so that the page holder is there before a notification or reply can reach the screen.
std::shared_ptr<MainViewController> MainViewController::init() {
    auto controller = std::make_shared<MainViewController>();
    controller->build();
    controller->observe();
    controller->getActivityConfig();
    return controller;
}

void MainViewController::build() {
    kit::ui::Rect frame = view()->bounds();
    if (kit::ui::Screen::current().systemVersionNumber() >= 7) {
        // From version 7 the holder starts below the status bar and loses that height: with a bar
        // of 20 and a view 480 high it gets y 20 and height 460. The strip above it shows the
        // view's own background, which applyBackground keeps in the bar's skin.
        frame = {0, kit::ui::Screen::StatusBarHeight, kit::ui::Screen::current().applicationFrame().size.width,
                 frame.size.height - kit::ui::Screen::StatusBarHeight};
    }
    m_mainView = MainView::initWithFrame(frame);
    // The root view is taken at the application frame's size and grows to the window's when the
    // stack places it: the page holder follows it down to the window's bottom.
    m_mainView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    view()->addSubview(m_mainView);
    // The holder lies at the back so that the panel and the reminder, added to the same view, stay
    // above the pages.
    view()->sendSubviewToBack(m_mainView);
}

void MainViewController::observe() {
    auto weak = weakSelf<MainViewController>();
    kit::NotificationCenter& center = kit::AppContext::current().notifications();
    m_observers.push_back(center.addObserver("GetData", [weak](const kit::Notification& notification) {
        if (auto screen = weak.lock()) {
            screen->getAllUserFollowList(notification);
        }
    }));
    // The base class observes "nightMode" as well: its handler changes the navigation bar's
    // picture, this one the view's background.
    m_observers.push_back(center.addObserver("nightMode", [weak](const kit::Notification& notification) {
        if (auto screen = weak.lock()) {
            screen->changeNightMpde(notification);
        }
    }));
    m_observers.push_back(center.addObserver("ShowRemindTagView", [weak](const kit::Notification& notification) {
        if (auto screen = weak.lock()) {
            screen->showNewTagView(notification);
        }
    }));
}

void MainViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    if (kit::ui::Screen::current().systemVersionNumber() >= 7) {
        setEdgesForExtendedLayout(kit::ui::RectEdge::None);
    }
    // The notification tells only of changes, so the first background has to come from the current
    // state.
    applyBackground(Utils::getNightModeStatus());
}

void MainViewController::applyBackground(bool night) {
    if (night) {
        view()->setBackgroundColor(kit::ui::Color::withPattern(bundlePicture("night_nav_bg_7.png")));
    } else {
        view()->setBackgroundColor(kit::ui::Color::fromRGB(228, 44, 49));
    }
}

void MainViewController::changeNightMpde(const kit::Notification& notification) {
    applyBackground(nightOf(notification));
}

void MainViewController::viewWillAppear(bool) {
    MMViewController::viewWillAppear(true);
    Utils::shareUtils()->hideTipeAnimated(false);
    kit::AnalyticsClient::shared()->beginLogPageView("FirstView");
    if (auto nav = navigationController()) {
        // This must follow the base call, which shows the bar on each appearance; in the other
        // order the root screen would come up with a navigation bar.
        nav->setNavigationBarHidden(true, false);
    }
    kit::ImageLoader::shared()->clearMemory();
}

void MainViewController::viewDidAppear(bool) {
    MMViewController::viewDidAppear(true);
    // A feed screen opened above this one takes the shared timer for its own rows, so on return
    // the page holder has to claim it for the home list or stop it.
    m_mainView->reloadTimer();
}

void MainViewController::viewWillDisappear(bool) {
    MMViewController::viewWillDisappear(true);
    Utils::shareUtils()->hideTipeAnimated(false);
}

void MainViewController::didReceiveMemoryWarning() {
    MMViewController::didReceiveMemoryWarning();
    kit::ImageLoader::shared()->clearMemory();
}

void MainViewController::getActivityConfig() {
    auto weak = weakSelf<MainViewController>();
    m_activityConfigRequest.start(apiRootGet("WsApp/getActivityConfig", ActivityConfigTag),
                                  [weak](const MMReplyEnvelope& reply) {
                                      if (auto screen = weak.lock()) {
                                          screen->handleActivityConfig(reply);
                                      }
                                  });
}

// A failed reply keeps the last stored configuration, whereas a successful one without "data"
// removes it, so the two cases must stay apart.
void MainViewController::handleActivityConfig(const MMReplyEnvelope& reply) {
    if (!reply.succeeded()) {
        return;
    }
    kit::Settings& settings = kit::AppContext::current().settings();
    const kit::Value& envelope = reply.reply();
    if (envelope.contains("data")) {
        settings.setObject("activityConfig", envelope["data"]);
    } else {
        settings.removeObjectForKey("activityConfig");
    }
    settings.synchronize();
}

// The follow list is requested on each notification, but the shop list is not. Three "GetData" in
// quick succession send three follow-list requests and start one timer, whose delay runs from the
// first of them because later ones do not restart it.
void MainViewController::getAllUserFollowList(const kit::Notification& notification) {
    FollowListRequest::requestUsersubScriptions();
    if (nightOf(notification)) {
        showGoodsCountView();
    }
    // Several "GetData" in a row ask for the same list: the fetch already waiting serves them all.
    if (m_shopAttributeTimer.isValid()) {
        return;
    }
    auto weak = weakSelf<MainViewController>();
    m_shopAttributeTimer.start(kit::AppContext::current().loop(), ShopAttributeDelay, false, [weak] {
        if (auto screen = weak.lock()) {
            screen->getShopAttribute();
        }
    });
}

void MainViewController::showNewTagView(const kit::Notification& notification) {
    const auto* tag = notification.objectAs<std::shared_ptr<TagModel>>();
    if (!tag || !*tag) {
        showStareView();
        return;
    }
    // While the goods-count panel is up the tag is only stored, to be shown by layWaitingReminder.
    // There is room for one, so a second tag arriving meanwhile replaces the first.
    if (m_showRemindTagView) {
        showRemindTagViewWithTag(*tag);
    } else {
        m_remindTag = *tag;
    }
}

void MainViewController::showRemindTagViewWithTag(const std::shared_ptr<TagModel>& tag) {
    auto reminder = NewTagView::initWithFrame(view()->bounds());
    auto weak = weakSelf<MainViewController>();
    reminder->setRemoveNewTagView([weak](bool closed) {
        auto screen = weak.lock();
        if (screen && closed) {
            screen->showStareView();
        }
    });
    reminder->setRemindTag(tag);
    view()->addSubview(reminder);
    // This has to stay last. When layWaitingReminder calls, `tag` is a reference to m_remindTag
    // itself, so clearing it earlier would hand setRemindTag a null tag.
    m_remindTag = nullptr;
}

// A reminder that waited for the panel, else nothing.
void MainViewController::layWaitingReminder() {
    if (m_remindTag) {
        showRemindTagViewWithTag(m_remindTag);
    } else {
        showStareView();
    }
}

// Takes over the panel that showGoodsCountView will show; null takes it away, and later calls then
// go straight to the waiting reminder. The close callback is weak because the screen owns the
// panel and the panel owns the callback.
void MainViewController::setGoodsCountView(std::shared_ptr<StatisGoodsCountView> panel) {
    m_goodsCountView = std::move(panel);
    if (!m_goodsCountView) {
        return;
    }
    auto weak = weakSelf<MainViewController>();
    m_goodsCountView->setCloseStatisGoodsCountView([weak] {
        if (auto screen = weak.lock()) {
            screen->removeStatisGoodsCountView();
        }
    });
}

void MainViewController::showGoodsCountView() {
    kit::Settings& settings = kit::AppContext::current().settings();
    // Without a panel, or when compareWithDate gives 0 for the stored time, the panel is passed
    // over and a waiting reminder gets its turn at once.
    if (m_goodsCountView && Utils::compareWithDate(settings.doubleForKey("LastTimeGoodsCountView")) != 0) {
        // From here until removeStatisGoodsCountView runs, showNewTagView stores tags instead of
        // showing them. A panel closed by another path would leave reminders waiting.
        m_showRemindTagView = false;
        m_goodsCountView->setHidden(false);
        m_goodsCountView->getStatisGoods();
        view()->addSubview(m_goodsCountView);
    } else {
        layWaitingReminder();
    }
    // The time is written on both paths, so it marks the last call of this method, not the last
    // time the panel was seen.
    settings.setInteger("LastTimeGoodsCountView", static_cast<int64_t>(kit::AppContext::current().now()));
    settings.synchronize();
}

void MainViewController::removeStatisGoodsCountView() {
    if (m_goodsCountView) {
        m_goodsCountView->removeFromSuperview();
    }
    // Tags that arrive from now on are shown directly; the one that waited is laid out by the next
    // call.
    m_showRemindTagView = true;
    layWaitingReminder();
}

void MainViewController::loadScoreView() {
    if (ScoreAppView::shouldOpenScoreView(kit::AppContext::current().now())) {
        openScoreView();
    }
}

// The prompt goes into the key window, not this screen's view, so it is sized to the window and
// lies over whatever screen is on top. Without a key window nothing is shown.
void MainViewController::openScoreView() {
    auto window = kit::ui::Window::keyWindow();
    if (!window) {
        return;
    }
    auto prompt = ScoreAppView::initWithFrame(window->bounds());
    // The prompt keeps its own remove block, so a strong capture would make it hold itself and
    // never be freed. The lock inside the block also keeps it alive until removeFromSuperview has
    // returned.
    std::weak_ptr<ScoreAppView> weak = prompt;
    prompt->setRemoveBlock([weak] {
        if (auto shown = weak.lock()) {
            shown->removeFromSuperview();
        }
    });
    window->addSubview(prompt);
}

void MainViewController::getShopAttribute() {
    // One request at a time: on a slow network the one on its way brings the list.
    if (m_shopAttributeRequest.isRunning()) {
        return;
    }
    auto weak = weakSelf<MainViewController>();
    m_shopAttributeRequest.start(apiRootGet("Shop/getShopAttributeList", ShopAttributeTag),
                                 [weak](const MMReplyEnvelope& reply) {
                                     if (auto screen = weak.lock()) {
                                         screen->dealShopAttributeData(reply);
                                     }
                                 });
}

// The archive is replaced only by a list with at least one usable shop. A failure, data that is
// not an array, or entries that are all skipped leave the earlier list in place.
void MainViewController::dealShopAttributeData(const MMReplyEnvelope& reply) {
    if (!reply.succeeded() || !reply.data().is_array()) {
        return;
    }
    std::vector<std::shared_ptr<RealShopModel>> malls = jsonRsm(reply.data());
    if (!malls.empty()) {
        MMJsonPaserManager::sharedPaser()->keyedArchiverShopProArray(malls);
    }
}

// Turns the reply's entries into models and tolerates loose types: a number may come as text and
// text as a number. Entries that are not objects, or whose shop_id, login_url or shopping_cart is
// null, are skipped; the others keep their order.
std::vector<std::shared_ptr<RealShopModel>> MainViewController::jsonRsm(const kit::Value& entries) {
    auto text = [](const kit::Value& entry, const char* key) {
        // The key is tested before it is read, because a const JSON value must not be indexed by a
        // key it lacks. An absent key becomes a null value, which ends as empty text.
        const kit::Value& value = entry.contains(key) ? entry[key] : kit::Value();
        return value.is_string() ? value.get<std::string>() : value.is_number() ? value.dump() : std::string();
    };
    auto integer = [&](const kit::Value& entry, const char* key) -> int64_t {
        const kit::Value& value = entry.contains(key) ? entry[key] : kit::Value();
        if (value.is_number()) {
            return value.get<int64_t>();
        }
        std::string digits = text(entry, key);
        // Parsing stops at the first character that is not a digit: "15" gives 15, "15a" also 15,
        // and "abc" 0. Null, booleans and nested values have become empty text and give 0.
        return digits.empty() ? 0 : std::strtoll(digits.c_str(), nullptr, 10);
    };
    // Only an explicit null counts; an absent key does not. An entry with "login_url" null is
    // dropped, while one without that key is kept with an empty loginUrl, and one without
    // "shop_id" gets shopID 0.
    auto isNull = [](const kit::Value& entry, const char* key) {
        return entry.contains(key) && entry[key].is_null();
    };
    std::vector<std::shared_ptr<RealShopModel>> malls;
    for (const kit::Value& entry : entries) {
        if (!entry.is_object() || isNull(entry, "shop_id") || isNull(entry, "login_url") ||
            isNull(entry, "shopping_cart")) {
            continue;
        }
        auto mall = RealShopModel::initRealShopModel();
        mall->shopID = integer(entry, "shop_id");
        mall->loginUrl = text(entry, "login_url");
        mall->shopping_cart = text(entry, "shopping_cart");
        // From here on a null does not drop the entry: text fields become empty and the postage
        // price becomes 0.
        mall->shopName = text(entry, "shop_name");
        mall->backMoney = text(entry, "back_money");
        mall->goodsPay = text(entry, "get_goods_pay");
        mall->supPostagePrice = integer(entry, "postmail_price");
        mall->tryCenterUrl = text(entry, "try_center_url");
        malls.push_back(std::move(mall));
    }
    return malls;
}
