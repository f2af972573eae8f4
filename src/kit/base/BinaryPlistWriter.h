#pragma once
// The binary property-list writer behind serializePropertyList: one pass that numbers the objects
// and one that writes them, so time and memory grow in proportion to the value. Equal texts,
// keys, numbers and flags are written once and referred to from every place that holds them;
// data, arrays and dictionaries are written once per place. The same value always gives the same
// bytes, the layout libplist gives a value without repeated data.

#include "kit/base/Value.h"

#include <cstddef>
#include <optional>
#include <string>

namespace kit::detail {

// nullopt when the value holds JSON null, a text or key with a NUL character, or is nested deeper
// than `maxNesting`. Invalid UTF-8 in texts and keys is repaired (repairedUtf8). The members of
// `extraTopLevel` are written as members of the top dictionary, in their key order, as though they
// had been added to it (so a large value need not be copied to take two more keys).
std::optional<std::string> writeBinaryPlist(const Value& value, size_t maxNesting,
                                            const Value* extraTopLevel = nullptr);

} // namespace kit::detail
