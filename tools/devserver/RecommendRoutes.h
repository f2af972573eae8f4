#pragma once
// The local API server's recommend feed of the home page: "Goods/getTjGoodsList" answers the day's
// recommended goods 40 to a page ("page" path pair, from 1): the catalogue's goods on sale at the
// moment asked, each once, as many as "home/recommend_goods.json" counts at most. The home header's
// "recommend_count" says how many there are.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace devserver {

class DevServer;
class Shop;
class ShopView;
struct Options;

class RecommendFeed {
public:
    explicit RecommendFeed(int64_t count) : m_count(count) {}
    // The recommended goods as a request sees the shop.
    std::vector<size_t> goods(const ShopView& view) const;

private:
    int64_t m_count;
};

// The feed of the fixtures (read while the routes are set up).
std::shared_ptr<const RecommendFeed> readRecommendFeed(const Options& options);

void addRecommendRoutes(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop);

} // namespace devserver
