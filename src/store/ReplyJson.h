#pragma once
// How the app reads a JSON text it received: a server reply body or a message from a web page is
// a JSON object or list, never a bare number, text or null. The store's reply readers use it, and
// `Utils::jsonFromData()` / `Utils::dictionaryWithJsonString()` give it to screens.

#include "kit/base/Value.h"

#include <cstddef>
#include <optional>
#include <string_view>

// The longest text a reply hands on, in UTF-16 units: more than any label shows, while a text of
// megabytes would cost the app that much again at every copy and layout.
constexpr size_t ReplyTextMaxUnits = 4096;

// A reply body as JSON: bodies under 10 bytes, malformed JSON and a top level other than an
// object or a list are no reply. Longer texts inside it are cut to ReplyTextMaxUnits, on a
// character boundary.
std::optional<kit::Value> jsonReplyFromData(std::string_view body);
// A JSON text whose top level is an object or a list, of any length.
std::optional<kit::Value> jsonContainerFromText(std::string_view text);
