#include "HeaderRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "FixtureFiles.h"
#include "GoodsCatalogue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace devserver {

namespace {

// A related goods' number: the goods item it is related to (its place in the catalogue plus one, 0
// for an id no route lists) and its position.
constexpr int64_t MostRelated = 100;
constexpr std::array<int64_t, 2> RelatedRadices = {0, MostRelated};

struct HeaderGoods {
    nlohmann::json settings;
    // The catalogue's goods, the best sold first.
    std::vector<size_t> bestSold;

    int64_t relatedCount() const { return std::clamp<int64_t>(settings.value("related_count", 6), 0, MostRelated); }
    int64_t bestSellerCount() const { return GoodsCatalogue::listLength(settings.value("best_sellers", 50)); }

    // The goods related to a goods item are others of its shelf, the same at every call.
    std::optional<ListedGoods> relatedAt(const GoodsCatalogue& catalogue, int64_t number) const {
        std::vector<int64_t> parts = listingParts(number, RelatedRadices);
        int64_t shelf = parts[0] > 0 && parts[0] <= static_cast<int64_t>(catalogue.size())
                            ? catalogue.shelfOfGoods(static_cast<size_t>(parts[0] - 1))
                            : 0;
        std::vector<size_t> others = catalogue.shelfGoods(shelf);
        std::erase(others, static_cast<size_t>(parts[0] - 1));
        if (parts[0] > static_cast<int64_t>(catalogue.size()) || parts[1] >= relatedCount() || others.empty()) {
            return std::nullopt;
        }
        return ListedGoods{others[static_cast<size_t>(parts[0] + parts[1]) % others.size()], {}};
    }

    std::optional<ListedGoods> bestSellerAt(const GoodsCatalogue&, int64_t position) const {
        if (position >= bestSellerCount() || bestSold.empty()) {
            return std::nullopt;
        }
        return ListedGoods{bestSold[static_cast<size_t>(position) % bestSold.size()], {}};
    }

    Reply related(const GoodsCatalogue& catalogue, const ReceivedRequest& received) const {
        std::string goodsId = received.pair("goods_id").value_or("");
        const nlohmann::json& none = settings["related_none"];
        nlohmann::json goods = nlohmann::json::array();
        if (none.is_array() && std::find(none.begin(), none.end(), goodsId) != none.end()) {
            return success(goods);
        }
        std::optional<size_t> item = catalogue.goodsItemOf(integerPair(received, "goods_id", 0));
        for (int64_t at = 0; at < relatedCount(); ++at) {
            std::array<int64_t, 2> parts = {item ? static_cast<int64_t>(*item) + 1 : 0, at};
            auto number = listingNumber(parts, RelatedRadices);
            if (auto listed = number ? catalogue.listed(GoodsListing::Related, *number) : std::nullopt) {
                goods.push_back(std::move(*listed));
            }
        }
        return success(goods);
    }

    Reply bestSellers(const GoodsCatalogue& catalogue, const ReceivedRequest& received) const {
        int64_t pageSize = std::clamp<int64_t>(settings.value("best_sellers_page", 20), 1, MostPerPage);
        PageSpan span = pageSpan(wholeNumberPair(received, "page", 1), pageSize, bestSellerCount());
        nlohmann::json goods = nlohmann::json::array();
        for (int64_t at = span.first; at < span.end; ++at) {
            if (auto listed = catalogue.listed(GoodsListing::BestSellers, at)) {
                goods.push_back(std::move(*listed));
            }
        }
        return success(goods);
    }
};

int64_t saleCountOf(const nlohmann::json& item) {
    auto count = item.find("sale_count");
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
    goods->bestSold = catalogue->shelfGoods(0);
    std::stable_sort(goods->bestSold.begin(), goods->bestSold.end(), [&](size_t left, size_t right) {
        return saleCountOf(catalogue->item(left)) > saleCountOf(catalogue->item(right));
    });
    catalogue->addListing(GoodsListing::Related,
                          [goods](const GoodsCatalogue& all, int64_t number) { return goods->relatedAt(all, number); });
    catalogue->addListing(GoodsListing::BestSellers, [goods](const GoodsCatalogue& all, int64_t number) {
        return goods->bestSellerAt(all, number);
    });
    server.addRoute("Goods/getRecommendGoods", [goods, catalogue](const ReceivedRequest& received) {
        return goods->related(*catalogue, received);
    });
    server.addRoute("Goods/getTaokeHotGoodsList", [goods, catalogue](const ReceivedRequest& received) {
        return goods->bestSellers(*catalogue, received);
    });
}

} // namespace devserver
