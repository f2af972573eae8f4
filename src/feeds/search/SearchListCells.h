#pragma once
// The goods cells of the search results: the classes the list registers, the class that draws a
// goods item (the reminder cell for advance notices and for sales still to start) and the row's
// height from that same class.

#include <cstdint>
#include <string>

namespace kit::ui {
class CollectionView;
}
class GoodsModel;
class TagModel;

class SearchListCells {
public:
    // GoodsCell03 to GoodsCell10 and GoodsRemindCell, each under its class name.
    static void registerCells(kit::ui::CollectionView& view);
    // `tag` may be null; `notices` while the list shows advance notices; `now` in seconds.
    static std::string classForRow(const GoodsModel& goods, const TagModel* tag, bool notices, double now);
    static double heightForRow(const std::string& className, const GoodsModel& goods, int64_t cellMode);
};
