/*
 * Packs an answer into a URL of the client's scheme and unpacks it again, giving nullopt at the
 * first part that does not fit.
 */
#include "kit/services/OutsideReturnURL.h"

#include "kit/base/Digest.h"
#include "kit/base/Text.h"

#include <nlohmann/json.hpp>

namespace kit {

std::string makeReturnURL(const std::string& scheme, const std::string& kind, const Value& answer) {
    return scheme + "://" + kind + "?answer=" + percentEncode(serializeValue(answer));
}

std::optional<Value> readReturnURL(const std::string& url, const std::string& scheme, const std::string& kind) {
    if (scheme.empty() || schemeOfURL(url) != schemeOfURL(scheme + ":")) {
        return std::nullopt;
    }
    std::string prefix = "://" + kind + "?answer=";
    auto at = url.find(prefix);
    if (at != schemeOfURL(url).size()) {
        return std::nullopt;
    }
    auto decoded = percentDecode(std::string_view(url).substr(at + prefix.size()));
    if (!decoded) {
        return std::nullopt;
    }
    auto answer = parseValue(*decoded);
    if (!answer || !answer->is_object()) {
        return std::nullopt;
    }
    return answer;
}

} // namespace kit
