#pragma once
// One sub-channel of the channel tree (and the base of the top-level ChannelModel): filled from
// the "channel" list of the follow-list reply, kept in the "ChannelCacheData" archive, read by the
// category page, the filter panel and the footprint list.

#include "RecordFields.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class SubChannelModel : public ArchivedRecord<SubChannelModel> {
public:
    static constexpr const char* ArchiveClassName = "SubChannelModel";
    // The field table: equality and the keyed archive.
    static std::span<const RecordField<SubChannelModel>> fields();

    int64_t channelID = 0;
    int64_t channelPID = 0;
    bool isFollowed = false;
    std::string title;
    std::string ios_fengmian_icon_url;
    std::string desc;
    // Number of followers.
    int64_t frequency = 0;
    // Goods on sale; a top-level channel sums its sub-channels'.
    int64_t valid_num = 0;
    // No reply fills it; archived all the same.
    int64_t chaodi = 0;
    std::string first_image;
    std::string first_intro;
    int64_t latestGoodsId = 0;
};
