#pragma once
// A top-level channel of the channel tree with its sub-channels, as the follow-list reply gives it
// and the "ChannelCacheData" archive keeps it. Its archive has no parent id, "chaodi" or picture
// text: those come back 0 and empty.

#include "SubChannelModel.h"

#include <span>
#include <vector>

class ChannelModel : public ArchivedRecord<ChannelModel, SubChannelModel> {
public:
    static constexpr const char* ArchiveClassName = "ChannelModel";
    // The field table: equality and the keyed archive.
    static std::span<const RecordField<ChannelModel>> fields();

    std::vector<std::shared_ptr<SubChannelModel>> subChannels;
};
