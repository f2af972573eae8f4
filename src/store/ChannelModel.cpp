#include "ChannelModel.h"

#include "SameRecords.h"

std::shared_ptr<ChannelModel> ChannelModel::initWithArchive(const kit::ArchiveReader& archive) {
    auto channel = std::make_shared<ChannelModel>();
    channel->decodeFields(archive);
    channel->subChannels = archive.decodeObjectList<SubChannelModel>("subChannels");
    return channel;
}

void ChannelModel::encodeWithArchive(kit::ArchiveWriter& archive) const {
    archive.encodeInteger("channelID", channelID);
    archive.encodeText("title", title);
    archive.encodeText("ios_fengmian_icon_url", ios_fengmian_icon_url);
    archive.encodeText("desc", desc);
    archive.encodeInteger("flag", 0);
    archive.encodeInteger("frequency", frequency);
    archive.encodeInteger("valid_num", valid_num);
    archive.encodeText("first_image", first_image);
    archive.encodeObjectList("subChannels", subChannels);
    archive.encodeInteger("latestGoodsId", latestGoodsId);
    archive.encodeInteger("isFollowed", isFollowed ? 1 : 0);
}

bool ChannelModel::operator==(const ChannelModel& other) const {
    return SubChannelModel::operator==(other) && sameRecords(subChannels, other.subChannels);
}
