/*
 * Carries out the steps that goods feeds share between a pager, the list, the pull-up footer and
 * the loading view. The pager's callbacks show or hide the loading view and end the footer, while
 * a pull-up and a drag near the end both lead to `autoRequestGoods`. Rows are read straight from
 * the pager's goods array, so a changed, watched or disliked item is first written there and the
 * list is reloaded afterwards. A derived feed has to build the views and the pager before it shows
 * a page, stops a request or passes on a change, because those steps use them without a null
 * check.
 */
#include "GoodsFeedViews.h"

#include "GoodsFeedListing.h"

#include "goods/GoodsCell.h"
#include "goods/GoodsListChanges.h"
#include "goods/ListStyleSet.h"
#include "widgets/DreloFooterView.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/CollectionView.h"

// The footer and the pager are held by shared pointers and can outlive the feed, so the footer's
// delegate is cleared and the running request is stopped here. Both may still be null if the feed
// goes before it built them.
GoodsFeedViews::~GoodsFeedViews() {
    if (m_footer) {
        m_footer->free();
        m_footer->setDelegate({});
    }
    if (m_pager) {
        m_pager->stopRequest();
    }
}

void GoodsFeedViews::goodsFeedWillLoadEmptyList() {
    if (!m_indicatior) {
        return;
    }
    if (std::optional<kit::ui::Rect> frame = loadingFrame()) {
        m_indicatior->setFrame(*frame);
    }
    m_indicatior->show();
}

void GoodsFeedViews::goodsFeedIsOver() {
    if (m_footer) {
        m_footer->endRefreshing();
    }
}

void GoodsFeedViews::goodsFeedDidFail() {
    if (m_footer) {
        m_footer->endRefreshing();
    }
    if (m_collectionView) {
        m_collectionView->reloadData();
    }
    if (m_indicatior) {
        m_indicatior->hidden();
    }
}

void GoodsFeedViews::refreshViewBeginRefreshing(DreloBaseView& refreshView) {
    // Compared by address, so a refresh view other than this feed's footer asks for nothing.
    if (&refreshView == m_footer.get()) {
        autoRequestGoods();
    }
}

void GoodsFeedViews::autoRequestGoods() {
    if (m_pager && !m_pager->isRequesting()) {
        m_pager->requestNextPage();
    }
}

int GoodsFeedViews::numberOfItems(kit::ui::CollectionView&, int) {
    // `goodsArray()` goes through the pager, so the null check lets the list ask for its rows
    // before the pager exists.
    return m_pager ? int(goodsArray().size()) : 0;
}

std::shared_ptr<GoodsCell> GoodsFeedViews::goodsCellAt(kit::ui::CollectionView& view,
                                                       const kit::ui::IndexPath& indexPath,
                                                       const std::string& cellClass, int64_t style) {
    // The static cast does no check at run time: `cellClass` has to name `GoodsCell` or a class
    // derived from it.
    auto cell = std::static_pointer_cast<GoodsCell>(view.dequeueReusableCell(cellClass, indexPath));
    const auto& goods = goodsArray()[size_t(indexPath.item())];
    // Written at each fill, so rows that moved up after a removal get their new number when the
    // reload fills them again.
    goods->index = indexPath.item();
    cell->setGoods(goods, style);
    return cell;
}

std::shared_ptr<GoodsModel> GoodsFeedViews::tappedGoods(kit::ui::CollectionView& view,
                                                        const kit::ui::IndexPath& indexPath) {
    Utils::shareUtils()->hideTipeAnimated(true);
    m_curIndexPath = indexPath;
    auto cell = std::dynamic_pointer_cast<GoodsCell>(view.cellForItem(indexPath));
    return cell ? cell->goodsModel() : nullptr;
}

kit::ObserverToken GoodsFeedViews::observeDislikedGoods(std::weak_ptr<GoodsFeedViews> feed) {
    return kit::AppContext::current().notifications().addObserver(
        "removeDislikeGoods", [feed = std::move(feed)](const kit::Notification& note) {
            // The observer holds the feed weakly; a notification that comes after the feed is gone
            // does nothing.
            if (auto views = feed.lock()) {
                views->removeDislikedGoods(note);
            }
        });
}

void GoodsFeedViews::showLoadedPage(const GoodsFeedPage& page) {
    GoodsFeedListing::showLoadedPage(page, *m_collectionView, *m_footer, *m_indicatior);
}

void GoodsFeedViews::stopFeedRequest() {
    GoodsFeedListing::stopRequest(*m_collectionView, *m_footer, *m_pager, *m_indicatior);
}

void GoodsFeedViews::loadNearEnd(const kit::ui::ScrollView& scrollView) {
    if (GoodsFeedListing::shouldAutoLoad(scrollView, goodsArray().size(), m_proOffsetY)) {
        autoRequestGoods();
    }
}

kit::ui::Size GoodsFeedViews::rowSize(const kit::ui::CollectionView& view, const kit::ui::IndexPath& indexPath,
                                      int64_t style, const RowHeight& height) const {
    double width = ListStyleSet::itemWidthWithCellStyle(style, view.bounds().width());
    size_t row = size_t(indexPath.item());
    // A row past the end never reaches `height`, which needs a goods item: with 40 goods, row 40
    // gets the item width and height 0.
    if (row >= goodsArray().size()) {
        return {width, 0};
    }
    return {width, height(*goodsArray()[row], row)};
}

void GoodsFeedViews::replaceChangedGoods(const std::shared_ptr<GoodsModel>& goods) {
    GoodsListChanges::replaceItem(m_pager->goodsArray(), goods);
    m_collectionView->reloadData();
}

void GoodsFeedViews::removeDislikedGoods(const kit::Notification& notification) {
    const auto* disliked = notification.objectAs<std::shared_ptr<GoodsModel>>();
    // Two cases are dropped here: a notification whose object is of another type, and one that
    // carries a null goods pointer.
    if (!disliked || !*disliked) {
        return;
    }
    GoodsListChanges::removeItem(m_pager->goodsArray(), *disliked);
    m_collectionView->reloadData();
}

void GoodsFeedViews::showWatchChange(const std::shared_ptr<GoodsModel>& changed) {
    if (!changed) {
        return;
    }
    // Only the row that took the watch state is reloaded; when no row comes back, the list stays
    // as it is.
    if (auto row = GoodsListChanges::copyWatchState(m_pager->goodsArray(), *changed)) {
        m_collectionView->reloadItems({kit::ui::IndexPath{0, *row}});
    }
}
