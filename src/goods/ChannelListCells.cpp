/*
 * Maps goods cell class names to cell types, so that a list can register, choose and measure its
 * rows by name. A list registers its channel's two classes first, then asks for each row's class
 * name and passes that name on for the height. GoodsRowClass makes the choice by template and
 * time, and GoodsCellHeight does the measuring; nothing is stored here.
 */
#include "ChannelListCells.h"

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
#include "GoodsRowClass.h"
#include "store/GoodsModel.h"
#include "store/TagModel.h"

#include "kit/base/AppContext.h"
#include "kit/ui/CollectionView.h"

void ChannelListCells::registerClass(kit::ui::CollectionView& view, const std::string& name) {
    if (name == "GoodsCell04") {
        view.registerCellClass<GoodsCell04>(name);
    } else if (name == "GoodsCell05") {
        view.registerCellClass<GoodsCell05>(name);
    } else if (name == "GoodsCell06") {
        view.registerCellClass<GoodsCell06>(name);
    } else if (name == "GoodsCell07") {
        view.registerCellClass<GoodsCell07>(name);
    } else if (name == "GoodsCell08") {
        view.registerCellClass<GoodsCell08>(name);
    } else if (name == "GoodsCell09") {
        view.registerCellClass<GoodsCell09>(name);
    } else if (name == "GoodsCell10") {
        view.registerCellClass<GoodsCell10>(name);
    } else if (name == "GoodsCellNotice03") {
        view.registerCellClass<GoodsCellNotice03>(name);
    } else {
        // Takes GoodsCell03 itself as well as unknown names; the cell is registered under the name
        // given, so a lookup by that name still finds a class.
        view.registerCellClass<GoodsCell03>(name);
    }
}

void ChannelListCells::registerCells(kit::ui::CollectionView& view, const TagModel& channel) {
    registerClass(view, channel.tag_id == GoodsRowClass::NoticeChannel ? "GoodsCellNotice03" : "GoodsCell06");
    // Rows of template 6 take the coming-sale class registered first.
    int64_t cellTemplate = channel.cellTemplate == 6 ? 3 : channel.cellTemplate;
    // A channel of template 6 is looked up as template 3 here, while other templates pass
    // unchanged.
    registerClass(view, GoodsRowClass::classForTemplate(cellTemplate, channel.tag_id));
}

std::string ChannelListCells::classForRow(const GoodsModel& goods, const TagModel& channel, double now) {
    return GoodsRowClass::className(GoodsRowClass::List::Base, goods, channel, now);
}

double ChannelListCells::heightForRow(const std::string& className, const GoodsModel& goods, int64_t cellMode) {
    // A name without a height template gives a row of height 0. The time comes from the app
    // context here, whereas classForRow takes it from its caller.
    auto cell = GoodsCellHeight::templateNamed(className);
    return cell ? GoodsCellHeight::heightForRow(*cell, &goods, cellMode, kit::AppContext::current().now()) : 0;
}
