/*
 * Describes a channel to the shared record code in one table. The members inherited from
 * SubChannelModel are bound to ChannelModel there, so they are compared and archived together with
 * the list of sub-channels.
 */
#include "ChannelModel.h"

namespace {

// The parent id, "chaodi" and the picture text are compared but not archived.
constexpr RecordField<ChannelModel> ChannelFields[] = {
    field<&SubChannelModel::channelID, ChannelModel>("channelID"),
    field<&SubChannelModel::channelPID, ChannelModel>(),
    field<&SubChannelModel::isFollowed, ChannelModel>("isFollowed").archivedAsInteger(),
    field<&SubChannelModel::title, ChannelModel>("title"),
    field<&SubChannelModel::ios_fengmian_icon_url, ChannelModel>("ios_fengmian_icon_url"),
    field<&SubChannelModel::desc, ChannelModel>("desc"),
    storedConstant<ChannelModel, 0>("flag"),
    field<&SubChannelModel::frequency, ChannelModel>("frequency"),
    field<&SubChannelModel::valid_num, ChannelModel>("valid_num"),
    field<&SubChannelModel::chaodi, ChannelModel>(),
    field<&SubChannelModel::first_image, ChannelModel>("first_image"),
    field<&SubChannelModel::first_intro, ChannelModel>(),
    field<&SubChannelModel::latestGoodsId, ChannelModel>("latestGoodsId"),
    field<&ChannelModel::subChannels>("subChannels"),
};

} // namespace

// The table has static lifetime, so the returned span stays valid. Its "flag" entry stands for no
// member: the archive gets the constant 0 under that key.
std::span<const RecordField<ChannelModel>> ChannelModel::fields() {
    return ChannelFields;
}
