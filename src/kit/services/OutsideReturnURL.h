#pragma once
// The URLs with which the outside apps (WeChat, QQ, Weibo) reopen this app after a login or a
// share: "<the client's own scheme>://<kind>?answer=<JSON, percent-encoded>". The clients write
// them when a test answers for the outside app, and read them back when the app hands them over.

#include "kit/base/Value.h"

#include <optional>
#include <string>

namespace kit {

// The kind of return URL with which an outside app answers a login or a share.
inline constexpr const char* ResponseReturnKind = "response";

std::string makeReturnURL(const std::string& scheme, const std::string& kind, const Value& answer);
// The answer of a return URL of `scheme` and `kind`; nullopt for any other URL.
std::optional<Value> readReturnURL(const std::string& url, const std::string& scheme, const std::string& kind);

} // namespace kit
