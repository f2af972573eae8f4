#pragma once
// The one value type of the app: server replies, notification payloads, settings values and
// property lists are all JSON-shaped. Reading never throws: every reader here has a fallback.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

using Value = nlohmann::json;

// Parses UTF-8 JSON text; malformed input, and arrays or objects nested more than 512 deep, give
// no value. A NUL character ("\u0000") is dropped from texts and keys: no text of the app holds one.
std::optional<Value> parseValue(std::string_view bytes);
// Compact JSON text of a value (invalid UTF-8 is replaced, never thrown on).
std::string serializeValue(const Value& value);

// The member `key` of an object, or nullptr when `object` is not an object or has no such key.
// A member that is JSON null is returned (callers that guard null check `isNull`).
const Value* member(const Value& object, std::string_view key);
bool hasMember(const Value& object, std::string_view key);
bool isNull(const Value* value);

// The app's one rule for reply values.
// Integers: JSON numbers truncated toward zero, booleans as 0/1, texts by their leading integer
// (optional spaces and sign, then digits; none gives 0). Other kinds give no value.
std::optional<int64_t> integerOf(const Value& value);
// Doubles: JSON numbers, booleans, texts by their leading decimal number (none gives 0).
std::optional<double> doubleOf(const Value& value);
// Flags: non-zero numbers; texts beginning (after spaces, a sign and zeros) with Y, y, T, t or 1-9.
std::optional<bool> flagOf(const Value& value);
// Texts: strings as they are, numbers as the platform describes them (10 -> "10", 9.9 -> "9.9").
std::optional<std::string> textOf(const Value& value);

// Member readers: a missing member, JSON null or an unreadable kind keeps `fallback`.
int64_t readInteger(const Value& object, std::string_view key, int64_t fallback = 0);
double readDouble(const Value& object, std::string_view key, double fallback = 0);
bool readFlag(const Value& object, std::string_view key, bool fallback = false);
std::string readText(const Value& object, std::string_view key, const std::string& fallback = {});

// The shortest decimal text that reads back as `number`, as the platform's number description
// prints it: integral values without a point, up to 17 significant digits otherwise.
std::string numberText(double number);

} // namespace kit
