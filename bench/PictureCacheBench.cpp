// The picture cache once it is full: a goods list scrolled through 2,000 pictures it has never
// shown, each downloaded from a server (in a process of its own), read at its cell's size and kept
// on disk, the cache already holding an earlier run's copies up to its limit. The CPU of the whole
// process, beside the same scroll over the same copies with a limit it never reaches: what keeping
// the copies within their limit adds to every new picture.
#include "PhotoFixture.h"
#include "PictureServerProcess.h"
#include "SideBySide.h"
#include "TempFolder.h"

#include "kit/base/Clock.h"
#include "kit/base/Digest.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/net/ImageLoader.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int ScrolledPictures = 2000;
// Goods cells a screen shows at once, asked for together as the list comes to rest.
constexpr int PicturesPerScreen = 8;
// A limit no scroll reaches.
constexpr int64_t UnreachedLimit = int64_t(1) << 50;

// Goods pictures as shops send them: JPEGs of about 100 KB, in a few shapes.
const std::vector<std::string>& goodsPictures() {
    static const std::vector<std::string> pictures = [] {
        std::vector<std::string> made;
        for (auto [width, height] : {std::pair{640, 640}, {720, 540}, {540, 720}, {680, 510}, {660, 660}}) {
            made.push_back(bench::photo(width, height));
        }
        return made;
    }();
    return pictures;
}

kit::DecodeBound goodsCellBound() {
    kit::DecodeBound bound;
    bound.boxWidth = bound.boxHeight = 300;
    bound.cover = true;
    return bound;
}

bench::PictureServerProcess& pictureServer() {
    static bench::PictureServerProcess server;
    return server;
}

// The copies an earlier run left: goods pictures up to `bytes` in all, last read a day before.
void fillWithEarlierCopies(const std::filesystem::path& folder, int64_t bytes, double now) {
    kit::makePrivateFolder(folder);
    const std::string& copy = goodsPictures().front();
    timespec times[2] = {{time_t(now) - 24 * 3600, 0}, {time_t(now) - 24 * 3600, 0}};
    for (int64_t weight = 0, n = 0; weight + int64_t(copy.size()) <= bytes; weight += int64_t(copy.size()), ++n) {
        auto path = folder / kit::md5Hex("http://earlier.invalid/goods/" + std::to_string(n));
        kit::writeFileAtomically(path, copy);
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
}

int64_t folderWeight(const std::filesystem::path& folder) {
    int64_t weight = 0;
    for (const auto& name : kit::listFolder(folder)) {
        std::error_code error;
        auto size = std::filesystem::file_size(folder / name, error);
        weight += error ? 0 : int64_t(size);
    }
    return weight;
}

// The list scrolled a screen at a time, each screen's pictures waited for before the next.
void scrollPastFullCache(benchmark::State& state, int64_t limit) {
    auto& server = pictureServer();
    if (!server.isRunning()) {
        state.SkipWithError("the picture server did not start");
        return;
    }
    int64_t kept = 0;
    int missing = 0;
    std::string failure;
    for (auto _ : state) {
        state.PauseTiming();
        auto temp = std::make_unique<testing_support::TempFolder>();
        auto clock = std::make_shared<kit::ManualClock>();
        auto folder = temp->path() / kit::ImageLoader::FolderName;
        fillWithEarlierCopies(folder, kit::ImageLoader::DefaultDiskLimit, clock->now());
        auto loop = std::make_unique<kit::RunLoop>(clock);
        auto client = std::make_shared<kit::HttpClient>(*loop);
        auto loader = std::make_unique<kit::ImageLoader>(*loop, client, folder);
        loader->setDiskLimit(limit);
        int done = 0, shown = 0;
        state.ResumeTiming();
        for (int first = 0; first < ScrolledPictures; first += PicturesPerScreen) {
            for (int n = first; n < first + PicturesPerScreen; ++n) {
                auto url = server.pictureUrl(n % int(goodsPictures().size()), n);
                loader->loadImage(url, goodsCellBound(), [&](auto image, auto error, auto) {
                    ++done;
                    shown += image ? 1 : 0;
                    if (error) {
                        failure = error->description;
                    }
                });
            }
            loop->runUntil([&] { return done == first + PicturesPerScreen && loader->pendingCount() == 0; }, 60);
            clock->advance(1);
        }
        state.PauseTiming();
        missing += ScrolledPictures - shown;
        loader.reset();
        kept = folderWeight(folder);
        client.reset();
        loop.reset();
        temp.reset();
        state.ResumeTiming();
    }
    if (missing > 0) {
        state.SkipWithError((std::to_string(missing) + " pictures did not show: " + failure).c_str());
    }
    state.counters["pictures"] = ScrolledPictures;
    state.counters["copy_KB"] = double(goodsPictures().front().size()) / 1024.0;
    state.counters["kept_MB"] = double(kept) / (1024.0 * 1024.0);
}

void BM_ScrollPastAFullCache(benchmark::State& state) {
    scrollPastFullCache(state, kit::ImageLoader::DefaultDiskLimit);
}
BENCHMARK(BM_ScrollPastAFullCache)
    ->Iterations(1)
    ->Repetitions(3)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

void BM_ScrollWithALimitNeverReached(benchmark::State& state) {
    scrollPastFullCache(state, UnreachedLimit);
}
BENCHMARK(BM_ScrollWithALimitNeverReached)
    ->Iterations(1)
    ->Repetitions(3)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == bench::ServeFlag) {
        return bench::servePictures(goodsPictures());
    }
    return bench::runSideBySide(argc, argv,
                                {{"BM_ScrollPastAFullCache/iterations:1/repeats:3/process_time",
                                  "BM_ScrollWithALimitNeverReached/iterations:1/repeats:3/process_time", 1.2}});
}
