/*
 * Parses received JSON text and accepts it only when the top level is an object or a list. The
 * reply path then walks the parsed tree recursively and shortens long string values in place;
 * object keys stay whole, since the walk visits values only.
 */
#include "ReplyJson.h"

#include "kit/base/Text.h"

#include <nlohmann/json.hpp>

namespace {

void cutLongTexts(kit::Value& value) {
    if (value.is_string()) {
        // A text of no more bytes than the limit has no more UTF-16 units either.
        auto& text = value.get_ref<std::string&>();
        if (text.size() > ReplyTextMaxUnits) {
            text = kit::utf16SubstringTo(text, ReplyTextMaxUnits);
        }
    } else if (value.is_structured()) {
        for (auto& item : value) {
            cutLongTexts(item);
        }
    }
}

} // namespace

std::optional<kit::Value> jsonContainerFromText(std::string_view text) {
    std::optional<kit::Value> value = kit::parseValue(text);
    // The failed parse is tested first, because the kind checks dereference the optional.
    if (!value || !(value->is_object() || value->is_array())) {
        return std::nullopt;
    }
    return value;
}

std::optional<kit::Value> jsonReplyFromData(std::string_view body) {
    if (body.size() < 10) {
        return std::nullopt;
    }
    std::optional<kit::Value> reply = jsonContainerFromText(body);
    if (reply) {
        cutLongTexts(*reply);
    }
    return reply;
}
