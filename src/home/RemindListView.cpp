/*
 * Adapts the inherited channel list to a fixed small-style column of reminder cells and to a walk
 * through four feeds. The stage kept in m_paging picks the two request values that tell the feeds
 * apart, and stageAfter moves it on until no feed is left.
 */
#include "RemindListView.h"

#include "goods/GoodsRemindCell.h"
#include "goods/ListStyleSet.h"

using namespace kit::ui;

std::shared_ptr<RemindListView> RemindListView::initWithFrame(const Rect& frame, std::shared_ptr<TagModel> tag) {
    auto list = std::make_shared<RemindListView>(frame);
    list->setTagModel(std::move(tag));
    list->m_paging.restart(FirstFeed);
    // Unlike the channel lists it leaves the home page's loading view alone, and its footer stops
    // at once once the list has ended.
    list->m_postsRemoveIndicator = false;
    list->m_endedFooterSeconds = 0;
    list->buildList(true);
    list->m_collectionView->setAlwaysBounceVertical(true);
    return list;
}

RemindListView::RemindListView(const Rect& frame) : FeaturelistView(frame) {}

int64_t RemindListView::initialStyle() const {
    return ListStyleSet::Small;
}

void RemindListView::registerCells(CollectionView& view) {
    view.registerCellClass<GoodsRemindCell>(CellIdentifier);
}

std::string RemindListView::rowClass(const GoodsModel&) const {
    return CellIdentifier;
}

double RemindListView::rowHeight(const std::string&, const GoodsModel& goods) const {
    return GoodsRemindCell::heightForRowWithGoods(goods, ListStyleSet::Small);
}

std::string RemindListView::stageStatus() const {
    return m_paging.stage() >= 5 ? "2" : "1";
}

void RemindListView::addStagePairs(Pairs& pairs) const {
    int64_t feed = m_paging.stage();
    pairs.emplace_back("is_recommend", feed == 4 || feed == 6 ? "2" : "1");
}

// Gives the feed to read after this one: 3, 4, 5 and 6 follow each other, and nullopt after 6
// means there is no further feed. A stage outside that range leads back to 3, so a stray value
// starts the walk again instead of ending it.
std::optional<int64_t> RemindListView::stageAfter(int64_t feed) const {
    if (feed == LastFeed) {
        return std::nullopt;
    }
    return feed >= FirstFeed && feed < LastFeed ? feed + 1 : FirstFeed;
}
