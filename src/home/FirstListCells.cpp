/*
 * Chooses cell classes and row heights for a channel, leaving the choice for a single row to
 * GoodsRowClass with the Base list kind.
 */
#include "FirstListCells.h"

#include "goods/GoodsCell.h"
#include "goods/GoodsRowClass.h"
#include "store/GoodsModel.h"
#include "store/TagModel.h"

#include "kit/ui/CollectionView.h"

namespace {

constexpr int64_t NoticeChannel = 48;

} // namespace

void FirstListCells::registerCells(kit::ui::CollectionView& view, const TagModel& channel) {
    std::string comingSale = channel.tag_id == NoticeChannel ? "GoodsCellNotice03" : "GoodsCell06";
    // Template 6 is looked up as template 3; other templates pass unchanged.
    std::string templateClass =
        GoodsRowClass::classForTemplate(channel.cellTemplate == 6 ? 3 : channel.cellTemplate, channel.tag_id);
    for (const std::string& name : {comingSale, templateClass}) {
        view.registerCellClass<GoodsCell>(name);
    }
}

std::string FirstListCells::classForRow(const GoodsModel& goods, const TagModel& channel, double now) {
    return GoodsRowClass::className(GoodsRowClass::List::Base, goods, channel, now);
}

// Class name and goods are ignored, so rows in one style are equally high; an unknown style gets
// the default.
double FirstListCells::heightForRow(const std::string&, const GoodsModel&, int64_t cellMode) {
    switch (cellMode) {
    case 2:
        return 250;
    case 3:
        return 400;
    default:
        return 130;
    }
}
