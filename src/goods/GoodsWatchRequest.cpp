/*
 * Carries a watch change to the server and undoes it if it does not hold. A screen calls toggle,
 * which flips status and count and names the path, then send, whose reply handler confirms or
 * reverts the flip. The order matters, because send takes the status it finds as the one being
 * sent.
 */
#include "GoodsWatchRequest.h"

#include "GoodsCell.h"

#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "net/MMReplyEnvelope.h"
#include "net/state/MMNetworkNotifcator.h"
#include "store/GoodsModel.h"
#include "store/MMJsonPaserManager.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"

std::string GoodsWatchRequest::toggle(GoodsModel& goods) {
    if (goods.collection_status == 1) {
        goods.collection_status = 0;
        goods.collection_count -= 1;
        return RemovePath;
    }
    if (goods.collection_status == 0) {
        goods.collection_status = 1;
        goods.collection_count += 1;
        return AddPath;
    }
    return {};
}

void GoodsWatchRequest::announce(const std::shared_ptr<GoodsModel>& goods) {
    // Saved before the post: the notification carries no object, so a listener that looks up the
    // saved goods must find this one.
    MMJsonPaserManager::sharedPaser()->saveRightGoods(goods);
    kit::AppContext::current().notifications().post(GoodsCell::CollectChangeNotification);
}

void GoodsWatchRequest::send(MMRequestSlot& slot, const std::shared_ptr<GoodsModel>& goods, const std::string& path,
                             bool toastOnSuccess, std::function<void()> restored) {
    // Kept by value, as the shared item may be toggled again before the reply comes.
    int64_t statusSent = goods->collection_status;
    MMHTTPRequest::Pairs pairs{{"goods_id", std::to_string(goods->feed_id)}};
    auto request = MMHTTPRequest::postFormWithBaseURLString(AppConfig::shared()->apiRoot() + path, pairs, {});
    request->setTag(1);
    slot.start(request, [goods, statusSent, toastOnSuccess, restored](const MMReplyEnvelope& reply) {
        if (reply.succeeded()) {
            if (toastOnSuccess) {
                Utils::showCusRe(statusSent != 0 ? GoodsCell::WatchedToast : GoodsCell::UnwatchedToast);
            }
            return;
        }
        // A later toggle already changed the state again: that request decides.
        if (goods->collection_status == statusSent) {
            // The reverse of toggle: a refused watch that raised the count from 8 to 9 returns to
            // status 0 and count 8.
            goods->collection_status = statusSent != 0 ? 0 : 1;
            goods->collection_count += statusSent != 0 ? -1 : 1;
            announce(goods);
            if (restored) {
                restored();
            }
        }
        // The user is told of the failure even when a later toggle kept the state as it is.
        if (reply.outcome == MMReplyOutcome::TransportFailure) {
            MMNetworkNotifcator::sharedNotifcator()->showNetStateLabel();
        } else {
            Utils::showCusRe(reply.messageOr(GoodsCell::RefusedToast));
        }
    });
}
