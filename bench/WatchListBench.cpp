// Cost of one page of the local server's lists, as the app asks them (40 entries), for a user who
// watches many goods beside one who watches few or none:
// - the watch list for a user who watches every goods of the catalogue, beside the same page for a
//   user who watches only a page's worth: the reference is the page's own entries, so a page that
//   made every watched entry before cutting its 40 shows as the ratio;
// - a page of the goods lists the app pages through (a home channel, the filtered feed, a tab page)
//   for a user who watches 2,000 goods (every goods of the catalogue, and goods no list shows),
//   beside the same page for a user who watches none: a page that reads or parses every watch of its
//   user shows as the ratio;
// - a later page of the recommend feed, placed right after the goods its user was served on the six
//   pages before it, beside its first page (nothing served before it): what placing a page after
//   those served costs shows as the ratio.
#include "DevServer.h"
#include "FixtureTimes.h"
#include "SideBySide.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr const char* Sign = "bench-user-sign";
constexpr int64_t ManyWatches = 2000;

devserver::Pairs headers() {
    return {{"usersign", Sign}, {"timestamp", std::to_string(devserver::FixtureMoment)}};
}

// A server whose user watches `count` goods by id from 5101 on: the catalogue's goods first (those on
// sale and coming), then ids of goods no list shows, each one watch as any other.
std::unique_ptr<devserver::DevServer> serverWatching(int64_t count) {
    devserver::Options options;
    options.fixtures = DEVSERVER_FIXTURES;
    options.verifySignatures = false;
    options.requestsKept = 0;
    auto server = std::make_unique<devserver::DevServer>(options);
    int64_t watched = 0;
    for (int64_t id = 5101; watched < count && id < 5101 + 2 * count; ++id) {
        auto reply =
            server->answer("POST", "/index.php/Mobile/Goods/addCollection/goods_id/" + std::to_string(id), headers());
        if (nlohmann::json::parse(reply.body, nullptr, false).value("errno", -1) == 0) {
            ++watched;
        }
    }
    return server;
}

void pageOfWatchList(benchmark::State& state) {
    auto server = serverWatching(state.range(0));
    for (auto _ : state) {
        auto reply =
            server->answer("GET", "/index.php/Mobile/Goods/getUserAttentionGoods/type/0/page/1/limit/40", headers());
        benchmark::DoNotOptimize(reply.body.data());
    }
}

void BM_WatchListPage(benchmark::State& state) {
    pageOfWatchList(state);
}
BENCHMARK(BM_WatchListPage)->Arg(410);

void BM_WatchListPageOfAPagesWorth(benchmark::State& state) {
    pageOfWatchList(state);
}
BENCHMARK(BM_WatchListPageOfAPagesWorth)->Arg(33);

// The goods lists the app pages through: a home channel, the filtered feed and a tab page.
const char* const GoodsLists[] = {
    "/index.php/Mobile/Goods/getTagGoodsList_v1/tag_id/15/status/1/sort_type/1/sort_rule/1/page/1/limit/40",
    "/index.php/Mobile/Goods/getTagGoodsList_v1/tag_id/0/is_yugao/0/status/1/is_recommend/1/page/1/limit/40",
    "/index.php/Mobile/Goods/getTagGoodsList_v1/tag_id/3411/status/1/is_recommend/1/page/1/limit/40",
};

void pageOfGoodsList(benchmark::State& state) {
    auto server = serverWatching(state.range(0));
    const char* list = GoodsLists[state.range(1)];
    for (auto _ : state) {
        auto reply = server->answer("POST", list, headers());
        benchmark::DoNotOptimize(reply.body.data());
    }
}

void BM_GoodsListPageAtManyWatches(benchmark::State& state) {
    pageOfGoodsList(state);
}
BENCHMARK(BM_GoodsListPageAtManyWatches)->Args({ManyWatches, 0})->Args({ManyWatches, 1})->Args({ManyWatches, 2});

void BM_GoodsListPageAtNoWatch(benchmark::State& state) {
    pageOfGoodsList(state);
}
BENCHMARK(BM_GoodsListPageAtNoWatch)->Args({0, 0})->Args({0, 1})->Args({0, 2});

// The recommend feed's page `page` again and again, its pages before it served first.
void pageOfRecommendFeed(benchmark::State& state, int64_t page) {
    auto server = serverWatching(0);
    const std::string feed = "/index.php/Mobile/Goods/getTjGoodsList/page/";
    for (int64_t before = 1; before < page; ++before) {
        server->answer("GET", feed + std::to_string(before), headers());
    }
    for (auto _ : state) {
        auto reply = server->answer("GET", feed + std::to_string(page), headers());
        benchmark::DoNotOptimize(reply.body.data());
    }
}

void BM_RecommendPageAfterThoseServed(benchmark::State& state) {
    pageOfRecommendFeed(state, 7);
}
BENCHMARK(BM_RecommendPageAfterThoseServed);

void BM_RecommendFirstPage(benchmark::State& state) {
    pageOfRecommendFeed(state, 1);
}
BENCHMARK(BM_RecommendFirstPage);

} // namespace

int main(int argc, char** argv) {
    return bench::runSideBySide(argc, argv,
                                {{"BM_WatchListPage/410", "BM_WatchListPageOfAPagesWorth/33", 2},
                                 {"BM_GoodsListPageAtManyWatches/2000/0", "BM_GoodsListPageAtNoWatch/0/0", 1.3},
                                 {"BM_GoodsListPageAtManyWatches/2000/1", "BM_GoodsListPageAtNoWatch/0/1", 1.3},
                                 {"BM_GoodsListPageAtManyWatches/2000/2", "BM_GoodsListPageAtNoWatch/0/2", 1.3},
                                 {"BM_RecommendPageAfterThoseServed", "BM_RecommendFirstPage", 1.3}});
}
