// What the app's pictures cost, beside gdk-pixbuf doing the same reading:
// - a list of 30 camera photos (4000 x 3000) in 80-point cells: the time to read them at the
//   cells' size, the memory they keep (beside the list's pixels alone) and how many a scroll back
//   reads again;
// - twenty 26 MB pictures asked for at once from a server in a process of its own: the most memory
//   the app's process takes on the way (beside the twenty pictures' pixels at their shown size, and
//   gdk-pixbuf reading one of them at that size from its file), with downloads taken a few at a time;
// - hostile GIFs (a frame far larger than its 16 x 16 screen): each is read or refused well within
//   a second;
// - the app package's PNGs, read at their own size (straight, with no scaling) as at start-up;
// - a list of 40 goods whose pictures (camera-like JPEGs of varied sizes, some stored turned) are
//   read from their disk copies at a cell's size: the CPU the loader's threads spend, beside
//   gdk-pixbuf decoding each file at the same size.
#include "HeapUse.h"
#include "PhotoFixture.h"
#include "PictureServerProcess.h"
#include "SideBySide.h"
#include "TempFolder.h"
#include "TestPictures.h"

#include "kit/base/Clock.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/JpegOrientation.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int ListPhotos = 30;
constexpr int GoodsPictures = 40;
// What a square cell of `side` pixels asks of the picture that fills it.
kit::DecodeBound filledSquare(int side) {
    kit::DecodeBound bound;
    bound.boxWidth = bound.boxHeight = side;
    bound.cover = true;
    return bound;
}

// An 80-point cell at the screen's scale, filled by the photo.
kit::DecodeBound cellBound() {
    return filledSquare(160);
}

const std::string& cameraPhoto() {
    static const std::string bytes = bench::photo(4000, 3000);
    return bytes;
}

struct Loader {
    testing_support::TempFolder temp;
    kit::RunLoop loop{std::make_shared<kit::ManualClock>()};
    std::shared_ptr<kit::HttpClient> client = std::make_shared<kit::HttpClient>(loop);
    kit::ImageLoader loader{loop, client, temp.path() / kit::ImageLoader::FolderName};

    // Asks for every address at `bound` and waits for all; returns how many came from memory.
    int loadAll(const std::vector<std::string>& urls, const kit::DecodeBound& bound) {
        int fromMemory = 0, done = 0;
        for (const auto& url : urls) {
            loader.loadImage(url, bound, [&](auto, auto, kit::ImageCacheType from) {
                ++done;
                fromMemory += from == kit::ImageCacheType::Memory ? 1 : 0;
            });
        }
        loop.runUntil([&] { return done == int(urls.size()); }, 600);
        return fromMemory;
    }
};

// The list's photos lie on disk (fetched before); the list reads them at its cells' size.
void BM_ListOfCameraPhotos(benchmark::State& state) {
    double keptMegabytes = 0;
    int readAgain = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Loader list;
        std::vector<std::string> urls;
        for (int i = 0; i < ListPhotos; ++i) {
            urls.push_back("http://pictures.invalid/photo" + std::to_string(i) + ".jpg");
            kit::writeFileAtomically(list.loader.diskPath(urls.back()), cameraPhoto());
        }
        state.ResumeTiming();
        list.loadAll(urls, cellBound());
        state.PauseTiming();
        keptMegabytes = double(list.loader.memoryUsage()) / (1024.0 * 1024.0);
        readAgain = ListPhotos - list.loadAll(urls, cellBound());
        state.ResumeTiming();
    }
    auto [width, height] = cellBound().sizeFor(4000, 3000);
    state.counters["kept_MB"] = keptMegabytes;
    state.counters["pixels_alone_MB"] = double(ListPhotos) * width * height * 4 / (1024.0 * 1024.0);
    state.counters["read_again"] = readAgain;
}
BENCHMARK(BM_ListOfCameraPhotos)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// gdk-pixbuf reading the same photos at the same size, one after another on one thread.
void BM_ListOfCameraPhotosWithPixbuf(benchmark::State& state) {
    auto [width, height] = cellBound().sizeFor(4000, 3000);
    for (auto _ : state) {
        for (int i = 0; i < ListPhotos; ++i) {
            GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
            gdk_pixbuf_loader_set_size(loader, width, height);
            gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(cameraPhoto().data()), cameraPhoto().size(),
                                    nullptr);
            gdk_pixbuf_loader_close(loader, nullptr);
            benchmark::DoNotOptimize(gdk_pixbuf_loader_get_pixbuf(loader));
            g_object_unref(loader);
        }
    }
}
BENCHMARK(BM_ListOfCameraPhotosWithPixbuf)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The big pictures: a long shop picture of photo-like content, 26 MB.
std::string bigPicture() {
    return testing_support::photoPng(1500, 15000);
}

// What a two-column list of 160-point cells asks of each big picture.
kit::DecodeBound bigPictureBound() {
    return filledSquare(320);
}

// Twenty big pictures asked for at once from one server, which runs in a process of its own, so that
// the peak is the app's alone.
void BM_TwentyBigPicturesAtOnce(benchmark::State& state) {
    bench::PictureServerProcess server;
    if (!server.isRunning()) {
        state.SkipWithError("the picture server did not start");
        return;
    }
    double peak = 0;
    size_t mostDownloads = 0, mostOnTheWire = 0;
    for (auto _ : state) {
        Loader pictures;
        testing_support::PeakMemoryWatch watch;
        int done = 0, shown = 0;
        for (int i = 0; i < 20; ++i) {
            pictures.loader.loadImage(server.pictureUrl(i), bigPictureBound(), [&](auto image, auto, auto) {
                ++done;
                shown += image ? 1 : 0;
            });
        }
        pictures.loop.runUntil(
            [&] {
                mostDownloads = std::max(mostDownloads, pictures.loader.activeDownloads());
                mostOnTheWire = std::max(mostOnTheWire, pictures.client->runningCount());
                return done == 20;
            },
            600);
        peak = std::max(peak, watch.grownMegabytes());
        if (shown != 20) {
            state.SkipWithError("not every picture showed");
        }
    }
    auto [width, height] = bigPictureBound().sizeFor(1500, 15000);
    state.counters["picture_MB"] = double(server.pictureBytes()) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = peak;
    state.counters["pixels_alone_MB"] = 20.0 * width * height * 4 / (1024.0 * 1024.0);
    state.counters["most_downloads"] = double(mostDownloads);
    state.counters["most_on_the_wire"] = double(mostOnTheWire);
}
BENCHMARK(BM_TwentyBigPicturesAtOnce)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

// gdk-pixbuf reading one of the big pictures from its file at the same size: the peak of its read.
void BM_OneBigPictureWithPixbuf(benchmark::State& state) {
    testing_support::TempFolder temp;
    const auto file = temp.path() / "big.png";
    kit::writeFileAtomically(file, bigPicture());
    auto [width, height] = bigPictureBound().sizeFor(1500, 15000);
    double peak = 0;
    for (auto _ : state) {
        testing_support::PeakMemoryWatch watch;
        GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file_at_scale(file.c_str(), width, height, FALSE, nullptr);
        benchmark::DoNotOptimize(pixbuf);
        peak = std::max(peak, watch.grownMegabytes());
        if (pixbuf) {
            g_object_unref(pixbuf);
        }
    }
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_OneBigPictureWithPixbuf)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

void appendWord(std::string& out, int value) {
    out.push_back(char(value & 255));
    out.push_back(char((value >> 8) & 255));
}

// A GIF whose first frame is `pixels` of colour 0, written as LZW writes a run of one colour: codes
// for ever longer runs, a clear code when the table fills. Never holds the pixels themselves.
std::string hostileGif(int frameWidth, int frameHeight, bool interlaced) {
    std::string gif = "GIF89a";
    appendWord(gif, 16);
    appendWord(gif, 16);
    gif += std::string("\x80\x00\x00\x00\x00\x00\xff\xff\xff", 9); // two colours
    gif.push_back(',');
    for (int value : {0, 0, frameWidth, frameHeight}) {
        appendWord(gif, value);
    }
    gif.push_back(interlaced ? '\x40' : '\0');
    constexpr int MinimumSize = 2, Clear = 4;
    std::string data;
    uint32_t bits = 0;
    int bitCount = 0, size = MinimumSize + 1;
    auto emit = [&](int code) {
        bits |= uint32_t(code) << bitCount;
        for (bitCount += size; bitCount >= 8; bitCount -= 8, bits >>= 8) {
            data.push_back(char(bits & 255));
        }
    };
    int64_t left = int64_t(frameWidth) * frameHeight;
    emit(Clear);
    int next = Clear + 2, run = 1;
    while (left > 0) {
        int take = int(std::min<int64_t>(run, left));
        emit(take == 1 ? 0 : Clear + take); // the table's entry for a run of `take`
        left -= take;
        if (take < run) {
            break;
        }
        ++run;
        if (++next > (1 << size) && size < 12) {
            ++size;
        }
        if (next == 4096) {
            emit(Clear);
            size = MinimumSize + 1, next = Clear + 2, run = 1;
        }
    }
    emit(Clear + 1);
    if (bitCount > 0) {
        data.push_back(char(bits & 255));
    }
    return gif + testing_support::gifFrameDataAndTrailer(MinimumSize, data);
}

void BM_HostileGif(benchmark::State& state) {
    int width = int(state.range(0)), height = int(state.range(1));
    bool interlaced = state.range(2) != 0;
    const std::string gif = hostileGif(width, height, interlaced);
    bool read = false;
    for (auto _ : state) {
        read = kit::ImageLoader::decode(gif).has_value();
    }
    state.counters["file_KB"] = double(gif.size()) / 1024.0;
    state.counters["read"] = read ? 1 : 0;
}
BENCHMARK(BM_HostileGif)
    ->Args({65535, 65535, 0})
    ->Args({65535, 1525, 0})
    ->Args({65535, 1525, 1})
    ->Args({10000, 10000, 1})
    ->Unit(benchmark::kMillisecond);

std::vector<std::string> bundledPngs() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(ZORVA_BUNDLE)) {
        if (entry.path().extension() == ".png") {
            files.push_back(kit::readFile(entry.path()).value_or(""));
        }
    }
    return files;
}

void BM_ReadBundledPngs(benchmark::State& state) {
    static const auto files = bundledPngs();
    for (auto _ : state) {
        for (const auto& bytes : files) {
            benchmark::DoNotOptimize(kit::ImageLoader::decode(bytes));
        }
    }
    state.counters["files"] = double(files.size());
}
BENCHMARK(BM_ReadBundledPngs)->Unit(benchmark::kMillisecond);

void BM_ReadBundledPngsWithPixbuf(benchmark::State& state) {
    static const auto files = bundledPngs();
    for (auto _ : state) {
        for (const auto& bytes : files) {
            GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
            gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
            gdk_pixbuf_loader_close(loader, nullptr);
            benchmark::DoNotOptimize(gdk_pixbuf_loader_get_pixbuf(loader));
            g_object_unref(loader);
        }
    }
}
BENCHMARK(BM_ReadBundledPngsWithPixbuf)->Unit(benchmark::kMillisecond);

// The goods list's pictures: JPEGs as shops and phones send them, of varied sizes and shapes, a few
// stored turned as cameras store them.
const std::vector<std::string>& goodsPictures() {
    static const std::vector<std::string> pictures = [] {
        struct Shape {
            int width, height, orientation;
        };
        const Shape shapes[] = {{800, 800, 1},   {640, 480, 1},   {1200, 1600, 6}, {750, 1000, 1},  {400, 400, 1},
                                {1600, 1200, 1}, {1080, 1440, 8}, {480, 640, 1},   {1000, 1000, 3}, {500, 400, 6}};
        std::vector<std::string> made;
        for (int i = 0; i < GoodsPictures; ++i) {
            const Shape& shape = shapes[i % std::size(shapes)];
            // A little larger each round, so that no two files are alike.
            int grown = i / int(std::size(shapes)) * 8;
            std::string jpeg = bench::photo(shape.width + grown, shape.height + grown);
            made.push_back(shape.orientation == 1 ? jpeg : testing_support::withOrientation(jpeg, shape.orientation));
        }
        return made;
    }();
    return pictures;
}

// A goods cell's picture: 150 points square at the screen's scale, filled.
kit::DecodeBound goodsCellBound() {
    return filledSquare(300);
}

// The list's pictures lie on disk (fetched before) and nothing is in memory; the list reads each at
// its cell's size. The CPU of the whole process, the loader's threads with the loop.
void BM_GoodsListFromDiskCopies(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<Loader>();
        std::vector<std::string> urls;
        for (int i = 0; i < GoodsPictures; ++i) {
            urls.push_back("http://pictures.invalid/goods" + std::to_string(i) + ".jpg");
            kit::writeFileAtomically(list->loader.diskPath(urls.back()), goodsPictures()[size_t(i)]);
        }
        state.ResumeTiming();
        if (list->loadAll(urls, goodsCellBound()) != 0 || list->loader.memoryUsage() == 0) {
            state.SkipWithError("the pictures did not come from disk");
        }
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    state.counters["pictures"] = GoodsPictures;
}
BENCHMARK(BM_GoodsListFromDiskCopies)->Iterations(20)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// gdk-pixbuf decoding the same files at the same size, turned as shown, one after another.
void BM_GoodsListWithPixbuf(benchmark::State& state) {
    testing_support::TempFolder temp;
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < GoodsPictures; ++i) {
        files.push_back(temp.path() / ("goods" + std::to_string(i) + ".jpg"));
        kit::writeFileAtomically(files.back(), goodsPictures()[size_t(i)]);
    }
    // The size each is decoded at before it is turned: a turned one is decoded across.
    std::vector<std::pair<int, int>> sizes;
    for (const auto& bytes : goodsPictures()) {
        auto image = kit::ImageLoader::decode(bytes, goodsCellBound());
        bool across = kit::swapsSides(kit::jpegOrientation(bytes));
        int width = image ? image->width : 1, height = image ? image->height : 1;
        sizes.emplace_back(across ? height : width, across ? width : height);
    }
    for (auto _ : state) {
        for (size_t i = 0; i < files.size(); ++i) {
            GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
            gdk_pixbuf_loader_set_size(loader, sizes[i].first, sizes[i].second);
            auto bytes = kit::readFile(files[i]).value_or("");
            gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
            gdk_pixbuf_loader_close(loader, nullptr);
            GdkPixbuf* turned = gdk_pixbuf_apply_embedded_orientation(gdk_pixbuf_loader_get_pixbuf(loader));
            benchmark::DoNotOptimize(turned);
            g_object_unref(turned);
            g_object_unref(loader);
        }
    }
}
BENCHMARK(BM_GoodsListWithPixbuf)->Iterations(20)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == bench::ServeFlag) {
        return bench::servePicture(bigPicture());
    }
    return bench::runSideBySide(argc, argv,
                                {{"BM_ListOfCameraPhotos/iterations:3/real_time",
                                  "BM_ListOfCameraPhotosWithPixbuf/iterations:3/real_time", 1.5},
                                 {"BM_ReadBundledPngs", "BM_ReadBundledPngsWithPixbuf", 1.5},
                                 {"BM_GoodsListFromDiskCopies/iterations:20/process_time",
                                  "BM_GoodsListWithPixbuf/iterations:20/process_time", 1.5}});
}
