/*
 * Answers a table's questions from two pieces of state: the channel list and the ID of the one
 * unfolded channel. Section 0 is the fixed first row, and section n shows channel n - 1. Row
 * counts and arrows are worked out from the ID, so foldActtion() changes it first and then reloads
 * the section. Because an ID is kept and not a section number, the unfolded channel is still found
 * after the list is replaced in another order.
 */
#include "ChannelSiftTable.h"

#include "SiftCell.h"
#include "SiftChannelHeadCell.h"
#include "SiftHeadCell.h"

#include "feeds/sift/SiftView.h"
#include "goods/NavUniPush.h"
#include "store/ChannelModel.h"
#include "store/FootprintsModel.h"

using namespace kit::ui;

namespace {

// The goods lists opened from the table carry no entrance.
constexpr const char* Entrance = "";

// Null means that no cell was waiting or that it had another type; the caller then makes a new
// one.
template <class Cell> std::shared_ptr<Cell> reusedCell(TableView& table, const char* identifier) {
    if (auto cell = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCell(identifier))) {
        return cell;
    }
    return nullptr;
}

} // namespace

int ChannelSiftTable::numberOfSections() const {
    return int(m_channelArray.size()) + 1;
}

const ChannelModel* ChannelSiftTable::channelOfSection(int section) const {
    // Section 0 and sections past the end have no channel, which numberOfRows() turns into a
    // single row.
    if (section < 1 || size_t(section) > m_channelArray.size()) {
        return nullptr;
    }
    return m_channelArray[size_t(section - 1)].get();
}

int ChannelSiftTable::numberOfRows(int section) const {
    const ChannelModel* channel = channelOfSection(section);
    if (channel && channel->channelID == m_openChannelID) {
        // An unfolded channel with 4 sub-channels has 5 rows, its own row included.
        return 1 + int(channel->subChannels.size());
    }
    return 1;
}

std::shared_ptr<TableViewCell> ChannelSiftTable::cellForRow(TableView& table, const IndexPath& indexPath,
                                                            const std::weak_ptr<SiftHeadCellDelegate>& host) const {
    if (indexPath.section == 0) {
        auto cell = reusedCell<SiftChannelHeadCell>(table, SiftChannelHeadCell::Identifier);
        return cell ? cell : SiftChannelHeadCell::make();
    }
    // Not range checked: the section must fit the current list, so the table has to be reloaded
    // after setChannelArray().
    std::shared_ptr<ChannelModel> channel = m_channelArray[size_t(indexPath.section - 1)];
    if (indexPath.row == 0) {
        auto cell = reusedCell<SiftHeadCell>(table, SiftHeadCell::Identifier);
        if (!cell) {
            cell = SiftHeadCell::make();
            // Set only on creation; a reused cell keeps its first host, so one table should be
            // served with one host.
            cell->setDelegate(host);
        }
        cell->setChannel(channel);
        // Set on every use, as a reused cell may still show the arrow of another channel.
        cell->foldImageAction(channel->channelID == m_openChannelID);
        return cell;
    }
    auto cell = reusedCell<SiftCell>(table, SiftCell::Identifier);
    if (!cell) {
        cell = SiftCell::make();
    }
    // Row 0 is the channel itself, so row 1 shows sub-channel 0.
    size_t sub = size_t(indexPath.row - 1);
    cell->setSubChannel(sub < channel->subChannels.size() ? channel->subChannels[sub] : nullptr);
    return cell;
}

double ChannelSiftTable::heightForRow(const IndexPath& indexPath) {
    return indexPath.row == 0 ? ChannelRowHeight : SubChannelRowHeight;
}

void ChannelSiftTable::didSelectRow(TableView& table, const IndexPath& indexPath) const {
    table.deselectRow(indexPath, true);
    // Selecting a channel's row opens nothing; its title comes in through selectedAction().
    if (indexPath.section < 1 || indexPath.row < 1) {
        return;
    }
    auto cell = std::dynamic_pointer_cast<SiftCell>(table.cellForRow(indexPath));
    if (cell && cell->subChannel()) {
        NavUniPush::sharedUniPush()->gotoGoodsListWithFPModel(SiftView::subChannelFootprint(*cell->subChannel()),
                                                              Entrance);
    }
}

void ChannelSiftTable::selectedAction(const SiftHeadCell& cell) const {
    if (cell.channel()) {
        NavUniPush::sharedUniPush()->gotoGoodsListWithFPModel(SiftView::channelFootprint(*cell.channel()), Entrance);
    }
}

std::optional<int> ChannelSiftTable::sectionOfChannel(int64_t channelID) const {
    for (size_t i = 0; i < m_channelArray.size(); ++i) {
        if (m_channelArray[i]->channelID == channelID) {
            return int(i) + 1;
        }
    }
    return std::nullopt;
}

void ChannelSiftTable::fadeSection(TableView& table, int section) {
    table.beginUpdates();
    table.reloadSections({section}, TableViewRowAnimation::Fade);
    table.endUpdates();
}

bool ChannelSiftTable::foldActtion(TableView& table, const SiftHeadCell& cell) {
    if (!cell.channel()) {
        return false;
    }
    int64_t tapped = cell.channel()->channelID;
    if (m_openChannelID != 0) {
        int64_t wasOpen = m_openChannelID;
        std::optional<int> openSection = sectionOfChannel(wasOpen);
        // Cleared before the reload, so that the table is told 1 row for this section and the
        // sub-channels disappear.
        m_openChannelID = 0;
        if (openSection) {
            fadeSection(table, *openSection);
        }
        // With channel 7 open, a tap on 7 ends here with all folded; a tap on 9 folds 7 and goes
        // on to unfold 9.
        if (wasOpen == tapped) {
            return false;
        }
    }
    m_openChannelID = tapped;
    // Folding the other channel changes rows, not section numbers, so the tapped cell's section
    // still holds.
    if (std::optional<IndexPath> path = table.indexPathForCell(cell)) {
        fadeSection(table, path->section);
    }
    return true;
}
