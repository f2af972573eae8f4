#pragma once
// The home list of the reminder channel (tag 55): the channel's coming and running sales in one
// column of reminder cells, whatever list style the user chose, read from four feeds one after
// the other (status 1 with is_recommend 1, then 1/2, 2/1 and 2/2), each page by page until a short
// page, after which the list has ended. Otherwise it pages, reloads and answers taps as a channel
// list does.

#include "FeaturelistView.h"

class RemindListView : public FeaturelistView {
public:
    static constexpr const char* CellIdentifier = "GoodsRemindCell";
    // The feeds by `feedListState`.
    static constexpr int64_t FirstFeed = 3;
    static constexpr int64_t LastFeed = 6;

    static std::shared_ptr<RemindListView> initWithFrame(const kit::ui::Rect& frame, std::shared_ptr<TagModel> tag);
    explicit RemindListView(const kit::ui::Rect& frame);

    // The list keeps its one column and its request.
    void toRefreshShowStyleAnimation(bool) override {}

protected:
    int64_t initialStyle() const override;
    void registerCells(kit::ui::CollectionView& view) override;
    std::string rowClass(const GoodsModel& goods) const override;
    double rowHeight(const std::string& className, const GoodsModel& goods) const override;
    std::string stageStatus() const override;
    void addStagePairs(Pairs& pairs) const override;
    std::optional<int64_t> stageAfter(int64_t stage) const override;
    int64_t firstStage() const override { return FirstFeed; }
};
