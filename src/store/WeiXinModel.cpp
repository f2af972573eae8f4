#include "WeiXinModel.h"

#include "kit/base/Text.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace {

// The text under `key` unless it is missing or null (those keep the field as it is).
std::optional<std::string> presentText(const kit::Value& dictionary, std::string_view key) {
    const kit::Value* value = kit::member(dictionary, key);
    if (!value || value->is_null()) {
        return std::nullopt;
    }
    return kit::textOf(*value);
}

} // namespace

std::shared_ptr<WeiXinModel> WeiXinModel::jsonPaserOneWeiXinWithDictionary(const kit::Value& dictionary) {
    return initWithDictionary(dictionary);
}

std::shared_ptr<WeiXinModel> WeiXinModel::initWithDictionary(const kit::Value& dictionary) {
    if (!dictionary.is_object()) {
        return nullptr;
    }
    auto seller = std::make_shared<WeiXinModel>();
    const kit::Value* id = kit::member(dictionary, "id");
    if (!id || (id->is_string() && id->get_ref<const std::string&>().empty())) {
        seller->object_id = "1";
    } else if (!id->is_null()) {
        seller->object_id = kit::textOf(*id).value_or("");
    }
    seller->user_id = kit::readText(dictionary, "user_id");
    seller->above_user_id = kit::readText(dictionary, "above_user_id");
    seller->code = kit::readInteger(dictionary, "code");
    seller->weixin_id = kit::readText(dictionary, "weixin_id");
    seller->qq_number = kit::readText(dictionary, "qq_number");
    if (std::optional<std::string> name = presentText(dictionary, "weixin_name")) {
        seller->weixin_name = name->empty() ? "这是微信名" : *name;
    }
    if (std::optional<std::string> desc = presentText(dictionary, "desc")) {
        seller->desc = desc->empty() ? "暂无描述" : kit::trimWhitespaceAndNewlines(*desc);
    }
    seller->channel_id = kit::readInteger(dictionary, "channel_id");
    seller->wx_status = kit::readInteger(dictionary, "wx_status");
    seller->ws_status_word = kit::readText(dictionary, "ws_status_word");
    seller->wx_avatar_img = kit::readText(dictionary, "wx_avatar_img");
    seller->qr_code_img = kit::readText(dictionary, "qr_code_img");
    seller->wx_avatar_img_id = kit::readInteger(dictionary, "wx_avatar_img_id");
    seller->qr_code_img_id = kit::readInteger(dictionary, "qr_code_img_id");
    return seller;
}
