/*
 * Copies typed members of a JSON object into the caller's fields and remembers whether one of them
 * had the wrong kind. The refusal sticks: once it is set, present() yields nullptr, so later reads
 * change nothing. Callers read all the fields they want and ask refused() once at the end.
 */
#include "StrictFields.h"

#include <nlohmann/json.hpp>

// Only a reference is kept, so the object must outlive this reader. A value that is no object is
// refused from the start.
StrictFields::StrictFields(const kit::Value& object) : m_object(object), m_refused(!object.is_object()) {}

const kit::Value* StrictFields::present(std::string_view key) const {
    if (m_refused) {
        return nullptr;
    }
    const kit::Value* value = kit::member(m_object, key);
    return value && !value->is_null() ? value : nullptr;
}

bool StrictFields::isNull(std::string_view key) const {
    return kit::isNull(kit::member(m_object, key));
}

void StrictFields::integer(std::string_view key, int64_t& field) {
    if (const kit::Value* value = present(key)) {
        std::optional<int64_t> number = kit::integerOf(*value);
        m_refused = m_refused || !number;
        // A failed conversion leaves the field's earlier value in place.
        field = number.value_or(field);
    }
}

void StrictFields::flag(std::string_view key, bool& field) {
    if (const kit::Value* value = present(key)) {
        std::optional<bool> answer = kit::flagOf(*value);
        m_refused = m_refused || !answer;
        field = answer.value_or(field);
    }
}

void StrictFields::text(std::string_view key, std::string& field) {
    if (const kit::Value* value = present(key)) {
        std::optional<std::string> text = kit::textOf(*value);
        m_refused = m_refused || !text;
        field = text.value_or(field);
    }
}

const kit::Value* StrictFields::object(std::string_view key) {
    const kit::Value* value = present(key);
    if (value && !value->is_object()) {
        m_refused = true;
        return nullptr;
    }
    return value;
}
