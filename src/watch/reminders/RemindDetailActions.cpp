// What the reminder detail does for the user: the way to the shop's page (through the ended-sale
// question and the choices for shops without a mobile page), the watch toggle, the share panel,
// leaving, and the note that the user looked at the goods item.
#include "RemindDetailViewController.h"

#include "OpenOAuthManager.h"
#include "goods/GoodsDetailParts.h"
#include "goods/GoodsLinkViewController.h"
#include "goods/GoodsWatchRequest.h"
#include "goods/LoaclDetailShareView.h"
#include "goods/NavUniPush.h"

#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "net/state/MMNetworkNotifcator.h"
#include "net/state/MMUserInfoManager.h"
#include "store/GoodsModel.h"
#include "widgets/BundlePicture.h"

#include "kit/ui/Button.h"

using namespace kit::ui;

void RemindDetailViewController::linkAction() {
    if (!m_curGoods) {
        return;
    }
    if (!hasEnded()) {
        checkGoods();
        return;
    }
    GoodsDetailParts::showEndedAlert(*m_curGoods, weakSelf<RemindDetailViewController>());
}

void RemindDetailViewController::checkGoods() {
    if (!m_curGoods) {
        return;
    }
    if (m_curGoods->has_wap) {
        goStraightly();
        return;
    }
    GoodsDetailParts::showNoWapAlert(weakSelf<RemindDetailViewController>());
}

void RemindDetailViewController::alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) {
    if (alert.tag() == EndedAlertTag) {
        if (buttonIndex == 1) {
            checkGoods();
        }
        return;
    }
    GoodsDetailParts::answerNoWapAlert(
        buttonIndex, m_curGoods, [this] { handleCollectionbutton(); }, [this] { goStraightly(); });
}

void RemindDetailViewController::goStraightly() {
    if (!m_curGoods) {
        return;
    }
    auto page = NavUniPush::sharedUniPush()->getGoodsLinkVCWithtypeString(GoodsLinkViewController::ListGoods);
    page->setCurModel(m_curGoods);
    page->setDelegate(weakSelf<RemindDetailViewController>());
    NavUniPush::push(page);
}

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
    std::string path = GoodsWatchRequest::toggle(*m_curGoods);
    if (path.empty()) {
        return;
    }
    refreshRightButtonState();
    auto weak = weakSelf<RemindDetailViewController>();
    // A change the server does not take is put back, told to the lists and said.
    GoodsWatchRequest::send(m_watchRequest, m_curGoods, path, false, [weak] {
        if (auto screen = weak.lock()) {
            screen->refreshRightButtonState();
        }
    });
    GoodsWatchRequest::announce(m_curGoods);
}

void RemindDetailViewController::refreshRightButtonState() {
    if (!m_curGoods) {
        return;
    }
    bool watched = m_curGoods->collection_status == 1;
    if (watched && m_curGoods->collection_count == 0) {
        m_curGoods->collection_count = 1;
    }
    m_rightButton->setImage(bundlePicture(watched ? "like_h.png" : "like.png"));
    m_rightButton->setTitle(watched ? WatchedTitle : UnwatchedTitle);
    m_rightButton->setTitleColor(watched ? Color::fromRGB(228, 44, 49) : Color::fromRGB(123, 123, 123));
}

void RemindDetailViewController::shareAction() {
    if (!m_curGoods) {
        return;
    }
    auto weak = weakSelf<RemindDetailViewController>();
    m_sharePanel.show(weak, [weak] {
        if (auto screen = weak.lock()) {
            screen->dissmissShareView();
        }
    });
}

void RemindDetailViewController::navRightButtonAction() {
    shareAction();
}

void RemindDetailViewController::dissmissShareView() {
    m_sharePanel.dismiss();
}

void RemindDetailViewController::startShareWithShareChannel(int64_t shareCode) {
    dissmissShareView();
    if (shareCode == LoaclDetailShareView::AcroScreenCode) {
        NavUniPush::sharedUniPush()->gotoAcroScreenViewControllerWithGoods(m_curGoods);
        return;
    }
    // A goods share closes this screen without its back button: the opener hears of the item first.
    if (auto opener = delegate(); opener && m_curGoods) {
        opener->goodsChanged(m_curGoods);
    }
    OpenOAuthManager::sharedManager()->shareOneGoods(m_curGoods, shareCode);
}

void RemindDetailViewController::goodsChanged(const std::shared_ptr<GoodsModel>& goods) {
    if (goods) {
        m_curGoods = goods;
    }
    refreshRightButtonState();
}

void RemindDetailViewController::navLeftButtonAction() {
    if (auto opener = delegate(); opener && m_curGoods) {
        opener->goodsChanged(m_curGoods);
    }
    MMViewController::navLeftButtonAction();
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
