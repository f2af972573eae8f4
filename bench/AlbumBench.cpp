// What opening the album picker costs with 20 and with 200 camera photos of 4000 x 3000 pixels:
// the time until every cell on screen shows its thumbnail, the most memory the process took on
// the way (resident high-water mark) and what the open screen keeps on the heap. Only the cells
// on screen are read, at thumbnail size, so 200 photos should cost about what 20 do. The summary
// sets the two side by side.
//
// Then a flick through 60 screens of an album of 100,000 photos, a frame a screen at 60 frames a
// second: the time from the last frame until the screen shown has its thumbnails, and how many
// frames the flick itself lasted (60). The photos scrolled past are given up as their cells go, so
// this should cost about what opening the picker on a screenful of photos (200) does, not the
// reading of every photo passed.
#include "HeapUse.h"
#include "PhotoFixture.h"
#include "SideBySide.h"
#include "TempFolder.h"
#include "TestApp.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/net/ImageLoader.h"
#include "kit/services/MultiImagePickerController.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// One album folder per count; the photos are links to a few files (a file takes a limited number of
// links), so the disk holds each once.
std::filesystem::path album(int count) {
    constexpr int LinksAFile = 50000;
    static testing_support::TempFolder folder;
    static const std::string bytes = bench::photo(4000, 3000);
    auto path = folder.path() / std::to_string(count);
    if (!std::filesystem::exists(path)) {
        std::filesystem::create_directories(path);
        std::filesystem::path original;
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%06d.jpg", i);
            if (i % LinksAFile == 0) {
                original = path / name;
                kit::writeFileAtomically(original, bytes);
                continue;
            }
            std::filesystem::create_hard_link(original, path / name);
        }
    }
    return path;
}

// Opens the picker on `folder` in a fresh app and waits until every cell on screen shows its
// thumbnail. `measure` runs around the opening (the benchmark's timer and watches).
template <typename Measure> void openAlbumPicker(const std::filesystem::path& folder, Measure&& measure) {
    testing_support::TestApp app;
    kit::PhotoLibrary::shared()->setFolder(folder);
    auto window = std::make_shared<kit::ui::Window>(kit::ui::Rect{0, 0, 320, 568});
    window->makeKeyAndVisible();
    measure([&] {
        auto picker = std::make_shared<kit::ui::MultiImagePickerController>();
        window->setRootViewController(picker);
        window->layoutIfNeeded();
        app.context().loop().runUntil([] { return kit::ImageLoader::shared()->pendingCount() == 0; }, 120);
        window->render(2);
    });
}

void BM_OpenAlbumPicker(benchmark::State& state) {
    auto folder = album(int(state.range(0)));
    // Fonts, the decoders and the renderer are set up by the first picker a process opens; an
    // unmeasured one first keeps that out of whichever count runs first.
    static bool warm = false;
    if (!warm) {
        openAlbumPicker(folder, [](auto open) { open(); });
        warm = true;
    }
    double peak = 0, kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        openAlbumPicker(folder, [&](auto open) {
            testing_support::PeakMemoryWatch peakWatch;
            testing_support::HeapWatch heapWatch;
            state.ResumeTiming();
            open();
            state.PauseTiming();
            peak = std::max(peak, peakWatch.grownMegabytes());
            kept = std::max(kept, heapWatch.grownMegabytes());
        });
        state.ResumeTiming();
    }
    state.counters["photos"] = double(state.range(0));
    state.counters["peak_MB"] = peak;
    state.counters["kept_MB"] = kept;
}
BENCHMARK(BM_OpenAlbumPicker)->Arg(20)->Arg(200)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

std::shared_ptr<kit::ui::CollectionView> collectionIn(const std::shared_ptr<kit::ui::View>& view) {
    if (auto grid = std::dynamic_pointer_cast<kit::ui::CollectionView>(view); grid || !view) {
        return grid;
    }
    for (const auto& subview : view->subviews()) {
        if (auto found = collectionIn(subview)) {
            return found;
        }
    }
    return nullptr;
}

// Opens the picker on `folder` in a fresh app, flicks through `screens` screens a frame each, and
// runs `measure` around the wait until the screen shown has its thumbnails. The flick's own length,
// in frames: as many as the screens when each frame lasts its sixtieth of a second.
template <typename Measure>
double flickThroughAlbum(const std::filesystem::path& folder, int screens, Measure&& measure) {
    constexpr double FrameSeconds = 1.0 / 60;
    testing_support::TestApp app;
    auto& loop = app.context().loop();
    kit::PhotoLibrary::shared()->setFolder(folder);
    auto window = std::make_shared<kit::ui::Window>(kit::ui::Rect{0, 0, 320, 568});
    window->makeKeyAndVisible();
    auto picker = std::make_shared<kit::ui::MultiImagePickerController>();
    window->setRootViewController(picker);
    window->layoutIfNeeded();
    auto shown = [] {
        return kit::ImageLoader::shared()->pendingCount() == 0;
    };
    loop.runUntil(shown, 120);
    auto grid = collectionIn(picker->view());
    double screen = grid->bounds().height();
    auto flickStart = std::chrono::steady_clock::now();
    auto flicking = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - flickStart).count();
    };
    // Each frame ends a sixtieth of a second after the one before, however long its layout took.
    for (int frame = 1; frame <= screens; ++frame) {
        grid->setContentOffset({0, frame * screen});
        window->layoutIfNeeded();
        loop.runUntil([] { return false; }, frame * FrameSeconds - flicking());
    }
    double flickFrames = flicking() / FrameSeconds;
    measure([&] {
        loop.runUntil(shown, 600);
        window->render(2);
    });
    return flickFrames;
}

void BM_ThumbnailsAfterAFlick(benchmark::State& state) {
    auto folder = album(int(state.range(0)));
    double flickFrames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        flickFrames = std::max(flickFrames, flickThroughAlbum(folder, 60, [&](auto wait) {
                                   state.ResumeTiming();
                                   wait();
                                   state.PauseTiming();
                               }));
        state.ResumeTiming();
    }
    state.counters["photos"] = double(state.range(0));
    state.counters["flick_frames"] = flickFrames;
}
BENCHMARK(BM_ThumbnailsAfterAFlick)->Arg(100000)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Opening an album of 200 should take about what 20 take, and the screen shown after a flick
    // through an album of 100,000 about what a screen of them takes when the picker opens.
    return bench::runSideBySide(
        argc, argv,
        {{"BM_OpenAlbumPicker/200/iterations:3/real_time", "BM_OpenAlbumPicker/20/iterations:3/real_time", 1.5},
         {"BM_ThumbnailsAfterAFlick/100000/iterations:3/real_time", "BM_OpenAlbumPicker/200/iterations:3/real_time",
          1.5}});
}
