#include "HeaderRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "FixtureFiles.h"
#include "GoodsCatalogue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace devserver {

namespace {

constexpr int64_t MostRelated = 100;
// The catalogue's sales of a goods item in the last 24 hours.
constexpr const char* HotCountKey = "24_hour_hot_count";

struct HeaderGoods {
    nlohmann::json settings;
    // The goods on sale that sold in the last 24 hours, the best sold first.
    std::vector<size_t> bestSold;

    int64_t relatedCount() const { return std::clamp<int64_t>(settings.value("related_count", 6), 0, MostRelated); }

    // The goods related to a goods item: others of its shelf on sale (of every shelf for an id no
    // route lists), those after it in the catalogue first, the same at every call.
    std::vector<size_t> related(const GoodsCatalogue& catalogue, std::optional<size_t> item) const {
        int64_t shelf = item ? catalogue.shelfOfGoods(*item) : 0;
        std::vector<size_t> others = catalogue.goodsOn({&shelf, 1}, SaleState::OnSale);
        auto after = std::upper_bound(others.begin(), others.end(), item.value_or(0));
        std::rotate(others.begin(), after, others.end());
        if (item) {
            std::erase(others, *item);
        }
        others.resize(std::min(others.size(), static_cast<size_t>(relatedCount())));
        return others;
    }

    Reply relatedReply(const GoodsCatalogue& catalogue, const ReceivedRequest& received) const {
        std::string goodsId = received.pair("goods_id").value_or("");
        const nlohmann::json& none = settings["related_none"];
        nlohmann::json goods = nlohmann::json::array();
        if (none.is_array() && std::find(none.begin(), none.end(), goodsId) != none.end()) {
            return success(goods);
        }
        for (size_t other : related(catalogue, catalogue.goodsItemOf(integerPair(received, "goods_id", 0)))) {
            goods.push_back(catalogue.ownRecord(other));
        }
        return success(goods);
    }

    Reply bestSellers(const GoodsCatalogue& catalogue, const ReceivedRequest& received) const {
        int64_t pageSize = std::clamp<int64_t>(settings.value("best_sellers_page", 20), 1, MostPerPage);
        std::vector<size_t> listed = GoodsCatalogue::firstOf(bestSold, settings.value("best_sellers", 50));
        PageSpan span = pageSpan(wholeNumberPair(received, "page", 1), pageSize, static_cast<int64_t>(listed.size()));
        nlohmann::json goods = nlohmann::json::array();
        for (int64_t at = span.first; at < span.end; ++at) {
            goods.push_back(catalogue.ownRecord(listed[static_cast<size_t>(at)]));
        }
        return success(goods);
    }
};

int64_t countOf(const nlohmann::json& item, const char* key) {
    auto count = item.find(key);
    if (count != item.end() && count->is_string()) {
        return std::atoll(count->get_ref<const std::string&>().c_str());
    }
    return count != item.end() && count->is_number_integer() ? count->get<int64_t>() : 0;
}

} // namespace

void addHeaderRoutes(DevServer& server, const Options& options, const std::shared_ptr<GoodsCatalogue>& catalogue) {
    catalogue->load(options.fixtures);
    auto goods = std::make_shared<HeaderGoods>();
    goods->settings = readJsonFile(options.fixtures / "home" / "header_goods.json", nlohmann::json::object());
    requireKind(goods->settings, nlohmann::json::object(), "the file");
    for (size_t item : catalogue->goodsIn(SaleState::OnSale)) {
        if (countOf(catalogue->item(item), HotCountKey) > 0) {
            goods->bestSold.push_back(item);
        }
    }
    std::stable_sort(goods->bestSold.begin(), goods->bestSold.end(), [&](size_t left, size_t right) {
        return countOf(catalogue->item(left), HotCountKey) > countOf(catalogue->item(right), HotCountKey);
    });
    server.addRoute("Goods/getRecommendGoods", [goods, catalogue](const ReceivedRequest& received) {
        return goods->relatedReply(*catalogue, received);
    });
    server.addRoute("Goods/getTaokeHotGoodsList", [goods, catalogue](const ReceivedRequest& received) {
        return goods->bestSellers(*catalogue, received);
    });
}

} // namespace devserver
