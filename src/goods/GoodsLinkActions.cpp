// The buy-link page's goods actions: the action panel, the watch flow (by the kind of opening),
// the QQ-group offer, sharing and open on computer. The watch state changes in the shared goods
// item at once; a request the server does not take puts it back and says so.
#include "GoodsLinkViewController.h"

#include "GoodsCell.h"
#include "GoodsWatchRequest.h"
#include "LinkShareView.h"
#include "NavUniPush.h"
#include "OpenOAuthManager.h"

#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "net/MMReplyEnvelope.h"
#include "net/state/MMNetworkNotifcator.h"
#include "net/state/MMUserInfoManager.h"
#include "store/GoodsModel.h"
#include "widgets/MMCustomAlertView.h"
#include "widgets/QQGroupCard.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/base/Value.h"
#include "kit/ui/Application.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

using namespace kit::ui;

namespace {

// The empty check is needed because all_of is true for an empty range; the unsigned char keeps
// isdigit defined for bytes above 127.
bool allDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

} // namespace

void GoodsLinkViewController::navRightButtonAction() {
    auto window = Application::shared().keyWindow();
    if (!window) {
        return;
    }
    auto weak = weakSelf<GoodsLinkViewController>();
    // An existing panel is used again and keeps its kind of opening, while the goods item is set
    // at each opening. A new one starts with its top at the window's bottom edge, just out of
    // sight.
    if (!m_shareView) {
        m_shareView =
            LinkShareView::make(Rect{0, window->bounds().maxY(), window->bounds().width(), LinkShareView::PanelHeight});
        m_shareView->setTypeString(m_typeString);
        m_shareView->setDelegate(weak);
    }
    m_shareView->setGoods(m_curModel);
    m_sharePanel.show(m_shareView, [weak] {
        if (auto page = weak.lock()) {
            page->dissmissShareView();
        }
    });
}

void GoodsLinkViewController::dissmissShareView() {
    // The callback keeps the panel it was started for and clears the field only if that still
    // holds the same one, so a newer panel would not be dropped.
    auto panel = m_shareView;
    auto weak = weakSelf<GoodsLinkViewController>();
    m_sharePanel.dismiss([weak, panel] {
        // The next opening builds the panel anew, with the kind of opening of then.
        if (auto page = weak.lock(); page && page->m_shareView == panel) {
            page->m_shareView.reset();
        }
    });
}

void GoodsLinkViewController::startShareWithShareChannel(int64_t shareCode) {
    // A goods share leaves the page without its close: the opener hears of the item first.
    if (m_curModel) {
        if (auto opener = delegate()) {
            opener->goodsChanged(m_curModel);
        }
    }
    OpenOAuthManager::sharedManager()->shareOneGoods(m_curModel, shareCode);
    dissmissShareView();
}

void GoodsLinkViewController::acroScreenAction() {
    NavUniPush::sharedUniPush()->gotoAcroScreenViewControllerWithGoods(m_curModel);
}

// The checks run in order: goods item and login, network, kind of opening, the removal question,
// then the toggle. Offline the item is announced with its state unchanged.
void GoodsLinkViewController::linkCollectAction() {
    if (!m_curModel ||
        MMUserInfoManager::sharedPaser()->showLoginAlertWithCreDict(false, LinkShareView::WatchLoginText)) {
        return;
    }
    if (!MMNetworkNotifcator::sharedNotifcator()->networkConnection()) {
        MMNetworkNotifcator::sharedNotifcator()->showNetStateLabel();
        GoodsWatchRequest::announce(m_curModel);
        return;
    }
    // This kind of opening branches off before the removal question, so it is never asked here.
    if (m_typeString == CollectionGoods) {
        toggleAttention();
        return;
    }
    GoodsModel& goods = *m_curModel;
    auto& settings = kit::AppContext::current().settings();
    if (goods.collection_status == 1 && !settings.boolForKey(GoodsCell::RemoveConfirmedSetting)) {
        auto alert =
            MMCustomAlertView::initWithTitle("", GoodsCell::RemoveConfirmText, "确定", "", "alert_small_knave_7.png",
                                             {0, 0}, MMCustomAlertView::Cancel::Close);
        alert->setATag(RemoveConfirmAlertTag);
        alert->setDelegate(weakSelf<GoodsLinkViewController>());
        alert->showCloseBtn();
        alert->show();
        // Stored when the question is shown, not when it is answered. The answer comes back
        // through mmAlertView into this method, which would otherwise raise the same alert again;
        // later removals go straight to the toggle.
        settings.setBool(GoodsCell::RemoveConfirmedSetting, true);
        settings.synchronize();
        return;
    }
    // An empty action means there is nothing to send; the item is announced either way.
    std::string action = GoodsWatchRequest::toggle(goods);
    if (!action.empty()) {
        sendWatchRequest(action);
    }
    GoodsWatchRequest::announce(m_curModel);
}

void GoodsLinkViewController::sendWatchRequest(const std::string& action) {
    auto weak = weakSelf<GoodsLinkViewController>();
    // The page and its panel may both be gone when this calls back, so each is checked before the
    // watch button is redrawn.
    GoodsWatchRequest::send(m_watchRequest, m_curModel, action, true, [weak] {
        if (auto page = weak.lock(); page && page->m_shareView) {
            page->m_shareView->resetCollectState();
        }
    });
}

// Needs a goods item, which linkCollectAction has checked. Any status but 1 counts as not watched,
// so 1 becomes 0 and everything else becomes 1; the old state then picks the block to run.
void GoodsLinkViewController::toggleAttention() {
    GoodsModel& goods = *m_curModel;
    bool wasWatched = goods.collection_status == 1;
    goods.collection_status = wasWatched ? 0 : 1;
    // The blocks are the current opener's: the router clears them at each opening.
    if (wasWatched && m_removeBlock) {
        m_removeBlock();
    } else if (!wasWatched && m_addBlock) {
        m_addBlock();
    }
    // The same form goes out for adding and for removing: it carries no direction, and the reply
    // is not read.
    MMHTTPRequest::Pairs pairs{{"object_type", "2"},
                               {"object_id", std::to_string(goods.feed_id)},
                               {"device_id", Utils::getUUID().value_or("")},
                               {"qid", "1"}};
    m_attentionRequest.start(MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + "Fx/doAttention",
                                                                 MMHTTPRequest::pathForm(pairs), {}),
                             [](const MMReplyEnvelope&) {});
}

// Offers the group kept in the settings. A number such as 12345 passes, while 12a or an empty text
// ends here without an alert.
void GoodsLinkViewController::joinQunAction() {
    kit::Value group = kit::AppContext::current().settings().dictionaryForKey("goods_jiaqun");
    std::string qun = kit::readText(group, "qun");
    // The group number shapes a link for another app: only a number is offered.
    if (!allDigits(qun)) {
        return;
    }
    auto alert =
        MMCustomAlertView::initWithTitle("更多优惠", kit::readText(group, "intro") + "\n\n群号：" + qun, "取消",
                                         "立即加群", "exc_not.png", {20, 2}, MMCustomAlertView::Cancel::Left);
    alert->setATag(JoinGroupAlertTag);
    // The group travels with the alert, so the answer joins the one that was offered without
    // reading the settings again.
    alert->setOtherInfo(group);
    alert->setDelegate(weakSelf<GoodsLinkViewController>());
    alert->show();
}

bool GoodsLinkViewController::joinGroup(const std::string& qun, const std::string& key) {
    return openQQGroupCard(qun, key);
}

void GoodsLinkViewController::mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) {
    if (alert.aTag() == RemoveConfirmAlertTag) {
        if (!m_curModel) {
            return;
        }
        // Set back to 1 so that the toggle in linkCollectAction removes the watch even if the
        // state changed while the question was open. That call goes through the login and network
        // checks once more.
        m_curModel->collection_status = 1;
        linkCollectAction();
        // Redrawn here as well, because linkCollectAction itself redraws the panel only from the
        // request's callback.
        if (m_shareView) {
            m_shareView->resetCollectState();
        }
    } else if (alert.aTag() == JoinGroupAlertTag && buttonIndex == 1) {
        joinGroup(kit::readText(alert.otherInfo(), "qun"), kit::readText(alert.otherInfo(), "ios_key"));
    }
}
