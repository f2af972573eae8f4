// What the reminder detail does on its own: the watch toggle, the share panel from the navigation
// bar, handing the goods item back, and the note that the user looked at the goods item.
#include "RemindDetailViewController.h"

#include "goods/GoodsLinkViewController.h"
#include "goods/GoodsWatchRequest.h"

#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "net/state/MMNetworkNotifcator.h"
#include "net/state/MMUserInfoManager.h"
#include "store/GoodsModel.h"

void RemindDetailViewController::handleCollectionbutton() {
    if (!m_curGoods || MMUserInfoManager::sharedPaser()->showLoginAlertWithCreDict(false, "")) {
        return;
    }
    auto notifier = MMNetworkNotifcator::sharedNotifcator();
    if (!notifier->networkConnection()) {
        // Nothing changed, so the lists hear nothing.
        notifier->showNetStateLabel();
        return;
    }
    // A change the server does not take is put back, told to the lists and said.
    if (toggleWatch()) {
        GoodsWatchRequest::announce(m_curGoods);
    }
}

void RemindDetailViewController::navRightButtonAction() {
    shareAction();
}

void RemindDetailViewController::handBackGoods() {
    if (auto opener = delegate()) {
        opener->goodsChanged(m_curGoods);
    }
}

void RemindDetailViewController::addLookGoodsNote() {
    int64_t id = m_curGoods ? m_curGoods->feed_id : m_goodsID;
    MMHTTPRequest::Pairs pairs{{"goods_id", std::to_string(id)}};
    auto weak = weakSelf<RemindDetailViewController>();
    m_lookNoteRequest.start(MMHTTPRequest::postFormWithBaseURLString(
                                AppConfig::shared()->apiRoot() + GoodsLinkViewController::LookNotePath, pairs, {}),
                            [weak](const MMReplyEnvelope& reply) {
                                if (auto screen = weak.lock(); screen && !reply.succeeded()) {
                                    screen->showFailure(reply);
                                }
                            });
}
