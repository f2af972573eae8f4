// Unwatching from the watched-goods list: the swipe and its one-time explanation, the row taken
// away at once with the figures lowered, and the row, the figures and the watch state put back
// when the server does not take the unwatch.
#include "STGoodsTableViewCell.h"
#include "StareViewController.h"

#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "store/MMJsonPaserManager.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"

#include <algorithm>

using kit::ui::IndexPath;

namespace {

constexpr const char* ConfirmText =
    "盯住的商品可以时时查看商品\n降价信息，价格曲线，\n一旦商品降价会提醒你哟～\n确定取消盯？";
constexpr const char* ConfirmImage = "alert_small_knave_7.png";

// The name posted here is not CollectChange, the one this screen observes, so its own unwatches do
// not come back to it through reGetDataWithCollectChange.
void postGoodsCollectChange() {
    kit::AppContext::current().notifications().post(StareViewController::GoodsCollectChangeNotification);
}

} // namespace

// Answered entries stay in m_unwatches until the next unwatch sweeps them out, so entries in the
// list do not mean that a request is waiting; the done flag tells.
bool StareViewController::isUnwatching() const {
    return std::any_of(m_unwatches.begin(), m_unwatches.end(), [](const PendingUnwatch& item) { return !item.done; });
}

bool StareViewController::canEditRow(kit::ui::TableView&, const IndexPath& indexPath) {
    return indexPath.row == 0;
}

std::string StareViewController::titleForDeleteConfirmationButton(kit::ui::TableView&, const IndexPath&) {
    return UnwatchButtonTitle;
}

void StareViewController::commitEditing(kit::ui::TableView&, kit::ui::TableViewCellEditingStyle style,
                                        const IndexPath& indexPath) {
    if (style != kit::ui::TableViewCellEditingStyle::Delete || indexPath.row != 0 || indexPath.section < 0 ||
        size_t(indexPath.section) >= m_goodsArray.size()) {
        return;
    }
    auto& settings = kit::AppContext::current().settings();
    // The setting is written as soon as the explanation is put up, whatever the user then does
    // with it, so later swipes go straight to the unwatch. This first swipe leaves the row in
    // place: the removal waits for mmAlertView.
    if (!settings.boolForKey(RemoveConfirmedSetting)) {
        confirmUnwatch(indexPath);
        settings.setBool(RemoveConfirmedSetting, true);
        settings.synchronize();
        return;
    }
    auto goods = m_goodsArray[size_t(indexPath.section)];
    removeSection(size_t(indexPath.section));
    removeStareGoods(goods, size_t(indexPath.section));
}

void StareViewController::confirmUnwatch(const IndexPath& indexPath) {
    // The cell is remembered rather than its section number, because the list may change while the
    // alert is up; removeStare asks the table where the cell is by then.
    m_rmStareGoodsCell = std::dynamic_pointer_cast<STGoodsTableViewCell>(m_tableView->cellForRow(indexPath));
    auto alert = MMCustomAlertView::initWithTitle("", ConfirmText, "确定", "", ConfirmImage, {0, 0},
                                                  MMCustomAlertView::Cancel::Close);
    alert->setDelegate(std::weak_ptr<MMCustomAlertViewDelegate>(sharedSelf<StareViewController>()));
    alert->showCloseBtn();
    alert->show();
}

void StareViewController::mmAlertView(MMCustomAlertView&, int64_t) {
    if (auto cell = m_rmStareGoodsCell.lock()) {
        removeStare(*cell);
    }
}

void StareViewController::removeStare(STGoodsTableViewCell& cell) {
    auto indexPath = m_tableView->indexPathForCell(cell);
    if (!indexPath || indexPath->section < 0 || size_t(indexPath->section) >= m_goodsArray.size()) {
        return;
    }
    auto goods = m_goodsArray[size_t(indexPath->section)];
    removeSection(size_t(indexPath->section));
    removeStareGoods(goods, size_t(indexPath->section));
}

void StareViewController::removeSection(size_t section) {
    // The array shrinks first because numberOfSections answers from it: with 5 goods the table has
    // to be told 4 once one section is deleted.
    m_goodsArray.erase(m_goodsArray.begin() + std::ptrdiff_t(section));
    m_tableView->beginUpdates();
    m_tableView->deleteSections({int(section)}, kit::ui::TableViewRowAnimation::Fade);
    m_tableView->endUpdates();
}

// The caller has already run removeSection, so `section` is the place the row had before. The
// record is changed and saved without waiting for the server; restoreUnwatched reverses both.
void StareViewController::removeStareGoods(const std::shared_ptr<StareGoodsModel>& goods, size_t section) {
    goods->collection_status = 0;
    goods->collection_count -= 1;
    MMJsonPaserManager::sharedPaser()->saveRightGoods(goods);

    // A std::list leaves its other elements where they are when one is added or removed, so the
    // raw pointer held by a reply handler stays valid. Only answered entries are dropped here,
    // never one still waiting.
    m_unwatches.remove_if([](const PendingUnwatch& item) { return item.done; });
    PendingUnwatch& pending = m_unwatches.emplace_back();
    pending.goods = goods;
    pending.tab = m_goodsType;
    pending.section = section;
    pending.listGeneration = m_listGeneration;
    MMHTTPRequest::Pairs pairs{{"goods_id", std::to_string(goods->feed_id)}};
    if (m_goodsType == PriceDownGoods) {
        pairs.emplace_back("flag", std::to_string(StareGoodsModel::PriceDown));
    } else if (m_goodsType == PriceUpGoods) {
        pairs.emplace_back("flag", std::to_string(StareGoodsModel::PriceUp));
    }
    auto request = MMHTTPRequest::postFormWithBaseURLString(AppConfig::shared()->apiRoot() + UnwatchPath, pairs, {});
    request->setTag(1);
    auto weak = weakSelf<StareViewController>();
    PendingUnwatch* sent = &pending;
    // The entry is a member of the screen's list, so `sent` may be used only after the screen has
    // been locked.
    pending.slot.start(request, [weak, sent](const MMReplyEnvelope& reply) {
        if (auto screen = weak.lock()) {
            screen->handleUnwatch(*sent, reply);
        }
    });
    postGoodsCollectChange();

    // The branch for an emptied list does not call lowerFigures and leaves figuresLowered false,
    // so a restore does not add back what was not taken off.
    if (m_goodsArray.empty()) {
        showNowGoods();
    } else if (m_goodsType == AllGoods) {
        lowerFigures(goods->goodsFlag, 1);
        pending.figuresLowered = true;
    }
    if (m_goodsType == AllGoods) {
        refreshFiguresHeader();
    }
    m_tableView->reloadData();
}

// `by` 1 takes an unwatched goods item out of the figures, -1 puts it back.
void StareViewController::lowerFigures(int64_t flag, int64_t by) {
    // The total changes for every flag, the other two only for their own: with 10 watched and 4
    // down, unwatching a price-down item gives 9 and 3, and `by` -1 gives 10 and 4 again.
    m_totalCnt -= by;
    if (flag == StareGoodsModel::PriceDown) {
        m_downCnt -= by;
    } else if (flag == StareGoodsModel::PriceUp) {
        m_upCnt -= by;
    }
}

void StareViewController::handleUnwatch(PendingUnwatch& pending, const MMReplyEnvelope& reply) {
    if (reply.succeeded()) {
        Utils::showCusRe(UnwatchedToast);
    } else {
        restoreUnwatched(pending);
        Utils::shareUtils()->showTipBarViewWithTip(
            reply.outcome == MMReplyOutcome::ServerError ? reply.messageOr(FailureTip) : FailureTip, TipOriginY);
    }
    // The slot is still delivering this reply: it goes with the next unwatch.
    pending.done = true;
}

// The server still has the goods item watched: so does the app, and the list shows it again
// where it was, unless the list has been loaded afresh since (the new list has it already).
void StareViewController::restoreUnwatched(const PendingUnwatch& pending) {
    const auto& goods = pending.goods;
    goods->collection_status = 1;
    goods->collection_count += 1;
    MMJsonPaserManager::sharedPaser()->saveRightGoods(goods);
    postGoodsCollectChange();
    bool shown = std::find(m_goodsArray.begin(), m_goodsArray.end(), goods) != m_goodsArray.end();
    // Switching tabs also goes through emptyList, which raises the generation, so equal
    // generations mean that the tab is still the one the row was taken from. The watch state above
    // is put back in either case.
    if (pending.listGeneration != m_listGeneration || shown) {
        return;
    }
    // Other rows may have gone since, so the old place is capped at the end of the list. From A,
    // B, C, unwatch C (2) and then B (1): if C fails first it goes in at min(2, 1) = 1, and B,
    // failing next, at 1 again, which gives A, B, C.
    size_t section = std::min(pending.section, m_goodsArray.size());
    m_goodsArray.insert(m_goodsArray.begin() + std::ptrdiff_t(section), goods);
    for (const auto& empty : {m_noGoodsImageView, m_noGoodsView}) {
        if (empty) {
            empty->setHidden(true);
        }
    }
    if (m_goodsType == AllGoods) {
        if (pending.figuresLowered) {
            lowerFigures(goods->goodsFlag, -1);
        }
        refreshFiguresHeader();
    } else {
        showTabHeader();
    }
    m_tableView->reloadData();
}
