/*
 * Chooses the name of the cell class that draws a goods row. className decides by list first; the
 * feeds then ask whether the sale has started and, if so, go by a template number through
 * classForTemplate.
 */
#include "GoodsRowClass.h"

#include "store/GoodsModel.h"
#include "store/TagModel.h"

#include <cmath>

namespace {

constexpr const char* ComingSale = "GoodsCell06";
constexpr const char* ComingSaleNotice = "GoodsCellNotice03";

bool hasNotStarted(const GoodsModel& goods, double now) {
    // The current time is cut to whole seconds: a publish time of 100 counts as started at 100.0
    // but not at 99.9.
    return goods.publish_time > static_cast<int64_t>(std::floor(now));
}

} // namespace

std::string GoodsRowClass::classForTemplate(int64_t cellTemplate, int64_t channelId) {
    switch (cellTemplate) {
    case 4:
    case 5:
    case 7:
    case 8:
    case 9:
        return "GoodsCell0" + std::to_string(cellTemplate);
    case 10:
        return "GoodsCell10";
    case 6:
        return channelId == NoticeChannel ? ComingSaleNotice : ComingSale;
    default:
        return "GoodsCell03";
    }
}

std::string GoodsRowClass::className(List list, const GoodsModel& goods, const TagModel& channel, double now) {
    switch (list) {
    case List::Base:
    case List::TagFeed: {
        // A sale still to come overrides the channel's template.
        std::string name = hasNotStarted(goods, now) ? (channel.tag_id == NoticeChannel ? ComingSaleNotice : ComingSale)
                                                     : classForTemplate(channel.cellTemplate, channel.tag_id);
        // The tag feed swaps only the plain coming-sale cell, also when template 6 chose it; the
        // notice cell stays.
        return list == List::TagFeed && name == ComingSale ? RemindCell : name;
    }
    case List::TagFeedNotices:
    case List::Reminder:
        return RemindCell;
    case List::Footprints:
        // The goods item's own template; a coming sale is never drawn as a notice here.
        return classForTemplate(goods.cellTemplate, 0);
    case List::Related:
        return "GoodsCell03";
    case List::Hot:
        return "GoodsCellHot";
    case List::NoticeSlot:
        return "GoodsCell09";
    case List::FreeFeed:
        return hasNotStarted(goods, now) ? ComingSale : classForTemplate(goods.cellTemplate, 0);
    }
    return "GoodsCell03";
}
