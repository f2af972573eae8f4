#pragma once
// Which cell class draws a goods list's row (and answers its height): the base rule of the home
// recommend and channel lists and of the operation-tag and footprint goods lists, and its variants
// for the other lists. Classes are named as lists register them (the name is the reuse identifier).

#include <cstdint>
#include <string>

class GoodsModel;
class TagModel;

class GoodsRowClass {
public:
    // The advance-notice channel, whose coming sales take GoodsCellNotice03.
    static constexpr int64_t NoticeChannel = 48;
    // The class of a tag feed's coming sale.
    static constexpr const char* RemindCell = "GoodsRemindCell";

    enum class List {
        // Base rule: start test, channel 48, the channel's cell template.
        Base,
        // Tag feed and search result list: the base rule with GoodsRemindCell for GoodsCell06.
        TagFeed,
        // Tag feed and search result list while it shows advance notices.
        TagFeedNotices,
        // Footprints list: the goods item's own template, no start test.
        Footprints,
        // Related and best-seller list, tag goods list.
        Related,
        Hot,
        Reminder,
        // Goods feed of one advance-notice slot.
        NoticeSlot,
        // Free goods feed: a coming sale in the coming-sale cell, else the goods item's own template.
        FreeFeed,
    };

    // `now` in seconds; a goods item has not started while its `publish_time` is later than now
    // in whole seconds. `channel` is the list's channel (not read by every list).
    static std::string className(List list, const GoodsModel& goods, const TagModel& channel, double now);
    // The base rule's template cases: 4, 5, 7, 8, 9, 10 have their own class, 6 the coming-sale
    // class (GoodsCellNotice03 on channel 48), anything else GoodsCell03.
    static std::string classForTemplate(int64_t cellTemplate, int64_t channelId);
};
