#pragma once
// A top-level channel of the channel tree with its sub-channels, as the follow-list reply gives it
// and the "ChannelCacheData" archive keeps it. Its archive has no parent id, "chaodi" or picture
// text: those come back 0 and empty.

#include "SubChannelModel.h"

#include <vector>

class ChannelModel : public SubChannelModel {
public:
    static constexpr const char* ArchiveClassName = "ChannelModel";
    static std::shared_ptr<ChannelModel> initWithArchive(const kit::ArchiveReader& archive);
    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithArchive(kit::ArchiveWriter& archive) const override;

    std::vector<std::shared_ptr<SubChannelModel>> subChannels;

    bool operator==(const ChannelModel& other) const;
};
