/*
 * Turns an entry of the server's gift list into a GiftModel, driven by a single table that ties
 * each member to its keys.
 */
#include "GiftModel.h"

#include <nlohmann/json.hpp>

namespace {

// The first name is the record's own key and reply() gives the server's, so the two can differ, as
// inteID and gift_id do.
constexpr RecordField<GiftModel> GiftFields[] = {
    field<&GiftModel::inteID>("inteID").reply("gift_id"),
    field<&GiftModel::inteLevel>("inteLevel").reply("level"),
    field<&GiftModel::inteNum>("inteNum").reply("total_num"),
    field<&GiftModel::inteImage>("inteImage").reply("gift_image"),
    field<&GiftModel::inteScore>("inteScore").reply("score"),
    field<&GiftModel::inteTitle>("inteTitle").reply("gift_title"),
    field<&GiftModel::useDesc>("useDesc").reply("take_desc"),
    field<&GiftModel::useRule>("useRule").reply("exchange_desc"),
    field<&GiftModel::giftInfo>("giftInfo").reply("gift_info"),
    field<&GiftModel::marketPrice>("marketPrice").reply("market_price"),
    field<&GiftModel::supplier>("supplier").reply("supplier"),
};

} // namespace

std::span<const RecordField<GiftModel>> GiftModel::fields() {
    return GiftFields;
}

std::shared_ptr<GiftModel> GiftModel::initInte() {
    return std::make_shared<GiftModel>();
}

std::shared_ptr<GiftModel> GiftModel::fromGiftEntry(const kit::Value& entry) {
    if (!entry.is_object()) {
        return nullptr;
    }
    auto gift = initInte();
    // Keys missing from the entry leave the defaults of initInte in place, so a gift without
    // total_num has a count of 0 and its page shows it as sold out.
    readReplyFields(fields(), *gift, entry);
    return gift;
}
