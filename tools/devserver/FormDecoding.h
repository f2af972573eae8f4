#pragma once
// Reading form-encoded ("application/x-www-form-urlencoded") bodies.

#include <string>

namespace devserver {

// A form field's name or value: "+" is a space, then percent escapes are decoded; a text with a
// broken escape is kept as it is.
std::string formDecoded(const std::string& text);

} // namespace devserver
