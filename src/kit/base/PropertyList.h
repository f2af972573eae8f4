#pragma once
// Property-list files (XML and binary) read into and written from values: the settings file, the
// keyed archives of cached records and any plist the app ships. Dictionaries become objects,
// data becomes binary values and dates become seconds since 1970; integers stay 64-bit.

#include "kit/base/Value.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

enum class PropertyListFormat { Xml, Binary };

// Reads XML or binary property lists (told apart by their first bytes). A damaged, truncated or
// unreasonably deep list gives no value.
std::optional<Value> parsePropertyList(std::string_view bytes);
std::optional<Value> readPropertyList(const std::filesystem::path& path);

// Property lists cannot hold JSON null, nor texts with a NUL character: such a value gives no
// bytes. Invalid UTF-8 in texts is replaced, as the JSON writer does. Equal values give equal
// binary bytes, and writing takes time and memory in proportion to the value.
std::optional<std::string> serializePropertyList(const Value& value,
                                                 PropertyListFormat format = PropertyListFormat::Binary);
// The binary bytes of the dictionary `value` with the members of `extraTopLevel` added to it (they
// win over its own), without copying `value`.
std::optional<std::string> serializeBinaryPropertyListAdding(const Value& value, const Value& extraTopLevel);
// Writes atomically; a value that cannot be serialised leaves any old file as it was.
bool writePropertyList(const std::filesystem::path& path, const Value& value,
                       PropertyListFormat format = PropertyListFormat::Binary);

} // namespace kit
