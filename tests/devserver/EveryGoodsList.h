#pragma once
// The goods lists of the local server a person meets, for checks that hold of every goods record
// wherever it shows.

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace devserver_tests {

// An API route's reply ("Controller/action/key/value/...").
using Api = std::function<nlohmann::json(const std::string&)>;

// The goods of a list reply: its "data" goods, a watched goods' "goodsInfo", a shared shop
// goods' "goods_info" (those with a name: the goods out of articles are articles' own).
inline std::vector<nlohmann::json> goodsOf(const nlohmann::json& reply) {
    std::vector<nlohmann::json> goods;
    for (const auto& entry : reply.value("data", nlohmann::json::array())) {
        for (const auto& item :
             {entry, entry.value("goodsInfo", nlohmann::json()), entry.value("goods_info", nlohmann::json())}) {
            if (item.is_object() && item.contains("goods_name")) {
                goods.push_back(item);
            }
        }
    }
    return goods;
}

// The goods of every list of the home channels, the feeds, the search, the header, the notices,
// the watch list and the shared list, by the request that listed them.
inline std::vector<std::pair<std::string, nlohmann::json>> everyListedGoods(const Api& api) {
    std::vector<std::string> lists;
    for (const char* tag : {"12", "15", "21", "27", "33", "39", "48", "52", "76", "999"}) {
        for (const char* status : {"1", "2"}) {
            for (const char* page : {"1", "2"}) {
                lists.push_back(std::string("Goods/getTagGoodsList_v1/tag_id/") + tag + "/status/" + status + "/page/" +
                                page + "/limit/40");
            }
        }
    }
    for (const char* stage : {"1/is_recommend/1", "1/is_recommend/2", "2/is_recommend/2"}) {
        lists.push_back(std::string("Goods/getTagGoodsList_v1/tag_id/55/status/") + stage + "/page/1/limit/40");
    }
    for (const char* query : {"tag_id/902", "channels/3", "channels/301,302", "channels/601", "tag_id/21",
                              "keyword_name/羽绒服", "tag_id/0"}) {
        for (const char* stage : {"status/1/is_recommend/1", "status/2/is_recommend/2", "status/1/sort_type/2"}) {
            lists.push_back(std::string("Goods/getTagGoodsList_v1/") + query + "/is_yugao/0/" + stage +
                            "/page/1/limit/40");
        }
    }
    for (const char* tab : {"3411", "1202", "2101"}) {
        lists.push_back(std::string("Goods/getTagGoodsList_v1/tag_id/") + tab +
                        "/status/1/is_recommend/1/page/1/limit/40");
    }
    lists.push_back("Goods/getTagGoodsList_v1/tag_id/12");
    for (const char* word : {"保温", "羽绒服", "连衣裙", "围巾", "l码", "T恤+短裤"}) {
        for (const char* status : {"1", "2"}) {
            lists.push_back(std::string("Goods/getSearchKeywordsGoodsList_v2/keyword_name/") + word + "/status/" +
                            status + "/page/1/limit/40");
        }
    }
    for (const char* page : {"1", "8"}) {
        lists.push_back(std::string("Goods/getTjGoodsList/page/") + page);
        lists.push_back(std::string("Goods/getTaokeHotGoodsList/page/") + page);
    }
    lists.push_back("Goods/getUserAttentionGoods/type/0/page/1/limit/40");
    lists.push_back("Fx/getUserAttention/device_id/d1/page/1/limit/100");
    nlohmann::json slots = api("Basis/getPredictionList");
    for (const auto& slot : slots.value("data", nlohmann::json::array())) {
        for (const char* status : {"1", "2"}) {
            lists.push_back("Goods/getPridictionGoodsList/start_time/" + slot.value("start_time", "") + "/stop_time/" +
                            slot.value("stop_time", "") + "/status/" + status + "/page/1/limit/40");
        }
    }
    std::vector<std::pair<std::string, nlohmann::json>> listed;
    for (const auto& list : lists) {
        for (auto& goods : goodsOf(api(list))) {
            listed.emplace_back(list, std::move(goods));
        }
    }
    // The related goods of some of them.
    for (size_t at = 0; at < listed.size(); at += 97) {
        std::string list = "Goods/getRecommendGoods/goods_id/" + listed[at].second.value("goods_id", "");
        for (auto& goods : goodsOf(api(list))) {
            listed.emplace_back(list, std::move(goods));
        }
    }
    return listed;
}

} // namespace devserver_tests
