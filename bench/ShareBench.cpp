// How long the loop spends fitting a downloaded photo to an outside client's limit: a phone
// photo of 3000 × 2000 pixels made into a Weibo picture (100,000 bytes) and a WeChat thumbnail
// (32,000 bytes). The download itself never holds up the loop; this work does.
#include "SharePicture.h"

#include "kit/ui/Image.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

// A photo-like picture: smooth colour fields with fine noise, as JPEG at 0.9.
std::string photo(int width, int height) {
    std::string pixels(size_t(width) * height * 4, '\0');
    uint32_t seed = 99;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            size_t at = (size_t(y) * width + x) * 4;
            pixels[at] = char((x * 255 / width + (seed >> 29)) & 0xff);
            pixels[at + 1] = char((y * 255 / height + (seed >> 28)) & 0xff);
            pixels[at + 2] = char(((x + y) * 127 / (width + height)) & 0xff);
            pixels[at + 3] = char(0xff);
        }
    }
    auto image = kit::ui::Image::fromARGB32(width, height, width * 4,
                                            {reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size()});
    return image->jpegData(0.9).value_or("");
}

void fitPhoto(benchmark::State& state, size_t limit) {
    static const std::string data = photo(3000, 2000);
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
