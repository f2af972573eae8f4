/*
 * Answers two goods lists from the shop's catalogue, which is loaded at registration, before a
 * handler can read it. Both handlers share one settings object, filled from the fixture at
 * registration and only read afterwards, and each request gets its own ShopView. A handler first
 * picks catalogue positions, filtered, ordered and cut to a length, and then has the view turn
 * them into a page reply.
 */
#include "HeaderRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "FixtureFiles.h"
#include "ShopView.h"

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

// Reads a count written as a text or as an integer: "12" and 12 both give 12. A missing member, a
// fraction or a text without leading digits gives 0, which bestSold leaves out.
int64_t countOf(const nlohmann::json& item, const char* key) {
    auto count = item.find(key);
    if (count != item.end() && count->is_string()) {
        return std::atoll(count->get_ref<const std::string&>().c_str());
    }
    return count != item.end() && count->is_number_integer() ? count->get<int64_t>() : 0;
}

struct HeaderGoods {
    nlohmann::json settings;

    // The lower bound matters because related() casts the result to size_t, where -1 would become
    // a huge length. A fixture value of 250 gives 100, a missing one 6.
    int64_t relatedCount() const { return std::clamp<int64_t>(settings.value("related_count", 6), 0, MostRelated); }

    // The goods related to a goods item: others of its shelf on sale (of every shelf for an id no
    // route lists), those after it in the catalogue first, the same at every call.
    std::vector<size_t> related(const ShopView& view, std::optional<size_t> item) const {
        int64_t shelf = item ? view.catalogue().shelfOfGoods(*item) : 0;
        std::vector<size_t> others = view.catalogue().goodsOn({&shelf, 1}, view.inState(SaleState::OnSale));
        // The search needs the positions in ascending order. With others {2, 5, 9} and item 5 it
        // stops at 9, the rotation gives {9, 2, 5}, and erasing 5 leaves {9, 2}.
        auto after = std::upper_bound(others.begin(), others.end(), item.value_or(0));
        std::rotate(others.begin(), after, others.end());
        if (item) {
            std::erase(others, *item);
        }
        // Cut only after the item itself is erased, so that it never takes up one of the places.
        others.resize(std::min(others.size(), static_cast<size_t>(relatedCount())));
        return others;
    }

    Reply relatedReply(const Shop& shop, const ReceivedRequest& received) const {
        std::string goodsId = received.pair("goods_id").value_or("");
        const nlohmann::json& none = settings["related_none"];
        nlohmann::json goods = nlohmann::json::array();
        // The ids are compared as texts, so an entry written as the number 12 does not match a
        // request for "12".
        if (none.is_array() && std::find(none.begin(), none.end(), goodsId) != none.end()) {
            return success(goods);
        }
        ShopView view(shop, received);
        std::vector<ListedGoods> listed;
        for (size_t other : related(view, view.catalogue().goodsItemOf(integerPair(received, "goods_id", 0)))) {
            listed.emplace_back(other);
        }
        return view.pageReply(std::move(listed));
    }

    // The goods on sale that sold in the last 24 hours, the best sold first.
    static std::vector<size_t> bestSold(const ShopView& view) {
        const GoodsCatalogue& catalogue = view.catalogue();
        std::vector<size_t> sold;
        for (size_t item : catalogue.goodsWhere(view.inState(SaleState::OnSale))) {
            if (countOf(catalogue.item(item), HotCountKey) > 0) {
                sold.push_back(item);
            }
        }
        // A stable sort, so goods with equal counts stay in the order goodsWhere gave them and
        // pages agree from one request to the next.
        std::stable_sort(sold.begin(), sold.end(), [&](size_t left, size_t right) {
            return countOf(catalogue.item(left), HotCountKey) > countOf(catalogue.item(right), HotCountKey);
        });
        return sold;
    }

    Reply bestSellers(const Shop& shop, const ReceivedRequest& received) const {
        ShopView view(shop, received);
        int64_t pageSize = std::clamp<int64_t>(settings.value("best_sellers_page", 20), 1, MostPerPage);
        // The list is cut to its full length before it is paged: with the defaults of 50 goods and
        // 20 a page, at most 10 are left for the third page.
        std::vector<size_t> listed = GoodsCatalogue::firstOf(bestSold(view), settings.value("best_sellers", 50));
        return view.pageReply(ShopView::listedIn(listed, view.pageOfLength(listed, pageSize)));
    }
};

} // namespace

void addHeaderRoutes(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop) {
    shop->catalogue().load(options.fixtures);
    auto goods = std::make_shared<HeaderGoods>();
    goods->settings = readJsonFile(options.fixtures / "home" / "header_goods.json", nlohmann::json::object());
    // The handlers call value() on the settings, which throws on anything but a JSON object, so
    // the kind is required before a route is added.
    requireKind(goods->settings, nlohmann::json::object(), "the file");
    server.addRoute("Goods/getRecommendGoods",
                    [goods, shop](const ReceivedRequest& received) { return goods->relatedReply(*shop, received); });
    server.addRoute("Goods/getTaokeHotGoodsList",
                    [goods, shop](const ReceivedRequest& received) { return goods->bestSellers(*shop, received); });
}

} // namespace devserver
