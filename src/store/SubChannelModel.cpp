#include "SubChannelModel.h"

#include <tuple>

namespace {

// Every archive of a channel carries this integer; readers ignore it.
constexpr int64_t StoredFlag = 0;

} // namespace

std::shared_ptr<SubChannelModel> SubChannelModel::initWithArchive(const kit::ArchiveReader& archive) {
    auto channel = std::make_shared<SubChannelModel>();
    channel->decodeFields(archive);
    channel->channelPID = archive.decodeInteger("channelPID");
    channel->chaodi = archive.decodeInteger("chaodi");
    channel->first_intro = archive.decodeText("first_intro");
    return channel;
}

// The keys a top-level channel shares with its sub-channels.
void SubChannelModel::decodeFields(const kit::ArchiveReader& archive) {
    channelID = archive.decodeInteger("channelID");
    isFollowed = archive.decodeBool("isFollowed");
    title = archive.decodeText("title");
    ios_fengmian_icon_url = archive.decodeText("ios_fengmian_icon_url");
    desc = archive.decodeText("desc");
    frequency = archive.decodeInteger("frequency");
    valid_num = archive.decodeInteger("valid_num");
    first_image = archive.decodeText("first_image");
    latestGoodsId = archive.decodeInteger("latestGoodsId");
}

void SubChannelModel::encodeWithArchive(kit::ArchiveWriter& archive) const {
    archive.encodeInteger("channelID", channelID);
    archive.encodeInteger("channelPID", channelPID);
    archive.encodeInteger("isFollowed", isFollowed ? 1 : 0);
    archive.encodeText("title", title);
    archive.encodeText("ios_fengmian_icon_url", ios_fengmian_icon_url);
    archive.encodeText("desc", desc);
    archive.encodeInteger("flag", StoredFlag);
    archive.encodeInteger("frequency", frequency);
    archive.encodeInteger("valid_num", valid_num);
    archive.encodeInteger("chaodi", chaodi);
    archive.encodeText("first_image", first_image);
    archive.encodeText("first_intro", first_intro);
    archive.encodeInteger("latestGoodsId", latestGoodsId);
}

bool SubChannelModel::operator==(const SubChannelModel& other) const {
    auto fields = [](const SubChannelModel& channel) {
        return std::tie(channel.channelID, channel.channelPID, channel.isFollowed, channel.title,
                        channel.ios_fengmian_icon_url, channel.desc, channel.frequency, channel.valid_num,
                        channel.chaodi, channel.first_image, channel.first_intro, channel.latestGoodsId);
    };
    return fields(*this) == fields(other);
}
