#pragma once
// The first row of the channel sift table: "  分类" with its grid picture on the left and "抢购中"
// on the right, over the channel rows.

#include "kit/ui/TableViewCell.h"

#include <memory>

class SiftChannelHeadCell : public kit::ui::TableViewCell {
public:
    // The reuse identifier the table has always used for this row.
    static constexpr const char* Identifier = "SiftChannelCell";
    static constexpr const char* Title = "  分类";
    static constexpr const char* OnSaleTitle = "抢购中";

    static std::shared_ptr<SiftChannelHeadCell> make();
    SiftChannelHeadCell();

private:
    void build();
};
