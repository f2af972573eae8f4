#include "ReplyJson.h"

#include <nlohmann/json.hpp>

std::optional<kit::Value> jsonContainerFromText(std::string_view text) {
    std::optional<kit::Value> value = kit::parseValue(text);
    if (!value || !(value->is_object() || value->is_array())) {
        return std::nullopt;
    }
    return value;
}

std::optional<kit::Value> jsonReplyFromData(std::string_view body) {
    if (body.size() < 10) {
        return std::nullopt;
    }
    return jsonContainerFromText(body);
}
