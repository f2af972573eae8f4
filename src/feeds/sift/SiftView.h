#pragma once
// The sort pop-up of the goods lists that float a filter button (the home page among them): four
// stacked choices, "男", "女", "价格 从低到高" and "关注度 从高到低", handed to the list as the sort
// values 6, 7, 1 and 4; the list then opens the tag goods feed in that order. The last choice is
// remembered per page kind.

#include "kit/ui/Button.h"

class ChannelModel;
class FootprintsModel;
class SubChannelModel;

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class SiftView : public kit::ui::View {
public:
    using SortingBlock = std::function<void(int64_t sortValue)>;
    // Where the last choice is kept: page 1 (the home page) and page 2 (the other lists).
    static constexpr const char* HomeSetting = "SortDefaultFirst";
    static constexpr const char* ListSetting = "SortDefaultList";
    static constexpr double RowHeight = 43;
    static constexpr double FadeSeconds = 0.2;

    // Fades a pop-up in or out; one shown again while it fades out stays shown.
    static void fade(const std::shared_ptr<SiftView>& view, bool show);

    static std::shared_ptr<SiftView> init();
    SiftView();

    void setSortingBlock(SortingBlock block) { m_sortingBlock = std::move(block); }
    void setIndexPage(int64_t page) { m_indexPage = page; }
    int64_t indexPage() const { return m_indexPage; }
    // A choice's button: its value to the block, then remembered.
    void siftSorting(const kit::ui::Button& button);
    // The pop-up shows no selection: nothing to refresh.
    void reloadSelState() {}
    // Opens the goods list of a channel (as a channel footprint, entrance "筛选") and hides the
    // pop-up. The pop-up has no channel buttons of its own.
    void selectSiftChanelBtn(const ChannelModel& channel);
    // The footprint of a channel: its id, name, latest goods, follow state, picture and sub-channels.
    static std::shared_ptr<FootprintsModel> channelFootprint(const ChannelModel& channel);
    // The same footprint for one sub-channel (or a channel taken alone): no sub-channels.
    static std::shared_ptr<FootprintsModel> subChannelFootprint(const SubChannelModel& channel);
    // The value of a choice's tag (0 outside the four).
    static int64_t sortValueOfTag(int64_t tag);

    const std::vector<std::shared_ptr<kit::ui::Button>>& btnArray() const { return m_btnArray; }

private:
    void build();

    std::vector<std::shared_ptr<kit::ui::Button>> m_btnArray;
    SortingBlock m_sortingBlock;
    int64_t m_indexPage = 0;
};
