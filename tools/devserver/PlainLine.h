#pragma once
// Text a request brought (a feedback's words, a nickname), shown to a person in a terminal or a
// plain-text page: every control character is written out ("\n", "\x1b", "\x9b" for a C1 control),
// so that the text can neither break the line it stands in, pass for another line, nor steer the
// terminal it reaches.

#include <string>

namespace devserver {

std::string plainLineOf(const std::string& text);

} // namespace devserver
