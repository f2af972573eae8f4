// What the in-app goods detail does on its own: the watch toggle with the opener's bookkeeping,
// handing the goods item back, and the note that the user looked at the goods item.
#include "LocalDetailViewController.h"

#include "GoodsCell.h"
#include "GoodsLinkViewController.h"
#include "GoodsWatchRequest.h"

#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "net/state/MMNetworkNotifcator.h"
#include "net/state/MMUserInfoManager.h"
#include "store/GoodsModel.h"

// Nothing happens without a goods item, nor when the login prompt was put up instead. Past those
// checks announce() runs on each path, also offline and after a toggle that returned false, so an
// announcement alone does not prove that the watch changed.
void LocalDetailViewController::handleCollectionbutton() {
    if (!m_curGoods || MMUserInfoManager::sharedPaser()->showLoginAlertWithCreDict(false, GoodsCell::WatchLoginText)) {
        return;
    }
    auto notifier = MMNetworkNotifcator::sharedNotifcator();
    if (!notifier->networkConnection()) {
        notifier->showNetStateLabel();
    } else {
        // Read before toggleWatch(), because the block is chosen by the state the tap started
        // from: 1 beforehand runs m_removeBlock, any other value m_addBlock.
        bool wasWatched = m_curGoods->collection_status == 1;
        if (toggleWatch()) {
            const auto& block = wasWatched ? m_removeBlock : m_addBlock;
            if (block) {
                block();
            }
        }
    }
    GoodsWatchRequest::announce(m_curGoods);
}

void LocalDetailViewController::handBackGoods() {
    if (auto opener = delegate()) {
        opener->goodsChanged(m_curGoods);
    }
}

void LocalDetailViewController::addLookGoodsNote() {
    if (!m_curGoods) {
        return;
    }
    MMHTTPRequest::Pairs pairs{{"goods_id", std::to_string(m_curGoods->feed_id)}};
    // The handler captures nothing, so a late reply touches no part of this screen. Only a
    // transport failure is shown to the user; any other outcome passes silently.
    m_lookNoteRequest.start(MMHTTPRequest::postFormWithBaseURLString(
                                AppConfig::shared()->apiRoot() + GoodsLinkViewController::LookNotePath, pairs, {}),
                            [](const MMReplyEnvelope& reply) {
                                if (reply.outcome == MMReplyOutcome::TransportFailure) {
                                    MMNetworkNotifcator::sharedNotifcator()->showNetStateLabel();
                                }
                            });
}
