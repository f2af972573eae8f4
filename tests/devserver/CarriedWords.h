#pragma once
// Whether a text says something: it carries one of the words that say it.

#include <algorithm>
#include <string>
#include <vector>

namespace devserver_tests {

inline bool carriesAny(const std::string& text, const std::vector<std::string>& words) {
    return std::any_of(words.begin(), words.end(),
                       [&](const std::string& word) { return text.find(word) != std::string::npos; });
}

} // namespace devserver_tests
