#pragma once
// Every occurrence of a piece of text replaced, as the activity screens fill in their texts' places
// ("{code}", "{start time}") and swap words in them.

#include <string>

namespace activity_text {

// Left to right; what is put in is not searched again.
inline std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

} // namespace activity_text
