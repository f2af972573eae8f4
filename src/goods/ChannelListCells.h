#pragma once
// The goods cells of the goods lists of one channel or tag (the home page's channel lists, the
// footprint and operation-tag pages): which classes a list registers for its channel, which one
// draws a row, and the row's height in a list style.

#include <cstdint>
#include <string>

namespace kit::ui {
class CollectionView;
}
class GoodsModel;
class TagModel;

class ChannelListCells {
public:
    // The coming-sale class of the channel (GoodsCellNotice03 on channel 48, else GoodsCell06),
    // then the class of its cell template, each under its class name.
    static void registerCells(kit::ui::CollectionView& view, const TagModel& channel);
    // One goods cell class under its name (an unknown name registers GoodsCell03 under it).
    static void registerClass(kit::ui::CollectionView& view, const std::string& name);
    // The class of a row: a coming sale takes the coming-sale class, a started item the template's.
    static std::string classForRow(const GoodsModel& goods, const TagModel& channel, double now);
    static double heightForRow(const std::string& className, const GoodsModel& goods, int64_t cellMode);
};
