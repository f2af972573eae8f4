// What the in-app goods detail does for the user: the way to the shop's page (through the
// ended-sale question and the choices for shops without a mobile page), the watch toggle, the
// share panel, leaving, and the note that the user looked at the goods item.
#include "LocalDetailViewController.h"

#include "GoodsCell.h"
#include "GoodsLinkViewController.h"
#include "GoodsWatchRequest.h"
#include "LoaclDetailShareView.h"
#include "NavUniPush.h"
#include "OpenOAuthManager.h"

#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "net/state/MMNetworkNotifcator.h"
#include "net/state/MMUserInfoManager.h"
#include "store/GoodsModel.h"
#include "widgets/BundlePicture.h"

#include "kit/ui/Button.h"

using namespace kit::ui;

void LocalDetailViewController::linkAction() {
    if (!m_curGoods) {
        return;
    }
    if (hasEnded()) {
        GoodsDetailParts::showEndedAlert(*m_curGoods, weakSelf<LocalDetailViewController>());
        return;
    }
    checkGoods();
}

void LocalDetailViewController::checkGoods() {
    if (m_curGoods && m_curGoods->has_wap) {
        goStraightly();
        return;
    }
    GoodsDetailParts::showNoWapAlert(weakSelf<LocalDetailViewController>());
}

void LocalDetailViewController::alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) {
    if (alert.tag() == EndedAlertTag) {
        if (buttonIndex == 1) {
            checkGoods();
        }
        return;
    }
    GoodsDetailParts::answerNoWapAlert(
        buttonIndex, m_curGoods, [this] { handleCollectionbutton(); }, [this] { goStraightly(); });
}

void LocalDetailViewController::goStraightly() {
    if (!m_curGoods) {
        return;
    }
    // The page keeps the entrance and page-view id it last had.
    auto page = NavUniPush::sharedUniPush()->getGoodsLinkVCWithtypeString(GoodsLinkViewController::ListGoods);
    page->setCurModel(m_curGoods);
    page->setDelegate(weakSelf<LocalDetailViewController>());
    NavUniPush::push(page);
}

void LocalDetailViewController::handleCollectionbutton() {
    if (!m_curGoods || MMUserInfoManager::sharedPaser()->showLoginAlertWithCreDict(false, GoodsCell::WatchLoginText)) {
        return;
    }
    auto notifier = MMNetworkNotifcator::sharedNotifcator();
    if (!notifier->networkConnection()) {
        notifier->showNetStateLabel();
    } else {
        bool wasWatched = m_curGoods->collection_status == 1;
        std::string path = GoodsWatchRequest::toggle(*m_curGoods);
        if (!path.empty()) {
            const auto& block = wasWatched ? m_removeBlock : m_addBlock;
            if (block) {
                block();
            }
            refreshRightButtonState();
            auto weak = weakSelf<LocalDetailViewController>();
            // No toast when the server takes it; a refusal puts the button back.
            GoodsWatchRequest::send(m_watchRequest, m_curGoods, path, false, [weak] {
                if (auto screen = weak.lock()) {
                    screen->refreshRightButtonState();
                }
            });
        }
    }
    GoodsWatchRequest::announce(m_curGoods);
}

void LocalDetailViewController::refreshRightButtonState() {
    if (!m_rightButton || !m_curGoods) {
        return;
    }
    bool watched = m_curGoods->collection_status == 1;
    if (watched && m_curGoods->collection_count == 0) {
        m_curGoods->collection_count = 1;
    }
    m_rightButton->setImage(bundlePicture(watched ? "collection_yes.png" : "collection_no.png"));
    m_rightButton->setTitle(watched ? "已添加盯" : "添加盯");
    m_rightButton->setTitleColor(watched ? Color::fromRGB(228, 44, 49) : Color::fromRGB(123, 123, 123));
}

void LocalDetailViewController::shareAction() {
    if (!m_curGoods) {
        return;
    }
    auto weak = weakSelf<LocalDetailViewController>();
    m_sharePanel.show(weak, [weak] {
        if (auto screen = weak.lock()) {
            screen->dissmissShareView();
        }
    });
}

void LocalDetailViewController::dissmissShareView() {
    m_sharePanel.dismiss();
}

void LocalDetailViewController::startShareWithShareChannel(int64_t shareCode) {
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

void LocalDetailViewController::goodsChanged(const std::shared_ptr<GoodsModel>& goods) {
    if (goods) {
        m_curGoods = goods;
    }
    refreshRightButtonState();
}

void LocalDetailViewController::navLeftButtonAction() {
    if (auto opener = delegate(); opener && m_curGoods) {
        opener->goodsChanged(m_curGoods);
    }
    MMViewController::navLeftButtonAction();
}

void LocalDetailViewController::addLookGoodsNote() {
    if (!m_curGoods) {
        return;
    }
    MMHTTPRequest::Pairs pairs{{"goods_id", std::to_string(m_curGoods->feed_id)}};
    m_lookNoteRequest.start(MMHTTPRequest::postFormWithBaseURLString(
                                AppConfig::shared()->apiRoot() + GoodsLinkViewController::LookNotePath, pairs, {}),
                            [](const MMReplyEnvelope& reply) {
                                if (reply.outcome == MMReplyOutcome::TransportFailure) {
                                    MMNetworkNotifcator::sharedNotifcator()->showNetStateLabel();
                                }
                            });
}
