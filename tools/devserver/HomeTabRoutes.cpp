#include "HomeTabRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "DevServerErrnos.h"
#include "FixtureFiles.h"
#include "JsonFields.h"
#include "KeptState.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

namespace {

// A user's chosen tabs: the list of their tag ids, in tab order.
constexpr const char* ChosenTabsKind = "home tabs";
constexpr int BadTabsErrno = 1;

// A tag's id as the app reads it, whether the fixture writes it as a number or a text; empty for an
// entry without one.
std::string tabIdOf(const nlohmann::json& tag) {
    int64_t id = tag.is_object() ? wholeNumber(tag, "tag_id") : 0;
    return id > 0 ? std::to_string(id) : std::string();
}

bool listsTab(const nlohmann::json& tags, const std::string& id) {
    return std::any_of(tags.begin(), tags.end(), [&](const nlohmann::json& tag) { return tabIdOf(tag) == id; });
}

// The ids a "tags" value names, in its order; nothing when one of them is empty, not a tag of the
// list or named twice. An empty value names none: the user keeps none of the shop's tags.
std::optional<std::vector<std::string>> chosenTabIds(const std::string& value, const nlohmann::json& tags) {
    std::vector<std::string> ids;
    if (value.empty()) {
        return ids;
    }
    size_t start = 0;
    while (start <= value.size()) {
        size_t comma = std::min(value.find(',', start), value.size());
        std::string id = value.substr(start, comma - start);
        if (id.empty() || !listsTab(tags, id) || std::find(ids.begin(), ids.end(), id) != ids.end()) {
            return std::nullopt;
        }
        ids.push_back(std::move(id));
        start = comma + 1;
    }
    return ids;
}

// The tags with the chosen ones first, in the user's order and top, then the others in the list's
// order and not top: the order and marks the app makes its tabs of. A chosen id the list no longer
// holds is passed over.
nlohmann::json tabsInChosenOrder(const nlohmann::json& tags, const nlohmann::json& chosen) {
    nlohmann::json first = nlohmann::json::array();
    for (const auto& id : chosen) {
        auto tag = std::find_if(tags.begin(), tags.end(), [&](const nlohmann::json& entry) {
            return id.is_string() && tabIdOf(entry) == id.get<std::string>();
        });
        if (tag != tags.end()) {
            first.push_back(*tag);
            first.back()["is_top"] = "1";
        }
    }
    nlohmann::json others = nlohmann::json::array();
    for (const auto& tag : tags) {
        if (!listsTab(first, tabIdOf(tag))) {
            others.push_back(tag);
            if (others.back().is_object()) {
                others.back()["is_top"] = "0";
            }
        }
    }
    first.insert(first.end(), others.begin(), others.end());
    return first;
}

} // namespace

void addHomeTabRoutes(DevServer& server, const Options& options, std::shared_ptr<KeptState> kept) {
    auto list = std::make_shared<const nlohmann::json>(
        readJsonFile(options.fixtures / "api" / "Subscribe" / "getTagList_v2.json", nullptr));
    auto tags = std::make_shared<const nlohmann::json>(
        fixtureMember(fixtureMember(*list, "data", nlohmann::json::object()), "tag_useful", nlohmann::json::array()));

    server.addRoute("User/updateUserTag", [tags, kept](const ReceivedRequest& received) {
        std::string sign = received.header("usersign").value_or("");
        if (sign.empty()) {
            return refused(NotLoggedInErrno, "请先登录");
        }
        std::optional<std::string> value = received.pair("tags");
        std::optional<std::vector<std::string>> chosen = value ? chosenTabIds(*value, *tags) : std::nullopt;
        if (!chosen) {
            return refused(BadTabsErrno, "参数错误");
        }
        kept->put(ChosenTabsKind, sign, nlohmann::json(*chosen));
        return success(nlohmann::json::array());
    });

    server.addRoute("Subscribe/getTagList_v2", [list, tags, kept](const ReceivedRequest& received) {
        if (list->is_null()) {
            return success(nlohmann::json::array());
        }
        std::string sign = received.header("usersign").value_or("");
        std::optional<nlohmann::json> chosen = sign.empty() ? std::nullopt : kept->get(ChosenTabsKind, sign);
        if (!chosen || !chosen->is_array()) {
            return jsonReply(list->dump());
        }
        nlohmann::json reply = *list;
        reply["data"]["tag_useful"] = tabsInChosenOrder(*tags, *chosen);
        return jsonReply(reply.dump());
    });
}

} // namespace devserver
