#pragma once
// A sub-channel row of the channel sift table, shown under its unfolded channel: the sub-channel's
// title and its number of goods on sale, on a light grey ground.

#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>

class SubChannelModel;

class SiftCell : public kit::ui::TableViewCell {
public:
    static constexpr const char* Identifier = "SiftCell";

    static std::shared_ptr<SiftCell> make();
    SiftCell();

    void setSubChannel(std::shared_ptr<SubChannelModel> subChannel);
    const std::shared_ptr<SubChannelModel>& subChannel() const { return m_subChannel; }
    const std::shared_ptr<kit::ui::Label>& lbTitle() const { return m_lbTitle; }
    const std::shared_ptr<kit::ui::Label>& lbNum() const { return m_lbNum; }

    // The half-point line across the top of every row of the table.
    static void addTopLine(kit::ui::TableViewCell& cell);
    // The labels of the table's rows: system 14 in `color`.
    static std::shared_ptr<kit::ui::Label> rowLabel(const kit::ui::Rect& frame, const kit::ui::Color& color);

private:
    void build();

    std::shared_ptr<SubChannelModel> m_subChannel;
    std::shared_ptr<kit::ui::Label> m_lbTitle;
    std::shared_ptr<kit::ui::Label> m_lbNum;
};
