#pragma once
// What every goods feed screen does alike with its pager's pages in its views: the list reloaded
// after a page (keeping its place and quietening the pull-up footer after a full one), a stopped
// request, the automatic load while the user drags towards the end, and the countdowns of the
// rows that show. The search results and the free goods feed share them.

#include <cstddef>

namespace kit::ui {
class CollectionView;
class ScrollView;
} // namespace kit::ui
class DreloFooterView;
class GoodsFeedPager;
class MMIndicatorView;
struct GoodsFeedPage;

class GoodsFeedListing {
public:
    // Automatic loading: with more goods than this, within this distance of the end.
    static constexpr size_t AutoLoadMinimumGoods = 5;
    static constexpr double AutoLoadDistance = 800;

    // A full page or the first page of a new stage into the list; the end of the feed is the
    // screen's own (it stops its request).
    static void showLoadedPage(const GoodsFeedPage& page, kit::ui::CollectionView& list, DreloFooterView& footer,
                               MMIndicatorView& indicator);
    // The footer's spinner ends, the list reloads, the page in flight is cancelled, the loading
    // view hides.
    static void stopRequest(kit::ui::CollectionView& list, DreloFooterView& footer, GoodsFeedPager& pager,
                            MMIndicatorView& indicator);
    // Whether the next page loads now: enough goods, near the end, dragged towards it since the
    // drag began at `dragStartY`.
    static bool shouldAutoLoad(const kit::ui::ScrollView& scrollView, size_t goodsCount, double dragStartY);
    // The countdowns of the goods rows that show.
    static void refreshCountDown(kit::ui::CollectionView& list);
};
