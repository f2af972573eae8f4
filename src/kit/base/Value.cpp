#include "kit/base/Value.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace kit {

namespace {

// Copying, comparing and writing a value recurse once per level of nesting, so a reply nested
// deeper than any the server sends would overflow the stack later; it is refused as malformed.
constexpr size_t MaxNesting = 512;

// Whether no array or object in the text opens deeper than MaxNesting. Brackets inside strings do
// not count; the text need not be valid JSON (the parser decides that).
bool nestingWithinLimit(std::string_view text) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MaxNesting) {
                return false;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

std::string_view skipSpaces(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    return text.substr(i);
}

int64_t leadingInteger(std::string_view text) {
    text = skipSpaces(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Saturates like the platform's integer reading of an over-long number text.
    uint64_t magnitude = 0;
    bool overflow = false;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        if (magnitude > (UINT64_MAX - 9) / 10) {
            overflow = true;
            break;
        }
        magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
    }
    if (negative) {
        return (overflow || magnitude > static_cast<uint64_t>(INT64_MAX) + 1) ? INT64_MIN
                                                                              : static_cast<int64_t>(0 - magnitude);
    }
    return (overflow || magnitude > static_cast<uint64_t>(INT64_MAX)) ? INT64_MAX : static_cast<int64_t>(magnitude);
}

double leadingDouble(std::string_view text) {
    text = skipSpaces(text);
    std::string copy(text);
    char* end = nullptr;
    double value = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str() || !std::isfinite(value)) {
        return 0;
    }
    return value;
}

int64_t truncated(double number) {
    if (std::isnan(number)) {
        return 0;
    }
    if (number >= 9.2233720368547758e18) {
        return INT64_MAX;
    }
    if (number <= -9.2233720368547758e18) {
        return INT64_MIN;
    }
    return static_cast<int64_t>(number);
}

} // namespace

std::optional<Value> parseValue(std::string_view bytes) {
    if (!nestingWithinLimit(bytes)) {
        return std::nullopt;
    }
    Value parsed = Value::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (parsed.is_discarded()) {
        return std::nullopt;
    }
    return parsed;
}

std::string serializeValue(const Value& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

const Value* member(const Value& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

bool hasMember(const Value& object, std::string_view key) {
    return member(object, key) != nullptr;
}

bool isNull(const Value* value) {
    return value != nullptr && value->is_null();
}

std::optional<int64_t> integerOf(const Value& value) {
    if (value.is_number_integer()) {
        return value.is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(value.get<uint64_t>(), INT64_MAX))
                                          : value.get<int64_t>();
    }
    if (value.is_number_float()) {
        return truncated(value.get<double>());
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? 1 : 0;
    }
    if (value.is_string()) {
        return leadingInteger(value.get_ref<const std::string&>());
    }
    return std::nullopt;
}

std::optional<double> doubleOf(const Value& value) {
    if (value.is_number()) {
        return value.get<double>();
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? 1.0 : 0.0;
    }
    if (value.is_string()) {
        return leadingDouble(value.get_ref<const std::string&>());
    }
    return std::nullopt;
}

std::optional<bool> flagOf(const Value& value) {
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_number()) {
        return value.get<double>() != 0;
    }
    if (value.is_string()) {
        std::string_view text = skipSpaces(value.get_ref<const std::string&>());
        if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
            text.remove_prefix(1);
        }
        while (!text.empty() && text[0] == '0') {
            text.remove_prefix(1);
        }
        if (text.empty()) {
            return false;
        }
        char c = text[0];
        return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    return std::nullopt;
}

std::string numberText(double number) {
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e17) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.0f", number);
        return buffer;
    }
    char buffer[64];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, number);
        if (std::strtod(buffer, nullptr) == number) {
            break;
        }
    }
    return buffer;
}

std::optional<std::string> textOf(const Value& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number_integer()) {
        return value.is_number_unsigned() ? std::to_string(value.get<uint64_t>())
                                          : std::to_string(value.get<int64_t>());
    }
    if (value.is_number_float()) {
        return numberText(value.get<double>());
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? "1" : "0";
    }
    return std::nullopt;
}

int64_t readInteger(const Value& object, std::string_view key, int64_t fallback) {
    const Value* found = member(object, key);
    return found ? integerOf(*found).value_or(fallback) : fallback;
}

double readDouble(const Value& object, std::string_view key, double fallback) {
    const Value* found = member(object, key);
    return found ? doubleOf(*found).value_or(fallback) : fallback;
}

bool readFlag(const Value& object, std::string_view key, bool fallback) {
    const Value* found = member(object, key);
    return found ? flagOf(*found).value_or(fallback) : fallback;
}

std::string readText(const Value& object, std::string_view key, const std::string& fallback) {
    const Value* found = member(object, key);
    return found ? textOf(*found).value_or(fallback) : fallback;
}

} // namespace kit
