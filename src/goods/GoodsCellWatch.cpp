// The goods cell's watch and unwatch: login and network checks, the one-time unwatch
// confirmation, the request and its reply. The cell changes the watch state before the server
// answers, so the list shows it at once; a request that fails or is refused puts the state back
// and tells the user, so that a watch the server never took is never shown as done.
#include "GoodsCell.h"

#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "net/MMReplyEnvelope.h"
#include "net/state/MMNetworkNotifcator.h"
#include "store/GoodsModel.h"
#include "store/MMJsonPaserManager.h"
#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"

namespace {

constexpr const char* AddCollectionPath = "Goods/addCollection";
constexpr const char* RemoveCollectionPath = "Goods/removeCollection";

} // namespace

// Runs twice for the first removal: the first pass asks and returns, then the alert's answer comes
// back through mmAlertView and this time reaches unwatch(). The checks go from goods to login to
// network, and nothing is changed or sent until all three pass.
void GoodsCell::likeBlockAction() {
    if (!m_goodsModel || showWatchLoginAlert()) {
        return;
    }
    if (!MMNetworkNotifcator::sharedNotifcator()->networkConnection()) {
        Utils::showCusRe(NoNetworkToast);
        return;
    }
    if (m_goodsModel->collection_status != 0) {
        auto& settings = kit::AppContext::current().settings();
        if (!settings.boolForKey(RemoveConfirmedSetting)) {
            showRemoveConfirmation();
            // Stored as soon as the question is shown, not when it is answered. The second pass
            // relies on this: with the setting still false it would ask again instead of
            // unwatching.
            settings.setBool(RemoveConfirmedSetting, true);
            settings.synchronize();
            return;
        }
        unwatch();
    } else {
        watch();
    }
    setGRightBtnState();
}

void GoodsCell::showRemoveConfirmation() {
    auto alert = MMCustomAlertView::initWithTitle("", RemoveConfirmText, "确定", "", "alert_small_knave_7.png", {0, 0},
                                                  MMCustomAlertView::Cancel::Close);
    alert->setDelegate(sharedSelf<GoodsCell>());
    alert->showCloseBtn();
    alert->show();
}

// The alert and the button index are ignored: an answer that arrives here repeats the whole tap,
// so login and network are checked afresh, as they may have changed while the question stood open.
void GoodsCell::mmAlertView(MMCustomAlertView&, int64_t) {
    likeBlockAction();
}

// Status and count must change before goodsCollectChange, which works out the old values from the
// new ones. Goods watched by 5 become 0 and 4 here, and the record then holds 1 and 5 for a
// rollback.
void GoodsCell::unwatch() {
    m_goodsModel->collection_status = 0;
    m_goodsModel->collection_count -= 1;
    goodsCollectChange(RemoveCollectionPath);
    m_dingImage->setImage(nullptr);
}

void GoodsCell::watch() {
    m_goodsModel->collection_status = 1;
    m_goodsModel->collection_count += 1;
    goodsCollectChange(AddCollectionPath);
    // The home page flies a copy of the picture into its watch icon.
    kit::AppContext::current().notifications().post(StareImageNotification, m_gImageView);
    m_dingImage->setImage(bundlePicture("show_ding.png"));
}

// Sets the mark from the goods' state alone, so rollBack can use it in both directions; without
// goods the mark is cleared.
void GoodsCell::showWatchedMark() {
    bool watched = m_goodsModel && m_goodsModel->collection_status != 0;
    m_dingImage->setImage(watched ? bundlePicture("show_ding.png") : nullptr);
}

void GoodsCell::refreshLikeState() {
    m_gRightBtn->setImage(bundlePicture("collect_add.png"));
    // Watched goods count at least this user, so a count of 0 is raised to 1.
    if (m_goodsModel && m_goodsModel->collection_status == 1 && m_goodsModel->collection_count == 0) {
        m_goodsModel->collection_count = 1;
    }
}

// Expects the goods to carry the new state already. It records how to undo the change, sends the
// request, saves the item and schedules the notice to the lists.
void GoodsCell::goodsCollectChange(const std::string& actionPath) {
    WatchRequest sent;
    sent.goods = m_goodsModel;
    sent.statusSent = m_goodsModel->collection_status;
    sent.statusBefore = sent.statusSent != 0 ? 0 : 1;
    // Taken before refreshLikeState, which may raise a count of 0 to 1 and would make the restored
    // count wrong by one.
    sent.countBefore = m_goodsModel->collection_count + (sent.statusSent != 0 ? -1 : 1);
    refreshLikeState();

    MMHTTPRequest::Pairs pairs{{"goods_id", std::to_string(m_goodsModel->feed_id)}};
    auto self = sharedSelf<GoodsCell>();
    sent.request = MMHTTPRequest::postWithBaseURLString(AppConfig::shared()->apiRoot() + actionPath,
                                                        MMHTTPRequest::pathForm(pairs), self);
    sent.request->setHTTPBody(MMHTTPRequest::formBody(pairs));
    // Recorded before the start, so that a reply finds its record however early it comes.
    m_watchRequests.push_back(sent);
    sent.request->startRequest();

    MMJsonPaserManager::sharedPaser()->saveRightGoods(m_goodsModel);
    auto& loop = kit::AppContext::current().loop();
    // A new tap replaces the notice still waiting, so quick taps end in one notice,
    // CollectChangeDelay after the last.
    if (m_collectChangePost) {
        loop.cancel(m_collectChangePost);
    }
    std::weak_ptr<GoodsCell> weak = self;
    m_collectChangePost = loop.schedule(CollectChangeDelay, [weak] {
        if (auto cell = weak.lock()) {
            // Cleared before posting, so a later change does not cancel a post that has already
            // run.
            cell->m_collectChangePost = 0;
            cell->postCollectChange();
        }
    });
}

void GoodsCell::postCollectChange() {
    kit::AppContext::current().notifications().post(CollectChangeNotification, sharedSelf<GoodsCell>());
}

// Finds the record by the identity of the request object, since several requests may be under way.
// The record leaves the list, so a second reply for the same request finds nothing and is ignored.
std::optional<GoodsCell::WatchRequest> GoodsCell::takeWatchRequest(const MMHTTPRequest& request) {
    for (auto it = m_watchRequests.begin(); it != m_watchRequests.end(); ++it) {
        if (it->request.get() == &request) {
            // Moved out first, because erase destroys the element.
            WatchRequest found = std::move(*it);
            m_watchRequests.erase(it);
            return found;
        }
    }
    return std::nullopt;
}

void GoodsCell::requestDidFinishLoading(MMHTTPRequest& request) {
    handleWatchReply(request);
}

void GoodsCell::requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError&) {
    handleWatchReply(request);
}

void GoodsCell::handleWatchReply(const MMHTTPRequest& request) {
    auto sent = takeWatchRequest(request);
    if (!sent) {
        return;
    }
    MMReplyEnvelope reply = MMReplyEnvelope::read(request);
    if (reply.succeeded()) {
        // The toast follows the status this request sent, not the goods' present one, which a
        // later tap may have changed.
        Utils::showCusRe(sent->statusSent != 0 ? WatchedToast : UnwatchedToast);
        return;
    }
    rollBack(*sent);
    if (reply.outcome == MMReplyOutcome::TransportFailure) {
        MMNetworkNotifcator::sharedNotifcator()->showNetStateLabel();
    } else {
        Utils::showCusRe(reply.messageOr(RefusedToast));
    }
}

// Works on the goods kept in the record, not on m_goodsModel, because the cell may show another
// item by now.
void GoodsCell::rollBack(const WatchRequest& sent) {
    GoodsModel& goods = *sent.goods;
    // A later tap already changed the state again: that request decides.
    if (goods.collection_status != sent.statusSent) {
        return;
    }
    goods.collection_status = sent.statusBefore;
    goods.collection_count = sent.countBefore;
    // Saved before the notice goes out, because lists may read the saved item when the notice
    // names no cell.
    MMJsonPaserManager::sharedPaser()->saveRightGoods(sent.goods);
    bool shown = m_goodsModel == sent.goods;
    if (shown) {
        showWatchedMark();
        setGRightBtnState();
    }
    // Lists copy the restored state from the cell, or from the last saved item when the cell has
    // moved on to other goods.
    auto& center = kit::AppContext::current().notifications();
    if (shown) {
        center.post(CollectChangeNotification, sharedSelf<GoodsCell>());
    } else {
        center.post(CollectChangeNotification);
    }
}
