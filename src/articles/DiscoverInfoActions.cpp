// The article page's shares (the sheet, the group-buy record, the share count), collecting the
// article, the comments and the channel lists it opens.
#include "DiscoverInfoVC.h"

#include "AppConfig.h"
#include "AppDelegate.h"
#include "ChannelViewController.h"
#include "CommentVC.h"
#include "GoodsMoneyText.h"
#include "GroupViewController.h"
#include "MMHTTPRequest.h"

#include "account/OpenOAuthManager.h"
#include "account/ShareView.h"
#include "net/state/MMUserInfoManager.h"
#include "store/ArticleModel.h"
#include "store/GroupModel.h"
#include "store/MMDBManager.h"
#include "widgets/UIButton_Utils.h"
#include "widgets/Utils.h"

#include "kit/base/Text.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

using namespace kit::ui;

// Turns a group buy into the record handed to OpenOAuthManager by shareGroupGoods. Both prices go
// through GoodsMoneyText, the original one with its own prefix, and the link is built from the
// group's article id, not from the article the page holds.
kit::Value DiscoverInfoVC::groupShareRecord(const GroupModel& group) {
    std::string price = GoodsMoneyText::text(group.group_price);
    std::string original = GoodsMoneyText::text(group.market_price, "原价: ￥");
    kit::Value record = kit::Value::object();
    record["title"] = "【团购 " + price + "元包邮】" + group.goods_name;
    record["description"] = original + " 已有," + kit::numberText(group.tg_user_count) + "人参团";
    record["share_url"] =
        AppConfig::shared()->apiBase() + "/index.php/Share/FxArticle/articleDetail" + "?article_id=" + group.article_id;
    record["image_url"] = group.goods_image;
    return record;
}

void DiscoverInfoVC::shareAction() {
    // The sheet is built once and shown again while it is held, so its type and article are those
    // of the moment it was made. dissmissShareView drops it, and the next share then builds one
    // from the current state.
    if (!m_shareView) {
        m_shareView = ShareView::initWithFrame({0, 0, Screen::current().applicationFrame().width(), ShareSheetHeight});
        m_shareView->setShareType(m_isGroup ? 3 : ShareView::ShareArticle);
        m_shareView->setArticleModel(m_artModel);
        m_shareView->setDelegate(weakSelf<DiscoverInfoVC>());
    }
    m_sharePanel.show(m_shareView, [weak = weakSelf<DiscoverInfoVC>()] {
        if (auto screen = weak.lock()) {
            screen->dissmissShareView();
        }
    });
}

void DiscoverInfoVC::dissmissShareView() {
    // The sheet is released only when the panel calls back, so it stays alive while it is being
    // dismissed.
    m_sharePanel.dismiss([weak = weakSelf<DiscoverInfoVC>()] {
        if (auto screen = weak.lock()) {
            screen->m_shareView.reset();
        }
    });
}

void DiscoverInfoVC::shareGroupGoods(int64_t shareCode) {
    if (!m_groupModel) {
        return;
    }
    OpenOAuthManager::sharedManager()->shareOnePicture(groupShareRecord(*m_groupModel), shareCode);
}

void DiscoverInfoVC::countShare(int64_t code) {
    if (!m_artModel) {
        return;
    }
    // Only the count: the reader's collection is no business of a share.
    auto request =
        MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + "Fx/doShare",
                                            MMHTTPRequest::pathForm({{"article_id", m_artModel->article_id},
                                                                     {"share_type", std::to_string(code)},
                                                                     {"qid", std::to_string(m_articleChannel)}}),
                                            {});
    m_shareRequest.start(request, [weak = weakSelf<DiscoverInfoVC>()](const MMReplyEnvelope& reply) {
        // Only a transport failure is shown to the user; a refused count passes silently, as the
        // share itself does not depend on it.
        if (auto screen = weak.lock(); screen && reply.outcome == MMReplyOutcome::TransportFailure) {
            screen->showNetworkTip();
        }
    });
}

// The common answer for a user who is not logged in: collectAction and writeComment both call it
// and then stop, without resuming after a login.
void DiscoverInfoVC::collectPictureOrGoods() {
    MMUserInfoManager::sharedPaser()->showLoginAlertWithCreDict(false, "");
}

// Flips the state before the server answers and takes it back on failure. For an article not yet
// collected, before is false, both flags become true at once, and a failed reply sets them to
// false again. The request itself does not carry the wanted state.
void DiscoverInfoVC::collectAction(int64_t objectType) {
    if (!m_artModel) {
        return;
    }
    if (!MMUserInfoManager::sharedPaser()->userIsLogin()) {
        collectPictureOrGoods();
        return;
    }
    auto request =
        MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + "Fx/doAttention",
                                            MMHTTPRequest::pathForm({{"object_type", std::to_string(objectType)},
                                                                     {"object_id", m_artModel->article_id},
                                                                     {"device_id", Utils::getUUID().value_or("")},
                                                                     {"qid", std::to_string(m_articleChannel)}}),
                                            {});
    bool before = m_artModel->collection_status;
    m_collection_status = !before;
    m_artModel->collection_status = !before;
    // The article is captured apart from the screen, so a rollback reaches the record this request
    // was made for even if the page has been given another one. Being weak, it does not keep the
    // record alive.
    std::weak_ptr<ArticleModel> article = m_artModel;
    m_collectRequest.start(request, [weak = weakSelf<DiscoverInfoVC>(), article, before](const MMReplyEnvelope& reply) {
        auto screen = weak.lock();
        if (!screen) {
            return;
        }
        if (!reply.succeeded()) {
            // Refused, unreadable or not sent: the article is as it was.
            screen->m_collection_status = before;
            if (auto collected = article.lock()) {
                collected->collection_status = before;
            }
            // A refusal is undone without a message; only a network failure shows a tip.
            if (reply.outcome == MMReplyOutcome::TransportFailure) {
                screen->showNetworkTip();
            }
            return;
        }
        Utils::showCusRe(screen->m_collection_status ? "成功添加到“我的收藏”" : "已从“我的收藏”列表删除");
    });
}

void DiscoverInfoVC::writeComment() {
    if (!MMUserInfoManager::sharedPaser()->userIsLogin()) {
        collectPictureOrGoods();
        return;
    }
    auto composer = std::make_shared<CommentVC>();
    composer->setArticleChannel(m_articleChannel);
    composer->setArtModel(m_artModel);
    // Runs after CommentVC has raised the count on the shared article, so addComment reads the new
    // number, and the web page is told only after the native count is up to date.
    composer->setCommentBlock([weak = weakSelf<DiscoverInfoVC>()] {
        if (auto screen = weak.lock()) {
            screen->addComment();
            screen->sendToPage("comment");
        }
    });
    // The composer goes onto the app's navigation controller; without one it is simply dropped and
    // nothing opens.
    if (auto app = AppDelegate::current(); app && app->nav()) {
        app->nav()->pushViewController(composer, true);
    }
}

void DiscoverInfoVC::addComment() {
    if (!m_artModel) {
        return;
    }
    // A count of 1 after the raise means this was the first comment, so the count view is attached
    // to its button now. Going from 0 to 1 attaches it and sets "1"; going from 1 to 2 only
    // changes the title.
    if (m_commentCount && m_lookComment && m_artModel->comment_num == 1) {
        m_lookComment->addSubview(m_commentCount);
    }
    if (m_commentCount) {
        UIButton_Utils::setTitle(*m_commentCount, std::to_string(m_artModel->comment_num));
    }
    // Runs even when there is no count view, so the stored number follows the user's own comment
    // too.
    storeSeenComments();
}

void DiscoverInfoVC::lookComment() {
    sendToPage("down");
    storeSeenComments();
    hideBadge();
}

void DiscoverInfoVC::pushChannelList(const kit::Value& channel) {
    // On a group page the channel value is ignored and the group list opens. Otherwise "福利" is the
    // name to fall back on when the value has no channel_name.
    if (m_isGroup) {
        pushScreen(std::make_shared<GroupViewController>());
        return;
    }
    auto list = std::make_shared<ChannelViewController>();
    list->setChannel_name(kit::readText(channel, "channel_name", "福利"));
    list->setChannel_id(kit::readInteger(channel, "channel_id"));
    pushScreen(list);
}
