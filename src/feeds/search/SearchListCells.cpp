/*
 * Decides which cell class draws a goods item and how tall its row is. The class name ties the
 * steps together: registerCells registers the classes by name, classForRow picks a name, and
 * heightForRow measures by that name, so a caller should pass the same name to the cell and to the
 * height.
 */
#include "SearchListCells.h"

#include "GoodsCell03.h"
#include "GoodsCell04.h"
#include "GoodsCell05.h"
#include "GoodsCell06.h"
#include "GoodsCell07.h"
#include "GoodsCell08.h"
#include "GoodsCell09.h"
#include "GoodsCell10.h"
#include "GoodsCellHeight.h"
#include "GoodsCellNotice03.h"
#include "GoodsRemindCell.h"
#include "GoodsRowClass.h"
#include "store/TagModel.h"

#include "kit/base/AppContext.h"
#include "kit/ui/CollectionView.h"

namespace {

// Shared by registration, choice and height, which must agree on the spelling.
constexpr const char* RemindCellClass = "GoodsRemindCell";

} // namespace

void SearchListCells::registerCells(kit::ui::CollectionView& view) {
    view.registerCellClass<GoodsCell03>("GoodsCell03");
    view.registerCellClass<GoodsCell04>("GoodsCell04");
    view.registerCellClass<GoodsCell05>("GoodsCell05");
    view.registerCellClass<GoodsCell06>("GoodsCell06");
    view.registerCellClass<GoodsCell07>("GoodsCell07");
    view.registerCellClass<GoodsCell08>("GoodsCell08");
    view.registerCellClass<GoodsCell09>("GoodsCell09");
    view.registerCellClass<GoodsCell10>("GoodsCell10");
    view.registerCellClass<GoodsRemindCell>(RemindCellClass);
    view.registerCellClass<GoodsCellNotice03>("GoodsCellNotice03");
}

std::string SearchListCells::classForRow(const GoodsModel& goods, const TagModel* tag, bool notices, double now) {
    // Advance notices win over the tag and the goods' own state, so neither is looked at.
    if (notices) {
        return RemindCellClass;
    }
    // Without a tag the list draws a started goods item in the default template and a sale still
    // to come with its reminder strip.
    static const auto noTag = TagModel::initTag();
    return GoodsRowClass::className(GoodsRowClass::List::TagFeed, goods, tag ? *tag : *noTag, now);
}

double SearchListCells::heightForRow(const std::string& className, const GoodsModel& goods, int64_t cellMode) {
    // The reminder cell computes its own height and is handled before the template lookup; a name
    // without a template yields height 0.
    if (className == RemindCellClass) {
        return GoodsRemindCell::heightForRowWithGoods(goods, cellMode);
    }
    auto cell = GoodsCellHeight::templateNamed(className);
    return cell ? GoodsCellHeight::heightForRow(*cell, &goods, cellMode, kit::AppContext::current().now()) : 0;
}
