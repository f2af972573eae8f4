// What the Mine page hears and asks: the notifications it follows, its two requests (the task list
// for the daily sign-in task, the user's WeChat seller record) and the logout.
#include "MineView.h"

#include "MMUserInfoManager.h"
#include "MMViewController.h"
#include "MinePageScreen.h"
#include "OpenOAuthManager.h"
#include "credits/CreditTaskViewController.h"

#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "store/MMCacheManager.h"
#include "store/WeiXinModel.h"
#include "widgets/UserPictures.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/net/ImageLoader.h"
#include "kit/services/PushClient.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

// Either number makes handleWeiXin() drop the seller record it holds; other server errors leave
// the record as it was.
constexpr int64_t NoWeiXinErrno1 = 9001;
constexpr int64_t NoWeiXinErrno2 = 9002;

// The outcomes that earn the user a network tip. A server error is not among them and is dealt
// with by each handler.
bool isTransportFailure(const MMReplyEnvelope& reply) {
    return reply.outcome == MMReplyOutcome::TransportFailure || reply.outcome == MMReplyOutcome::HttpStatus;
}

} // namespace

// Each call adds the whole set of observers again, so it should run once per page; a second call
// would make every notification act twice.
void MineView::observeNotifications() {
    auto& center = kit::AppContext::current().notifications();
    auto weak = weakSelf<MineView>();
    auto on = [&](const char* name, std::function<void(MineView&, const kit::Notification&)> handler) {
        // The callback outlives this function, so it copies the weak handle and the handler, while
        // the outer lambda may use references because it is called only here.
        m_observers.push_back(center.addObserver(name, [weak, handler](const kit::Notification& notification) {
            if (auto page = weak.lock()) {
                handler(*page, notification);
            }
        }));
    };
    on("OpenUserInfo", [](MineView& page, const kit::Notification&) { page.openUserInfo(); });
    on(MinePageScreen::MineViewStatPVNotification, [](MineView& page, const kit::Notification&) { page.statPV(); });
    on("GetUserTaskList", [](MineView&, const kit::Notification&) { MMUserInfoManager::sharedPaser()->getUserInfo(); });
    on("doneSignTask", [](MineView& page, const kit::Notification&) { page.doneSignTask(); });
    // The notification carries the new mode as a bool, as MineViewCell::switchNightStatus() posts
    // it.
    on("nightMode", [](MineView& page, const kit::Notification& notification) {
        page.m_tableView->reloadData();
        page.applyNightMode(notification.boolObject());
    });
    // The seller-profile publisher hands over the record it published.
    on("changeWeiXinModel", [](MineView& page, const kit::Notification& notification) {
        // An object of another type is passed over and the present record stays.
        if (const auto* published = notification.objectAs<std::shared_ptr<WeiXinModel>>()) {
            page.m_weiXinModel = *published;
        }
    });
}

// Shows the user data already at hand first; the two requests then fill in task and seller record
// as their replies arrive, in either order.
void MineView::openUserInfo() {
    reloadUserInfo(MMUserInfoManager::sharedPaser()->curUserInfo());
    getUserTaskList();
    getUserWeiXin();
}

// Marks the task as done at once, so the page need not wait for the server. If the request then
// fails, this mark stays.
void MineView::doneSignTask() {
    if (m_task) {
        m_task->userNum = 1;
    }
    getUserTaskList();
}

// The reply may come after the page has gone, so the callback holds it weakly and then does
// nothing.
void MineView::getUserTaskList() {
    auto request = MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + TaskListPath, std::nullopt, {});
    auto weak = weakSelf<MineView>();
    m_taskListRequest.start(request, [weak](const MMReplyEnvelope& reply) {
        if (auto page = weak.lock()) {
            page->handleTaskList(reply);
        }
    });
}

void MineView::getUserWeiXin() {
    auto request = MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + WeiXinPath, std::nullopt, {});
    auto weak = weakSelf<MineView>();
    m_weiXinRequest.start(request, [weak](const MMReplyEnvelope& reply) {
        if (auto page = weak.lock()) {
            page->handleWeiXin(reply);
        }
    });
}

// m_task changes only when a readable list contains the sign-in task. A failed request, a server
// error, an unreadable list or one without that task leaves the former one in place.
void MineView::handleTaskList(const MMReplyEnvelope& reply) {
    if (isTransportFailure(reply)) {
        Utils::shareUtils()->showTipBarViewWithTip(NetworkTip, MMViewController::TipOriginY);
        return;
    }
    if (!reply.succeeded() || !reply.data().is_object()) {
        return;
    }
    // The task screen's reading, run on a screen that is never shown.
    auto reader = std::make_shared<CreditTaskViewController>();
    std::optional<CreditTaskViewController::TaskGroup> tasks = reader->getTaskModelFromDic(reply.data());
    if (!tasks) {
        return;
    }
    auto signIn = std::find_if(tasks->begin(), tasks->end(),
                               [](const auto& task) { return task->taskID == TaskModel::SignInTask; });
    if (signIn != tasks->end()) {
        m_task = *signIn;
    }
}

// Three results: the two known error numbers clear the record, a successful object replaces it,
// and everything else keeps it. The numbers count only together with a ServerError outcome.
void MineView::handleWeiXin(const MMReplyEnvelope& reply) {
    if (isTransportFailure(reply)) {
        Utils::shareUtils()->showTipBarViewWithTip(NetworkTip, MMViewController::TipOriginY);
        return;
    }
    if (reply.outcome == MMReplyOutcome::ServerError &&
        (reply.errorNumber == NoWeiXinErrno1 || reply.errorNumber == NoWeiXinErrno2)) {
        m_weiXinModel.reset();
    } else if (reply.succeeded() && reply.data().is_object()) {
        m_weiXinModel = WeiXinModel::jsonPaserOneWeiXinWithDictionary(reply.data());
    }
}

// Caches, task data and session go first, then the stored keys. "GetData" is posted only after the
// settings are synchronized, so its observers no longer find the former user's keys there.
void MineView::logout() {
    auto images = kit::ImageLoader::shared();
    images->cleanExpired();
    images->clearDisk();
    images->clearMemory();
    MMCacheManager::clearCache();
    CreditTaskViewController::removeTaskData();
    OpenOAuthManager::sharedManager()->logoutAction();
    auto& settings = kit::AppContext::current().settings();
    for (const char* key :
         {"CurrentUser", "TBResponseObject", "not_audit_count", CreditTaskViewController::ScoreSetting}) {
        settings.removeObjectForKey(key);
    }
    settings.synchronize();
    // The user has gone: the user's pictures still on their way are neither shown nor kept.
    UserPictures::shared()->dropFormerUsers();
    kit::AppContext::current().notifications().post("GetData");
    kit::PushClient::shared()->setAlias("0");
    // Comes last and redraws the page without a user.
    reloadUserInfo(std::nullopt);
}
