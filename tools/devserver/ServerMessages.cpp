/*
 * Looks up the headers and pairs of a received request and builds the replies routes send back,
 * wrapping API data in its JSON envelope. A repeated header gives its first value, a repeated pair
 * its last.
 */
#include "ServerMessages.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace devserver {

namespace {

char lowerLetter(char letter) {
    return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

bool sameIgnoringCase(const std::string& left, const std::string& right) {
    // The sizes are compared first because std::equal reads as many characters of right as left
    // has. Only A to Z are folded, so other bytes must match exactly.
    return left.size() == right.size() && std::equal(left.begin(), left.end(), right.begin(),
                                                     [](char a, char b) { return lowerLetter(a) == lowerLetter(b); });
}

} // namespace

std::optional<std::string> ReceivedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (sameIgnoringCase(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<std::string> ReceivedRequest::pair(const std::string& key) const {
    std::optional<std::string> found;
    for (const auto& [name, value] : pairs) {
        if (name == key) {
            found = value;
        }
    }
    return found;
}

Reply replyOf(int status, std::string body, std::string contentType) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

std::string envelope(int errnoValue, const std::string& errmsg, const std::string& dataJson) {
    nlohmann::json reply = {{"errno", errnoValue}, {"errmsg", errmsg}};
    // Parsing without exceptions turns malformed text such as "{" into a discarded value, which is
    // then sent as null.
    reply["data"] = nlohmann::json::parse(dataJson, nullptr, false);
    if (reply["data"].is_discarded()) {
        reply["data"] = nullptr;
    }
    return reply.dump();
}

} // namespace devserver
