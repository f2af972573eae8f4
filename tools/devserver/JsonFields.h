#pragma once
// Reading the members of the fixtures' and the server's own JSON records, which write numbers as
// numbers or as numeric texts.

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

// The member's text; empty when it is absent or no text.
inline std::string textOf(const nlohmann::json& entry, const char* key) {
    auto value = entry.find(key);
    return value != entry.end() && value->is_string() ? value->get<std::string>() : std::string();
}

// The member's whole number, whether written as a number or a numeric text; 0 otherwise.
inline int64_t wholeNumber(const nlohmann::json& entry, const char* key) {
    auto value = entry.find(key);
    if (value == entry.end()) {
        return 0;
    }
    if (value->is_number_integer()) {
        return value->get<int64_t>();
    }
    if (value->is_string()) {
        return std::atoll(value->get<std::string>().c_str());
    }
    return 0;
}

// The member's number, whether written as a number or a numeric text; 0 otherwise.
inline double numberOf(const nlohmann::json& entry, const char* key) {
    auto value = entry.find(key);
    return value != entry.end() && value->is_number() ? value->get<double>()
                                                      : std::strtod(textOf(entry, key).c_str(), nullptr);
}

// The whole number a text holds, all of it; nothing for an empty text, any other character or a
// number beyond what 64 bits hold.
inline std::optional<int64_t> wholeNumberOfText(std::string_view text) {
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace devserver
