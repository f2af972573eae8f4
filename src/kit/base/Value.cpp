#include "kit/base/Value.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <simdjson.h>

namespace kit {

namespace {

// Copying, comparing and writing a value recurse once per level of nesting, so a reply nested
// deeper than any the server sends would overflow the stack later; it is refused as malformed.
constexpr size_t MaxJsonNesting = 512;

struct TextScan {
    // No array or object in the text opens deeper than MaxJsonNesting.
    bool withinLimit = true;
    // A "-0" number with no fraction or exponent, read as a signed integer zero by the general
    // parser and as an unsigned one by the fast parser.
    bool negativeZeroInteger = false;
    // A string holds an escaped NUL character.
    bool escapedNul = false;
};

// One pass over the text, outside strings. Brackets inside strings do not count; the text need not
// be valid JSON (the parser decides that).
TextScan scanText(std::string_view text) {
    TextScan scan;
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') {
                scan.escapedNul = scan.escapedNul || text.substr(i + 1, 5) == "u0000";
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MaxJsonNesting) {
                scan.withinLimit = false;
                return scan;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '0' &&
                   (i + 2 == text.size() || (text[i + 2] != '.' && text[i + 2] != 'e' && text[i + 2] != 'E'))) {
            scan.negativeZeroInteger = true;
        }
    }
    return scan;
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

// The value of a document the fast parser read, built as the general parser builds it: integers
// from 0 up unsigned, negative ones signed.
void build(simdjson::dom::element element, Value& out) {
    switch (element.type()) {
    case simdjson::dom::element_type::ARRAY: {
        out = Value::array();
        simdjson::dom::array items = element.get_array().value_unsafe();
        for (simdjson::dom::element item : items) {
            out.push_back(nullptr);
            build(item, out.back());
        }
        return;
    }
    case simdjson::dom::element_type::OBJECT: {
        out = Value::object();
        simdjson::dom::object fields = element.get_object().value_unsafe();
        for (simdjson::dom::key_value_pair field : fields) {
            // Assigned, not inserted: of repeated keys the last one counts, as with the general parser.
            build(field.value, out[std::string(field.key)]);
        }
        return;
    }
    case simdjson::dom::element_type::INT64: {
        int64_t number = element.get_int64().value_unsafe();
        out = number >= 0 ? Value(static_cast<uint64_t>(number)) : Value(number);
        return;
    }
    case simdjson::dom::element_type::UINT64:
        out = element.get_uint64().value_unsafe();
        return;
    case simdjson::dom::element_type::DOUBLE:
        out = element.get_double().value_unsafe();
        return;
    case simdjson::dom::element_type::STRING:
        out = std::string(element.get_string().value_unsafe());
        return;
    case simdjson::dom::element_type::BOOL:
        out = element.get_bool().value_unsafe();
        return;
    case simdjson::dom::element_type::NULL_VALUE:
        out = nullptr;
        return;
    }
}

// The fast parser, or nothing when it refuses the text.
std::optional<Value> parseFast(std::string_view bytes) {
    thread_local simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(bytes.data(), bytes.size(), true).get(root) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    Value value;
    build(root, value);
    return value;
}

std::string withoutNul(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    return text;
}

// NUL ends a text for the platform's text handling and cannot be stored in property lists (XML has
// no way to write it), so the app's texts never hold it: it is dropped from texts and keys as they
// are read.
void dropNul(Value& value) {
    if (value.is_string()) {
        value = withoutNul(value.get<std::string>());
    } else if (value.is_array()) {
        for (Value& item : value) {
            dropNul(item);
        }
    } else if (value.is_object()) {
        Value cleaned = Value::object();
        for (auto& [key, member] : value.items()) {
            dropNul(member);
            cleaned[withoutNul(key)] = std::move(member);
        }
        value = std::move(cleaned);
    }
}

std::optional<Value> parsed(std::string_view bytes, const TextScan& scan) {
    // Most replies go through the fast parser. What it refuses (integers beyond 64 bits, numbers
    // out of a double's range, malformed text) or reads otherwise goes to the general parser,
    // which reads the first two as it always has and refuses the rest.
    if (!scan.negativeZeroInteger) {
        if (std::optional<Value> fast = parseFast(bytes)) {
            return fast;
        }
    }
    Value general = Value::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (general.is_discarded()) {
        return std::nullopt;
    }
    return general;
}

} // namespace

std::optional<Value> parseValue(std::string_view bytes) {
    TextScan scan = scanText(bytes);
    if (!scan.withinLimit) {
        return std::nullopt;
    }
    std::optional<Value> value = parsed(bytes, scan);
    if (value && scan.escapedNul) {
        dropNul(*value);
    }
    return value;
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
