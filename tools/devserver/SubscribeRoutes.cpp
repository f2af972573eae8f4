#include "SubscribeRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "DevServerErrnos.h"
#include "FeedQueryRoutes.h"
#include "FixtureFiles.h"
#include "JsonFields.h"
#include "KeptState.h"

#include "kit/base/Digest.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>

namespace devserver {

namespace {

constexpr int BadBatchErrno = 1;
constexpr const char* FollowListRoute = "Subscribe/getAllUserFollowList_v1";
// A user's subscriptions by "<type>/<content>": {"followed", and for a keyword by name its
// "keyword_id"}.
constexpr const char* SubscriptionKind = "subscription";
constexpr int64_t FirstKeywordId = 60001;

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

void keepChange(KeptState& kept, const std::string& sign, const SubscribeChange& change) {
    std::string item = change.type + "/" + change.content;
    nlohmann::json subscription{{"followed", change.status == "1"}};
    if (change.type == "4") {
        std::optional<nlohmann::json> before = kept.get(SubscriptionKind, sign, item);
        subscription["keyword_id"] = before && before->contains("keyword_id")
                                         ? (*before)["keyword_id"]
                                         : nlohmann::json(std::to_string(kept.next("keyword id", FirstKeywordId)));
    }
    kept.put(SubscriptionKind, sign, item, subscription);
}

// Sets "is_followed" of the entries (and their "sub" entries) whose `idKey` is `id`.
void markFollowed(nlohmann::json& entries, const char* idKey, const std::string& id, bool followed) {
    if (!entries.is_array()) {
        return;
    }
    for (auto& entry : entries) {
        if (!entry.is_object()) {
            continue;
        }
        if (textOf(entry, idKey) == id) {
            entry["is_followed"] = followed ? "1" : "0";
        }
        if (entry.contains("sub")) {
            markFollowed(entry["sub"], idKey, id, followed);
        }
    }
}

void applyKeyword(nlohmann::json& keywords, const std::string& byKey, const std::string& value,
                  const nlohmann::json& subscription) {
    if (!keywords.is_array()) {
        keywords = nlohmann::json::array();
    }
    auto same = [&](const nlohmann::json& keyword) {
        return keyword.is_object() && textOf(keyword, byKey.c_str()) == value;
    };
    bool followed = subscription.value("followed", false);
    bool listed = std::any_of(keywords.begin(), keywords.end(), same);
    if (!followed) {
        keywords.erase(std::remove_if(keywords.begin(), keywords.end(), same), keywords.end());
    } else if (!listed && byKey == "keyword_name") {
        keywords.push_back({{"keyword_id", subscription.value("keyword_id", "0")},
                            {"keyword_name", value},
                            {"followed_num", "1"},
                            {"valid_num", "0"},
                            {"goods_id", "0"},
                            {"first_image", ""},
                            {"first_name", ""}});
    }
}

// Each channel's count of goods ("valid_num") as its list holds them: a sub-channel's list is the
// goods feed of its id, a channel's that of its sub-channels together (the category page's tile
// shows the sum of its sub-channels' counts and opens their list).
void countChannelGoods(nlohmann::json& channels, const FeedLength& length) {
    if (!channels.is_array()) {
        return;
    }
    for (auto& channel : channels) {
        if (!channel.is_object() || !channel.contains("sub") || !channel["sub"].is_array()) {
            continue;
        }
        int64_t total = 0;
        for (auto& sub : channel["sub"]) {
            if (!sub.is_object()) {
                continue;
            }
            int64_t count = length({{"tag_id", "0"}, {"is_yugao", "0"}, {"channels", textOf(sub, "channel_id")}});
            sub["valid_num"] = std::to_string(count);
            total += count;
        }
        channel["valid_num"] = std::to_string(total);
    }
}

// The fixture's follow list with its channels' counts and the user's subscriptions applied.
Reply followList(KeptState& kept, const std::optional<std::string>& fixture, const FeedLength& length,
                 const ReceivedRequest& received) {
    if (!fixture) {
        return jsonReply(envelope(0, "", "[]"));
    }
    nlohmann::json list = nlohmann::json::parse(*fixture, nullptr, false);
    if (!list.is_object() || !list["data"].is_object()) {
        return jsonReply(*fixture);
    }
    nlohmann::json& data = list["data"];
    countChannelGoods(data["channel"], length);
    std::string sign = received.header("usersign").value_or("");
    std::vector<KeptState::Record> subscriptions =
        sign.empty() ? std::vector<KeptState::Record>() : kept.all(SubscriptionKind, sign);
    for (const auto& subscription : subscriptions) {
        size_t slash = subscription.item.find('/');
        std::string type = subscription.item.substr(0, slash);
        std::string content = slash == std::string::npos ? "" : subscription.item.substr(slash + 1);
        bool followed = subscription.value.value("followed", false);
        if (type == "1") {
            markFollowed(data["channel"], "channel_id", content, followed);
        } else if (type == "2") {
            markFollowed(data["shop"], "shop_id", content, followed);
        } else if (type == "3") {
            applyKeyword(data["keywords"], "keyword_id", content, subscription.value);
        } else if (type == "4") {
            applyKeyword(data["keywords"], "keyword_name", content, subscription.value);
        }
    }
    return jsonReply(list.dump());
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

void addSubscribeRoutes(DevServer& server, const Options& options, const std::shared_ptr<GoodsCatalogue>& catalogue) {
    std::shared_ptr<KeptState> kept = server.keptState();
    server.addRoute("Subscribe/batchDealSubscribe", [kept](const ReceivedRequest& received) {
        std::string sign = received.header("usersign").value_or("");
        if (sign.empty()) {
            return apiReply(NotLoggedInErrno, "请先登录");
        }
        auto changes = decodeSubscribeBatch(received.pair("data").value_or(""));
        if (!changes) {
            return apiReply(BadBatchErrno, "参数错误");
        }
        for (const SubscribeChange& change : *changes) {
            keepChange(*kept, sign, change);
        }
        return apiReply(0, "", {{"count", changes->size()}});
    });
    auto fixture = std::make_shared<std::optional<std::string>>(fixtureText(options.fixtures, FollowListRoute));
    FeedLength length = goodsFeedQueryLength(options, catalogue);
    server.addRoute(FollowListRoute, [kept, fixture, length](const ReceivedRequest& received) {
        return followList(*kept, *fixture, length, received);
    });
}

} // namespace devserver
