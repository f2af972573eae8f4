#include "WeiXinModel.h"

#include "kit/base/Text.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace {

// A profile is addressed by its id in every later request: one without an id (missing, null or
// empty) is no profile, rather than one that stands in for another seller's.
bool sellerID(std::string& field, const kit::Value* found) {
    if (!found || found->is_null()) {
        return false;
    }
    field = kit::textOf(*found).value_or("");
    return !field.empty();
}

// The text under the key unless it is missing or null (those keep the field as it is).
std::optional<std::string> presentText(const kit::Value* found) {
    return found && !found->is_null() ? kit::textOf(*found) : std::nullopt;
}

bool sellerName(std::string& field, const kit::Value* found) {
    if (std::optional<std::string> name = presentText(found)) {
        field = name->empty() ? "这是微信名" : *name;
    }
    return true;
}

bool sellerDescription(std::string& field, const kit::Value* found) {
    if (std::optional<std::string> desc = presentText(found)) {
        field = desc->empty() ? "暂无描述" : kit::trimWhitespaceAndNewlines(*desc);
    }
    return true;
}

constexpr RecordField<WeiXinModel> SellerFields[] = {
    field<&WeiXinModel::object_id>().reply<sellerID>("id"),
    field<&WeiXinModel::user_id>().reply("user_id"),
    field<&WeiXinModel::above_user_id>().reply("above_user_id"),
    field<&WeiXinModel::code>().reply("code"),
    field<&WeiXinModel::weixin_id>().reply("weixin_id"),
    field<&WeiXinModel::qq_number>().reply("qq_number"),
    field<&WeiXinModel::weixin_name>().reply<sellerName>("weixin_name"),
    field<&WeiXinModel::desc>().reply<sellerDescription>("desc"),
    field<&WeiXinModel::channel_id>().reply("channel_id"),
    field<&WeiXinModel::wx_status>().reply("wx_status"),
    field<&WeiXinModel::ws_status_word>().reply("ws_status_word"),
    field<&WeiXinModel::wx_avatar_img>().reply("wx_avatar_img"),
    field<&WeiXinModel::qr_code_img>().reply("qr_code_img"),
    field<&WeiXinModel::wx_avatar_img_id>().reply("wx_avatar_img_id"),
    field<&WeiXinModel::qr_code_img_id>().reply("qr_code_img_id"),
};

} // namespace

std::span<const RecordField<WeiXinModel>> WeiXinModel::fields() {
    return SellerFields;
}

std::shared_ptr<WeiXinModel> WeiXinModel::jsonPaserOneWeiXinWithDictionary(const kit::Value& dictionary) {
    return initWithDictionary(dictionary);
}

std::shared_ptr<WeiXinModel> WeiXinModel::initWithDictionary(const kit::Value& dictionary) {
    if (!dictionary.is_object()) {
        return nullptr;
    }
    auto seller = std::make_shared<WeiXinModel>();
    return readReplyFields(fields(), *seller, dictionary) ? seller : nullptr;
}
