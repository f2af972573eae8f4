#include "SubChannelModel.h"

namespace {

// Every archive of a channel carries a "flag" integer that readers ignore, and its follow state as
// an integer.
constexpr RecordField<SubChannelModel> SubChannelFields[] = {
    field<&SubChannelModel::channelID>("channelID"),
    field<&SubChannelModel::channelPID>("channelPID"),
    field<&SubChannelModel::isFollowed>("isFollowed").archivedAsInteger(),
    field<&SubChannelModel::title>("title"),
    field<&SubChannelModel::ios_fengmian_icon_url>("ios_fengmian_icon_url"),
    field<&SubChannelModel::desc>("desc"),
    storedConstant<SubChannelModel, 0>("flag"),
    field<&SubChannelModel::frequency>("frequency"),
    field<&SubChannelModel::valid_num>("valid_num"),
    field<&SubChannelModel::chaodi>("chaodi"),
    field<&SubChannelModel::first_image>("first_image"),
    field<&SubChannelModel::first_intro>("first_intro"),
    field<&SubChannelModel::latestGoodsId>("latestGoodsId"),
};

} // namespace

std::span<const RecordField<SubChannelModel>> SubChannelModel::fields() {
    return SubChannelFields;
}
