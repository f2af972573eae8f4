#pragma once
// The views a goods feed shows its pager's pages in (the list, its pull-up footer and the loading
// view), the pager itself, and the steps every feed takes alike with them: the loading view over
// an empty list, the footer's end once the feed is over, after a failed page the list reloaded,
// the footer ended and the loading view hidden; the next page on pull-up and near the end of a
// drag; goods changed, watched or disliked elsewhere brought into the list; and, as the feed goes,
// the footer let go and the page in flight cancelled. The feed screens and pages derive from it,
// build the views and the pager, and answer each loaded page themselves.

#include "GoodsFeedPager.h"

#include "widgets/DreloBaseView.h"

#include "kit/ui/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kit {
class Notification;
}
namespace kit::ui {
class CollectionView;
struct IndexPath;
class ScrollView;
} // namespace kit::ui
class DreloFooterView;
class GoodsModel;
class MMIndicatorView;

class GoodsFeedViews : public GoodsFeedPagerDelegate, public DreloBaseViewDelegate {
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

protected:
    using RowHeight = std::function<double(const GoodsModel& goods, size_t row)>;

    // Where the loading view covers an empty list; nothing: where it stands.
    virtual std::optional<kit::ui::Rect> loadingFrame() { return std::nullopt; }

    // A full page or the first page of a new stage into the list (see GoodsFeedListing).
    void showLoadedPage(const GoodsFeedPage& page);
    // The footer's spinner ends, the list reloads, the page in flight is cancelled, the loading
    // view hides.
    void stopFeedRequest();
    // While the user drags towards the end from `dragStartY`: the next page, unless one is in
    // flight.
    void loadNearEnd(const kit::ui::ScrollView& scrollView, double dragStartY);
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

    std::shared_ptr<kit::ui::CollectionView> m_collectionView;
    std::shared_ptr<DreloFooterView> m_footer;
    std::shared_ptr<MMIndicatorView> m_indicatior;
    std::shared_ptr<GoodsFeedPager> m_pager;
};
