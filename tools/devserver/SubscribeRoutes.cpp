#include "SubscribeRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "DevServerErrnos.h"

#include "kit/base/Digest.h"

#include <nlohmann/json.hpp>

#include <set>

namespace devserver {

namespace {

constexpr int BadBatchErrno = 1;

bool isWholeNumberText(const std::string& text) {
    size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    return text.size() > start && text.find_first_not_of("0123456789", start) == std::string::npos;
}

// One change of the list, or nothing with `why` set.
std::optional<SubscribeChange> readChange(const nlohmann::json& entry, std::string& why) {
    static const std::set<std::string> Types{"0", "1", "2", "3", "4"};
    if (!entry.is_object() || entry.size() != 3 || !entry.contains("type") || !entry.contains("content") ||
        !entry.contains("status")) {
        why = "a change is not {type, content, status}";
        return std::nullopt;
    }
    const auto& type = entry["type"];
    const auto& status = entry["status"];
    const auto& content = entry["content"];
    if (!type.is_string() || !Types.contains(type.get<std::string>())) {
        why = "unknown type " + type.dump();
        return std::nullopt;
    }
    if (!status.is_string() || (status != "1" && status != "2")) {
        why = "unknown status " + status.dump();
        return std::nullopt;
    }
    SubscribeChange change{type.get<std::string>(), "", content.is_string(), status.get<std::string>()};
    if (content.is_number_integer()) {
        change.content = std::to_string(content.get<int64_t>());
    } else if (content.is_string()) {
        change.content = content.get<std::string>();
    }
    bool byName = change.type == "4";
    bool fits = byName ? change.contentIsText && !change.content.empty() : isWholeNumberText(change.content);
    if (!fits) {
        why = "content " + content.dump() + " does not fit type " + change.type;
        return std::nullopt;
    }
    return change;
}

} // namespace

std::optional<std::vector<SubscribeChange>> decodeSubscribeBatch(const std::string& data, std::string* why) {
    std::string reason;
    auto fail = [&](std::string text) -> std::optional<std::vector<SubscribeChange>> {
        if (why) {
            *why = std::move(text);
        }
        return std::nullopt;
    };
    std::optional<std::string> text = kit::base64Decode(data);
    if (!text) {
        return fail("data is not Base64");
    }
    nlohmann::json list = nlohmann::json::parse(*text, nullptr, false);
    if (!list.is_array() || list.empty()) {
        return fail("data is no list of changes");
    }
    std::vector<SubscribeChange> changes;
    for (const auto& entry : list) {
        auto change = readChange(entry, reason);
        if (!change) {
            return fail(reason);
        }
        changes.push_back(*change);
    }
    return changes;
}

void addSubscribeRoutes(DevServer& server) {
    server.addRoute("Subscribe/batchDealSubscribe", [](const ReceivedRequest& received) {
        if (received.header("usersign").value_or("").empty()) {
            return apiReply(NotLoggedInErrno, "请先登录");
        }
        auto changes = decodeSubscribeBatch(received.pair("data").value_or(""));
        if (!changes) {
            return apiReply(BadBatchErrno, "参数错误");
        }
        return apiReply(0, "", {{"count", changes->size()}});
    });
}

} // namespace devserver
