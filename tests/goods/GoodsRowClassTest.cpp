// Which cell class a goods list gives a row: the start test, channel 48 and the channel's
// template in the base rule, and the lists that use a variant.
#include "goods/GoodsRowClass.h"

#include "store/GoodsModel.h"
#include "store/TagModel.h"

#include <gtest/gtest.h>

namespace goods_row_class_test {

namespace {

// Half a second past `started` and half a second before `later` in the first test, so the two fall
// on either side of the start test while being just one second apart.
constexpr double Now = 1797037200.5;

// One channel and start time, with the class expected from the base rule and from the tag feed for
// that same pair.
struct Row {
    int64_t tagId;
    int64_t channelTemplate;
    int64_t publishTime;
    const char* base;
    const char* tagFeed;
};

TEST(GoodsRowClassTest, BaseRuleAndTagFeedVariant) {
    const int64_t started = 1797037200;
    const int64_t later = 1797037201;
    // Channel 48 wins over both the start test and the template. For other channels a start still
    // ahead gives GoodsCell06 whatever the template, and once started the template picks the
    // class, with 0 and 1 falling back to GoodsCell03.
    const Row rows[] = {
        {48, 3, later, "GoodsCellNotice03", "GoodsCellNotice03"},
        {12, 3, later, "GoodsCell06", "GoodsRemindCell"},
        // Whole seconds: a start in this very second has begun.
        {12, 3, started, "GoodsCell03", "GoodsCell03"},
        {12, 6, started, "GoodsCell06", "GoodsRemindCell"},
        {48, 6, started, "GoodsCellNotice03", "GoodsCellNotice03"},
        {12, 4, started, "GoodsCell04", "GoodsCell04"},
        {12, 5, started, "GoodsCell05", "GoodsCell05"},
        {12, 7, started, "GoodsCell07", "GoodsCell07"},
        {12, 8, started, "GoodsCell08", "GoodsCell08"},
        {12, 9, started, "GoodsCell09", "GoodsCell09"},
        {12, 10, started, "GoodsCell10", "GoodsCell10"},
        {12, 0, started, "GoodsCell03", "GoodsCell03"},
        {12, 1, started, "GoodsCell03", "GoodsCell03"},
    };
    for (const auto& row : rows) {
        TagModel channel;
        channel.tag_id = row.tagId;
        channel.cellTemplate = row.channelTemplate;
        GoodsModel goods;
        goods.publish_time = row.publishTime;
        goods.cellTemplate = 9; // the goods' own template is not read by the base rule
        EXPECT_EQ(GoodsRowClass::className(GoodsRowClass::List::Base, goods, channel, Now), row.base)
            << row.tagId << " " << row.channelTemplate;
        // The tag feed follows the base result except where that is GoodsCell06: it then uses
        // GoodsRemindCell, whether the 06 came from a start still ahead or from template 6.
        EXPECT_EQ(GoodsRowClass::className(GoodsRowClass::List::TagFeed, goods, channel, Now), row.tagFeed)
            << row.tagId << " " << row.channelTemplate;
    }
}

TEST(GoodsRowClassTest, OtherListsUseTheirOwnRule) {
    TagModel channel;
    // Channel 48 would make the base rule answer GoodsCellNotice03, so the names below show that
    // these lists do not go by it.
    channel.tag_id = 48;
    channel.cellTemplate = 5;
    GoodsModel coming;
    coming.publish_time = 1797040000;
    coming.cellTemplate = 6;
    using List = GoodsRowClass::List;
    EXPECT_EQ(GoodsRowClass::className(List::Footprints, coming, channel, Now), "GoodsCell06");
    // A second template is needed to tell the rules apart: GoodsCell06 is also what the base rule
    // gives goods that have not started. GoodsCell08 can come only from the goods' own template,
    // as the channel's is 5.
    coming.cellTemplate = 8;
    EXPECT_EQ(GoodsRowClass::className(List::Footprints, coming, channel, Now), "GoodsCell08");
    // From here on the item stays the same, with its template 8 and its start still ahead, and the
    // list alone changes the class.
    EXPECT_EQ(GoodsRowClass::className(List::Related, coming, channel, Now), "GoodsCell03");
    EXPECT_EQ(GoodsRowClass::className(List::Hot, coming, channel, Now), "GoodsCellHot");
    EXPECT_EQ(GoodsRowClass::className(List::Reminder, coming, channel, Now), "GoodsRemindCell");
    EXPECT_EQ(GoodsRowClass::className(List::TagFeedNotices, coming, channel, Now), "GoodsRemindCell");
    EXPECT_EQ(GoodsRowClass::className(List::NoticeSlot, coming, channel, Now), "GoodsCell09");
}

} // namespace

} // namespace goods_row_class_test
