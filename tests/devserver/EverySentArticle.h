#pragma once
// The articles of the local server a person meets, for checks that hold of every article wherever
// it shows: the lists of the channels the channel list offers (to a seller), of the feed of all
// channels and of every channel an article names, the group buys, the home header, the banner's
// articles (named by their id and title) and the shared list (its articles, and the articles its
// pictures come from, named by their id and title).

#include "ShopUser.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

namespace devserver_tests {

// The malls the app asks the shared list for.
inline constexpr const char* BothMalls = "441981,337590";

// The shared list as the app asks for it, every page, from a phone (and `shops`, when given).
inline std::vector<nlohmann::json> sharedList(ShopUser& shop, const std::string& sign, const std::string& device,
                                              const std::string& shops = BothMalls) {
    std::vector<nlohmann::json> items;
    std::string list = "Fx/getUserAttention/device_id/" + device + "/qid/2/only_article/1";
    if (!shops.empty()) {
        list += "/shops/" + shops;
    }
    for (int page = 1; page < 10; ++page) {
        nlohmann::json data = shop.getAs(sign, list + "/page/" + std::to_string(page) + "/limit/40")["data"];
        if (!data.is_array() || data.empty()) {
            break;
        }
        items.insert(items.end(), data.begin(), data.end());
    }
    return items;
}

// An article record as a reply sends it, and the reply.
struct SentArticle {
    std::string where;
    nlohmann::json record;
};

inline std::vector<SentArticle> everySentArticle(ShopUser& shop) {
    std::vector<SentArticle> sent;
    std::set<std::string> listed;
    auto addList = [&](const std::string& channel) {
        int limit = channel == "33" ? 40 : 30;
        if (!listed.insert(channel).second) {
            return;
        }
        for (const auto& article :
             shop.allPages("Fx/getArticleList/channel_id/" + channel + "/sort_type/1/attr_id/0/device_id/d1", limit)) {
            sent.push_back({"channel " + channel, article});
        }
    };
    nlohmann::json channels = shop.get("WsApp/getArticleChannelList/is_ws/1");
    for (const auto& channel : channels.value("data", nlohmann::json::array())) {
        addList(channel.value("channel_id", ""));
    }
    addList("0");
    addList("33");
    nlohmann::json header = shop.get("Fx/getArticleList_v1/device_id/d1/qid/1");
    for (const char* part : {"data", "tuangou"}) {
        for (const auto& article : header.value(part, nlohmann::json::array())) {
            sent.push_back({std::string("home header ") + part, article});
        }
    }
    for (const auto& picture : shop.get("Fx/getLoopPictureList/type/1").value("data", nlohmann::json::array())) {
        if (picture.value("type", "") == "1") {
            sent.push_back({"banner",
                            {{"article_id", picture.value("article_id", "")},
                             {"article_title", picture.value("article_title", "")}}});
        }
    }
    for (const auto& item : sharedList(shop, Xiaoman, "d1")) {
        if (item.value("object_type", -1) == 1) {
            sent.push_back({"shared list", item["article_info"]});
        } else if (item.value("object_type", -1) == 3) {
            sent.push_back(
                {"shared list's picture " + item.value("object_id", ""),
                 {{"article_id", item.value("article_id", "")}, {"article_title", item.value("article_title", "")}}});
        }
    }
    // The channels the articles name, which their pages and channel tags open.
    for (size_t at = 0; at < sent.size(); ++at) {
        nlohmann::json channels = sent[at].record.value("channel_list", nlohmann::json::array());
        for (const auto& channel : channels) {
            addList(channel.value("channel_id", ""));
        }
    }
    return sent;
}

} // namespace devserver_tests
