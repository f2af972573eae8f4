#pragma once
// The foldable channel table of the sift views: a first row "分类" / "抢购中", then one section per
// channel of the channel tree whose first row shows the channel's title, goods count and a fold
// arrow; the one unfolded channel also lists its sub-channels. A channel's title or a sub-channel
// row opens that goods list through the goods router.
//
// How a host uses it (MainSiftView, the footprint sift screen): it keeps one ChannelSiftTable,
// answers its table's data source and delegate calls and its channel rows' SiftHeadCellDelegate
// calls by passing them here, and sets the channels again when the channel tree changes (the
// unfolded channel stays unfolded while it is still there).

#include "kit/ui/IndexPath.h"
#include "kit/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class ChannelModel;
class SiftHeadCell;
class SiftHeadCellDelegate;

class ChannelSiftTable {
public:
    using Channels = std::vector<std::shared_ptr<ChannelModel>>;

    static constexpr double ChannelRowHeight = 45;
    static constexpr double SubChannelRowHeight = 40;

    void setChannelArray(Channels channels) { m_channelArray = std::move(channels); }
    const Channels& channelArray() const { return m_channelArray; }
    // The channelID of the unfolded channel; 0 while all are folded.
    int64_t openChannelID() const { return m_openChannelID; }

    int numberOfSections() const;
    int numberOfRows(int section) const;
    // A new channel row gets `host` as its delegate.
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& table, const kit::ui::IndexPath& indexPath,
                                                       const std::weak_ptr<SiftHeadCellDelegate>& host) const;
    static double heightForRow(const kit::ui::IndexPath& indexPath);
    // A sub-channel row opens that sub-channel's goods list alone.
    void didSelectRow(kit::ui::TableView& table, const kit::ui::IndexPath& indexPath) const;
    // A channel's title: the whole channel's goods list, its sub-channels included.
    void selectedAction(const SiftHeadCell& cell) const;
    // A channel's arrow: the open channel folds; the tapped one unfolds unless it was the open one.
    // True when the tapped channel is now unfolded.
    bool foldActtion(kit::ui::TableView& table, const SiftHeadCell& cell);

private:
    // The section of a channel: 1 + its place in the list.
    std::optional<int> sectionOfChannel(int64_t channelID) const;
    const ChannelModel* channelOfSection(int section) const;
    static void fadeSection(kit::ui::TableView& table, int section);

    Channels m_channelArray;
    int64_t m_openChannelID = 0;
};
