// How long the loop spends fitting a downloaded photo to an outside client's limit: a phone
// photo of 3000 × 2000 pixels made into a Weibo picture (100,000 bytes) and a WeChat thumbnail
// (32,000 bytes). The download itself never holds up the loop; this work does.
#include "PhotoFixture.h"
#include "SharePicture.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

void fitPhoto(benchmark::State& state, size_t limit) {
    static const std::string data = bench::photo(3000, 2000);
    for (auto _ : state) {
        std::string fitted =
            SharePicture::fitWithin(data, limit, SharePicture::proportionalQuality(limit, data.size()));
        benchmark::DoNotOptimize(fitted);
    }
    state.counters["photo_bytes"] = double(data.size());
}

void BM_FitPhotoForWeibo(benchmark::State& state) {
    fitPhoto(state, SharePicture::MaxWeiboPictureBytes);
}
BENCHMARK(BM_FitPhotoForWeibo)->Unit(benchmark::kMillisecond);

void BM_FitPhotoAsThumbnail(benchmark::State& state) {
    fitPhoto(state, SharePicture::MaxThumbnailBytes);
}
BENCHMARK(BM_FitPhotoAsThumbnail)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
