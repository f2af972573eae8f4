#pragma once
// The views a goods feed shows its pager's pages in (the list, its pull-up footer and the loading
// view), the pager itself, and the steps every feed takes alike with them: the loading view over
// an empty list, the footer's end once the feed is over, after a failed page the list reloaded,
// the footer ended and the loading view hidden; the next page on pull-up and near the end of a
// drag; the list's rows, one a goods item, and a tapped row's goods; goods changed, watched or
// disliked elsewhere brought into the list; and, as the feed goes, the footer let go and the page
// in flight cancelled. The feed screens and pages derive from it, build the views and the pager,
// and answer each loaded page and fill each row themselves.

#include "GoodsFeedPager.h"

#include "widgets/DreloBaseView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class DreloFooterView;
class GoodsCell;
class GoodsModel;
class MMIndicatorView;

class GoodsFeedViews : public GoodsFeedPagerDelegate,
                       public DreloBaseViewDelegate,
                       public kit::ui::CollectionViewDataSource,
                       public kit::ui::CollectionViewDelegate {
public:
    ~GoodsFeedViews() override;

    const std::shared_ptr<kit::ui::CollectionView>& collectionView() const { return m_collectionView; }
    const std::shared_ptr<DreloFooterView>& footer() const { return m_footer; }
    const std::shared_ptr<MMIndicatorView>& indicatior() const { return m_indicatior; }

    const GoodsFeedPager::GoodsList& goodsArray() const { return m_pager->goodsArray(); }
    const GoodsFeedQuery& query() const { return m_pager->query(); }
    bool isOver() const { return m_pager->isOver(); }
    bool isRequesting() const { return m_pager->isRequesting(); }

    void goodsFeedWillLoadEmptyList() override;
    void goodsFeedIsOver() override;
    void goodsFeedDidFail() override;
    // The pull-up footer: the next page, unless one is in flight.
    void refreshViewBeginRefreshing(DreloBaseView& refreshView) override;
    // The pull-up footer and the auto-load: the next page, unless one is in flight.
    void autoRequestGoods();
    // One row a goods item.
    int numberOfItems(kit::ui::CollectionView& view, int section) override;

protected:
    using RowHeight = std::function<double(const GoodsModel& goods, size_t row)>;

    // Where the loading view covers an empty list; nothing: where it stands.
    virtual std::optional<kit::ui::Rect> loadingFrame() { return std::nullopt; }

    // A full page or the first page of a new stage into the list (see GoodsFeedListing).
    void showLoadedPage(const GoodsFeedPage& page);
    // The footer's spinner ends, the list reloads, the page in flight is cancelled, the loading
    // view hides.
    void stopFeedRequest();
    // While the user drags towards the end from where the drag began: the next page, unless one
    // is in flight.
    void loadNearEnd(const kit::ui::ScrollView& scrollView);
    // The row's cell of `cellClass` showing its goods in `style` (the goods learn their row).
    std::shared_ptr<GoodsCell> goodsCellAt(kit::ui::CollectionView& view, const kit::ui::IndexPath& indexPath,
                                           const std::string& cellClass, int64_t style);
    // A tapped row: the tip bar hides and the row is remembered; its goods, when its cell shows any.
    std::shared_ptr<GoodsModel> tappedGoods(kit::ui::CollectionView& view, const kit::ui::IndexPath& indexPath);
    // A drag begins: where it began, for the auto-load.
    void beginDrag(const kit::ui::ScrollView& scrollView) { m_proOffsetY = scrollView.contentOffset().y; }
    // A row's size in `style`: the style's item width, and the height `height` measures for its
    // goods (none past the end of the list).
    kit::ui::Size rowSize(const kit::ui::CollectionView& view, const kit::ui::IndexPath& indexPath, int64_t style,
                          const RowHeight& height) const;
    // The goods item changed on its detail page replaces its row.
    void replaceChangedGoods(const std::shared_ptr<GoodsModel>& goods);
    // A "removeDislikeGoods" notification: the disliked goods item leaves the list.
    void removeDislikedGoods(const kit::Notification& notification);
    // A watch changed elsewhere: the goods item's row takes its watch state.
    void showWatchChange(const std::shared_ptr<GoodsModel>& changed);
    // Disliked goods ("removeDislikeGoods") leave the list of `feed` while it lives.
    static kit::ObserverToken observeDislikedGoods(std::weak_ptr<GoodsFeedViews> feed);

    std::shared_ptr<kit::ui::CollectionView> m_collectionView;
    std::shared_ptr<DreloFooterView> m_footer;
    std::shared_ptr<MMIndicatorView> m_indicatior;
    std::shared_ptr<GoodsFeedPager> m_pager;
    std::optional<kit::ui::IndexPath> m_curIndexPath;
    double m_proOffsetY = 0;
};
