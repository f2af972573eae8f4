// Round trips of signed API requests against the local server over loopback, and the cost of
// building and signing one request.

#include "AppConfig.h"
#include "MMHTTPRequest.h"

#include "DevServer.h"
#include "TestApp.h"

#include "kit/base/RunLoop.h"

#include <benchmark/benchmark.h>

namespace {

// Failures count as well as successes, so a refused or broken request still ends the wait in
// RoundTrip.
class CountingOwner : public MMHTTPRequestDelegate {
public:
    void requestDidFinishLoading(MMHTTPRequest&) override { ++answered; }
    void requestDidFailWithError(MMHTTPRequest&, const kit::HttpError&) override { ++answered; }
    int answered = 0;
};

// One request is in flight at a time, so the time per iteration is the latency of a single signed
// request.
void RoundTrip(benchmark::State& state) {
    testing_support::TestApp app;
    auto config = AppConfig::shared();
    devserver::Options options;
    // The server gets the prefix and suffix the client's config holds, so both sides work from the
    // same signing keys.
    options.keys = {config->apiSignPrefix(), config->apiSignSuffix()};
    devserver::DevServer server(options);
    // SkipWithError only marks the run as failed; the return is what leaves the function.
    if (!server.start()) {
        state.SkipWithError("server did not start");
        return;
    }
    config->setValue("api_base", server.baseUrl());
    server.setApiReply("Goods/getTagGoodsList_v1", devserver::envelope(0, "", R"([{"goods_id":"1"}])"));
    auto owner = std::make_shared<CountingOwner>();
    const std::string base = config->apiRoot() + "Goods/getTagGoodsList_v1/";
    for (auto _ : state) {
        // Read before the request starts: an answer counted during startRequest itself would
        // otherwise be missed, and the loop would wait out its limit.
        int before = owner->answered;
        MMHTTPRequest::getWithBaseURLString(base, "limit/40/page/1/tag_id/12", owner)->startRequest();
        app.context().loop().runUntil([&] { return owner->answered > before; }, 5);
    }
    state.SetItemsProcessed(state.iterations());
    app.context().end();
}
BENCHMARK(RoundTrip)->Unit(benchmark::kMicrosecond);

void SignOneRequest(benchmark::State& state) {
    testing_support::TestApp app;
    auto owner = std::make_shared<CountingOwner>();
    const std::string base = AppConfig::shared()->apiRoot() + "Goods/getSearchKeywordsGoodsList_v2/";
    for (auto _ : state) {
        // Built inside the loop so that its cost is measured, and never started, so no server is
        // needed.
        auto request = MMHTTPRequest::getWithBaseURLString(base, "keyword/连衣裙/limit/40/page/3/sort/k10/k9/x", owner);
        auto dict = request->dictForm();
        // Fixed values give each iteration the same input to sign.
        dict["timestamp"] = "1797037200";
        dict["user_sign"] = "c2lnbi1vZi11c2Vy";
        benchmark::DoNotOptimize(MMHTTPRequest::signFromDictForm(dict));
    }
}
BENCHMARK(SignOneRequest);

} // namespace

BENCHMARK_MAIN();
