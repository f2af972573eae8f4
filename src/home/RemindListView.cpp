#include "RemindListView.h"

#include "goods/GoodsRemindCell.h"
#include "goods/ListStyleSet.h"

using namespace kit::ui;

std::shared_ptr<RemindListView> RemindListView::initWithFrame(const Rect& frame, std::shared_ptr<TagModel> tag) {
    auto list = std::make_shared<RemindListView>(frame);
    list->setTagModel(std::move(tag));
    list->m_feedListState = FirstFeed;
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
    return m_feedListState >= 5 ? "2" : "1";
}

void RemindListView::addStagePairs(Pairs& pairs) const {
    pairs.emplace_back("is_recommend", m_feedListState == 4 || m_feedListState == 6 ? "2" : "1");
}

bool RemindListView::advanceStage() {
    if (m_feedListState == LastFeed) {
        return false;
    }
    m_feedListState = m_feedListState >= FirstFeed && m_feedListState < LastFeed ? m_feedListState + 1 : FirstFeed;
    return true;
}
