// Cost of one page of the local server's watch list, as the app asks it (40 entries), for a user who
// watches every goods of the catalogue, beside the same page for a user who watches only a page's
// worth: the reference is the page's own entries, so a page that made every watched entry before
// cutting its 40 shows as the ratio.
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

devserver::Pairs headers() {
    return {{"usersign", Sign}, {"timestamp", std::to_string(devserver::FixtureMoment)}};
}

// A server whose user watches the first `count` goods of the catalogue (by the home feed of every
// goods on sale and coming).
std::unique_ptr<devserver::DevServer> serverWatching(int64_t count) {
    devserver::Options options;
    options.fixtures = DEVSERVER_FIXTURES;
    options.verifySignatures = false;
    options.requestsKept = 0;
    auto server = std::make_unique<devserver::DevServer>(options);
    int64_t watched = 0;
    for (int64_t id = 5101; watched < count && id < 5101 + 1000; ++id) {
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

} // namespace

int main(int argc, char** argv) {
    return bench::runSideBySide(argc, argv, {{"BM_WatchListPage/410", "BM_WatchListPageOfAPagesWorth/33", 2}});
}
