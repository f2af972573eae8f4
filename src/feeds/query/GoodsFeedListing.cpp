/*
 * Applies the pager's results to the views a goods screen passes in and holds no state of its own.
 * A screen passes each page to showLoadedPage and asks shouldAutoLoad while it scrolls.
 */
#include "GoodsFeedListing.h"

#include "GoodsFeedPager.h"

#include "goods/GoodsCell.h"
#include "widgets/DreloFooterView.h"
#include "widgets/MMIndicatorView.h"

#include "kit/ui/CollectionView.h"

using namespace kit::ui;

void GoodsFeedListing::showLoadedPage(const GoodsFeedPage& page, CollectionView& list, DreloFooterView& footer,
                                      MMIndicatorView& indicator) {
    switch (page.outcome) {
    case GoodsFeedPage::Outcome::Full: {
        list.reloadData();
        // Read before the footer changes state and put back afterwards, so a shift caused by that
        // change does not lose the user's place.
        Point offset = list.contentOffset();
        footer.setState(DreloBaseView::StateLoaded);
        list.setContentOffset(offset);
        indicator.hidden();
        break;
    }
    // The pager has already asked for the next stage, so the footer and the indicator are left as
    // they are.
    case GoodsFeedPage::Outcome::NextStage:
        list.reloadData();
        break;
    case GoodsFeedPage::Outcome::End:
        break;
    }
}

void GoodsFeedListing::stopRequest(CollectionView& list, DreloFooterView& footer, GoodsFeedPager& pager,
                                   MMIndicatorView& indicator) {
    footer.endRefreshing();
    list.reloadData();
    pager.stopRequest();
    indicator.hidden();
}

bool GoodsFeedListing::shouldAutoLoad(const ScrollView& scrollView, size_t goodsCount, double dragStartY) {
    double offsetY = scrollView.contentOffset().y;
    // Measured from the top of the visible area: height 3000 at offset 2300 leaves 700, which is
    // near enough.
    bool nearEnd = scrollView.contentSize().height - offsetY <= AutoLoadDistance;
    return goodsCount > AutoLoadMinimumGoods && nearEnd && offsetY > dragStartY;
}

void GoodsFeedListing::refreshCountDown(CollectionView& list) {
    for (const auto& cell : list.visibleCells()) {
        if (auto goodsCell = std::dynamic_pointer_cast<GoodsCell>(cell)) {
            goodsCell->setCountDown();
        }
    }
}
