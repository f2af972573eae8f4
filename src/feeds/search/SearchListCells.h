#pragma once
// The goods cells of the search results and of the tag goods feed: the classes the lists register,
// the class that draws a goods item (the reminder cell for advance notices and for sales still to
// start, the coming-sale cell on the advance-notice tag) and the row's height from that same class.

#include <cstdint>
#include <string>

namespace kit::ui {
class CollectionView;
}
class GoodsModel;
class TagModel;

class SearchListCells {
public:
    // GoodsCell03 to GoodsCell10, GoodsRemindCell and GoodsCellNotice03, each under its class name.
    static void registerCells(kit::ui::CollectionView& view);
    // `tag` may be null; `notices` while the list shows advance notices; `now` in seconds.
    static std::string classForRow(const GoodsModel& goods, const TagModel* tag, bool notices, double now);
    static double heightForRow(const std::string& className, const GoodsModel& goods, int64_t cellMode);
};
