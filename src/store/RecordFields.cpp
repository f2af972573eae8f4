/*
 * Holds the per-type rules by which record fields are filled from a reply and carried to and from
 * an archive. replyValue finds the JSON value, and the keep and required overloads store it,
 * differing in whether a value of the wrong kind is refused. encodeMember and decodeMember have
 * one overload for each member type, and a pair must agree on the stored form.
 */
#include "RecordFields.h"

#include <nlohmann/json.hpp>

namespace replyRule {

// Looks at the JSON kind alone: a string passes whatever its text, while null, a list or an object
// does not.
bool readableNumber(const kit::Value& value) {
    return value.is_number() || value.is_string() || value.is_boolean();
}

// Never refuses: with no value found, or one that does not convert, a field holding 7 still holds
// 7 and the result is true.
bool keep(int64_t& field, const kit::Value* found) {
    field = found ? kit::integerOf(*found).value_or(field) : field;
    return true;
}

bool keep(double& field, const kit::Value* found) {
    field = found ? kit::doubleOf(*found).value_or(field) : field;
    return true;
}

bool keep(bool& field, const kit::Value* found) {
    field = found ? kit::flagOf(*found).value_or(field) : field;
    return true;
}

bool keep(std::string& field, const kit::Value* found) {
    if (found) {
        if (std::optional<std::string> text = kit::textOf(*found)) {
            field = std::move(*text);
        }
    }
    return true;
}

// Refuses only a value that is present with the wrong kind, such as null. A missing key passes and
// leaves the field as it was.
bool required(int64_t& field, const kit::Value* found) {
    if (found && !readableNumber(*found)) {
        return false;
    }
    return keep(field, found);
}

bool required(double& field, const kit::Value* found) {
    if (found && !readableNumber(*found)) {
        return false;
    }
    return keep(field, found);
}

// Stricter than the number rules: a text given as the number 12 is refused here, though keep would
// take whatever textOf can convert.
bool required(std::string& field, const kit::Value* found) {
    if (found && !found->is_string()) {
        return false;
    }
    return keep(field, found);
}

} // namespace replyRule

// Without a container the key is looked up in the object itself, otherwise one level down. A
// missing container gives the same null as a missing key, which both rules above accept.
const kit::Value* replyValue(const kit::Value& object, const char* container, const char* key) {
    if (!container) {
        return kit::member(object, key);
    }
    const kit::Value* holder = kit::member(object, container);
    return holder ? kit::member(*holder, key) : nullptr;
}

namespace recordfields_detail {

void encodeMember(kit::ArchiveWriter& archive, const std::string& key, int64_t value) {
    archive.encodeInteger(key, value);
}

void encodeMember(kit::ArchiveWriter& archive, const std::string& key, double value) {
    archive.encodeDouble(key, value);
}

void encodeMember(kit::ArchiveWriter& archive, const std::string& key, bool value) {
    archive.encodeBool(key, value);
}

void encodeMember(kit::ArchiveWriter& archive, const std::string& key, const std::string& value) {
    archive.encodeText(key, value);
}

void encodeMember(kit::ArchiveWriter& archive, const std::string& key, const kit::Value& value) {
    archive.encodeValue(key, value);
}

// The strings are stored as one JSON list, which the matching decodeMember takes apart again.
void encodeMember(kit::ArchiveWriter& archive, const std::string& key, const std::vector<std::string>& value) {
    archive.encodeValue(key, kit::Value(value));
}

// The field's present value goes along as the fallback, so a key the archive lacks keeps the
// record's default.
void decodeMember(const kit::ArchiveReader& archive, const std::string& key, int64_t& field) {
    field = archive.decodeInteger(key, field);
}

void decodeMember(const kit::ArchiveReader& archive, const std::string& key, double& field) {
    field = archive.decodeDouble(key, field);
}

void decodeMember(const kit::ArchiveReader& archive, const std::string& key, bool& field) {
    field = archive.decodeBool(key, field);
}

void decodeMember(const kit::ArchiveReader& archive, const std::string& key, std::string& field) {
    field = archive.decodeText(key, field);
}

void decodeMember(const kit::ArchiveReader& archive, const std::string& key, kit::Value& field) {
    // The value already in the field sets the type it accepts: one that starts as a list ignores a
    // stored object.
    if (std::optional<kit::Value> stored = archive.decodeValue(key); stored && stored->type() == field.type()) {
        field = std::move(*stored);
    }
}

void decodeMember(const kit::ArchiveReader& archive, const std::string& key, std::vector<std::string>& field) {
    std::optional<kit::Value> stored = archive.decodeValue(key);
    if (!stored || !stored->is_array()) {
        return;
    }
    // Cleared only once a list is known to be there, so other input keeps the default. A stored
    // ["a", 3, "b"] gives "a" and "b".
    field.clear();
    for (const kit::Value& entry : *stored) {
        if (entry.is_string()) {
            field.push_back(entry.get<std::string>());
        }
    }
}

// Compares whole JSON trees by value, nested entries included; the numbers 1 and 1.0 count as
// equal.
bool sameMember(const kit::Value& first, const kit::Value& second) {
    return first == second;
}

} // namespace recordfields_detail
