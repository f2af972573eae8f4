#pragma once
// Reading form-encoded ("application/x-www-form-urlencoded") bodies and queries.

#include "ServerMessages.h"

#include <string>

namespace devserver {

// A form field's name or value: "+" is a space, then percent escapes are decoded; a text with a
// broken escape is kept as it is.
std::string formDecoded(const std::string& text);

// The fields of a form body (or a query) in their order, each name and value decoded; a field
// without "=" has an empty value.
Pairs formFields(const std::string& body);

// The first value of the field `name`; empty when the fields have none.
std::string fieldOf(const Pairs& fields, const std::string& name);

} // namespace devserver
