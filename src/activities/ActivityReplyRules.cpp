/*
 * Copies a required reply value into a record's text field, and returns false when the record has
 * to be refused.
 */
#include "ActivityReplyRules.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace activityRule {

bool requiredID(std::string& field, const kit::Value* found) {
    if (!found || found->is_null()) {
        return false;
    }
    return requiredText(field, found);
}

bool requiredText(std::string& field, const kit::Value* found) {
    if (!found) {
        return false;
    }
    if (found->is_null()) {
        // Accepted without writing: the field keeps what it held, so it has to start out empty.
        return true;
    }
    std::optional<std::string> text = kit::textOf(*found);
    if (!text || text->empty()) {
        return false;
    }
    field = std::move(*text);
    return true;
}

} // namespace activityRule
