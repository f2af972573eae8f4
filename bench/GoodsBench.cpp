// Goods cells in the three list styles. Filling and laying out one reused cell, as a list does for
// every row that comes in, beside its floor (measuring the title alone, which every fill must do);
// and a 1,000-goods list moved by one screen per frame, beside the floor of the same list with
// empty cells. The scroll reports the peak number of cells alive and the most on screen at once.
// The app's network watch runs, as it does from the app's launch. A big-picture cell (style 3) is
// set beside a small one (style 1): what picture to show is the only question it asks more.
// And a list of 40 goods whose photos come from a server (in a process of its own), scrolled to its
// end and back a few rows at a time, each rest waited out until its pictures are in: how often each
// picture was downloaded, read again from its disk copy and decoded larger than its cell, and the
// CPU the loader's threads spent reading them, beside gdk-pixbuf decoding each photo once at the
// size its cell shows it.
#include "FileOpens.h"
#include "PhotoFixture.h"
#include "PictureServerProcess.h"
#include "SideBySide.h"
#include "TestApp.h"

#include "goods/GoodsCell.h"
#include "goods/ListStyleSet.h"
#include "net/state/MMNetworkNotifcator.h"

#include "store/GoodsModel.h"
#include "widgets/Utils.h"

#include "kit/base/Settings.h"
#include "kit/net/HttpClient.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Window.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <utility>
#include <vector>

using namespace kit::ui;

namespace {

constexpr double ListHeight = 504;

std::vector<std::shared_ptr<GoodsModel>> makeGoods(int count, double now) {
    std::vector<std::shared_ptr<GoodsModel>> goods;
    for (int i = 0; i < count; ++i) {
        auto item = std::make_shared<GoodsModel>();
        item->feed_id = 900000 + i;
        item->title = "2026冬季新款加厚羽绒服女中长款韩版宽松 " + std::to_string(i);
        item->price = 100 + i % 900;
        item->saleCount = i * 7;
        item->publish_time = static_cast<int64_t>(now) - 3600 * (i % 50);
        // Some ended, most running, some ending within three days.
        item->goods_endtime = static_cast<int64_t>(now) + 3600 * ((i % 9) * 12 - 12);
        item->goods_image_width = 300 + (i % 4) * 100;
        item->goods_image_height = 300 + (i % 3) * 100;
        goods.push_back(item);
    }
    return goods;
}

double rowHeight(const GoodsModel& goods, int64_t style, double width) {
    switch (style) {
    case ListStyleSet::Small:
        return 130;
    case ListStyleSet::Middle:
        return width + 110;
    default:
        return GoodsCell::bigPictureFrame(goods, width).height() + 100;
    }
}

template <class Cell> class GoodsList : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    GoodsList(std::vector<std::shared_ptr<GoodsModel>> goods, int64_t style) : goods(std::move(goods)), style(style) {}
    int numberOfItems(CollectionView&, int) override { return int(goods.size()); }
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& view, const IndexPath& path) override {
        auto cell = std::static_pointer_cast<Cell>(view.dequeueReusableCell("goods", path));
        if constexpr (std::is_base_of_v<GoodsCell, Cell>) {
            cell->setGoods(goods[path.item()], style);
            cell->resetWithMode(style, false);
        }
        return cell;
    }
    Size sizeForItem(CollectionView& view, const IndexPath& path) override {
        double width = ListStyleSet::itemWidthWithCellStyle(style, view.bounds().width());
        return {width, rowHeight(*goods[path.item()], style, width)};
    }
    std::vector<std::shared_ptr<GoodsModel>> goods;
    int64_t style;
};

// Started as the app starts it, its first report in.
void watchNetwork(testing_support::TestApp& app) {
    MMNetworkNotifcator::sharedNotifcator()->startMonitoringNetwork();
    app.advance(0);
}

void BM_FillAndLayOutReusedCell(benchmark::State& state) {
    testing_support::TestApp app;
    watchNetwork(app);
    int64_t style = state.range(0);
    auto goods = makeGoods(2, app.clock().now());
    double width = ListStyleSet::itemWidthWithCellStyle(style, 320);
    auto cell = std::make_shared<GoodsCell>();
    cell->setFrame({0, 0, width, rowHeight(*goods[0], style, width)});
    size_t i = 0;
    for (auto _ : state) {
        cell->prepareForReuse();
        cell->setGoods(goods[i++ % 2], style);
        cell->resetWithMode(style, false);
    }
}
BENCHMARK(BM_FillAndLayOutReusedCell)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// Floor of a fill: the title's text measured in the title font within the text column.
void BM_FloorMeasureTitle(benchmark::State& state) {
    testing_support::TestApp app;
    auto goods = makeGoods(2, app.clock().now());
    Font font = Font::system(15);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Utils::sizeWithString("    " + goods[i++ % 2]->title, {178, 60}, font));
    }
}
BENCHMARK(BM_FloorMeasureTitle)->Unit(benchmark::kMicrosecond);

template <class Cell> void scrollOneScreenPerFrame(benchmark::State& state) {
    testing_support::TestApp app;
    watchNetwork(app);
    int64_t style = state.range(0);
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    window->makeKeyAndVisible();
    auto source = std::make_shared<GoodsList<Cell>>(makeGoods(1000, app.clock().now()), style);
    auto list = ListStyleSet::collectionViewWithCellStyle(style, source, {0, 64, 320, ListHeight});
    list->template registerCellClass<Cell>("goods");
    window->addSubview(list);
    window->layoutIfNeeded();
    double max = list->maximumContentOffset().y;
    double y = 0;
    std::size_t peak = 0;
    std::size_t shown = 0;
    for (auto _ : state) {
        y = y + ListHeight > max ? 0 : y + ListHeight;
        list->setContentOffset({0, y});
        list->layoutIfNeeded();
        peak = std::max(peak, list->liveCellCount());
        shown = std::max(shown, list->visibleCells().size());
    }
    state.counters["peak_live_cells"] = double(peak);
    state.counters["max_on_screen"] = double(shown);
}

void BM_ScrollGoodsListOneScreenPerFrame(benchmark::State& state) {
    scrollOneScreenPerFrame<GoodsCell>(state);
}
BENCHMARK(BM_ScrollGoodsListOneScreenPerFrame)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// Floor of the scroll: the same list with empty cells (layout, reuse and placing only).
void BM_FloorScrollEmptyCells(benchmark::State& state) {
    scrollOneScreenPerFrame<CollectionViewCell>(state);
}
BENCHMARK(BM_FloorScrollEmptyCells)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

constexpr int RemoteGoods = 40;
// Shop photos as JPEGs: wide, tall, square, long and small (narrower than a cell, which shows it at
// its own size), so that the big style's rows differ in size and a reused cell comes to rows both
// larger and smaller than the one it left.
constexpr std::pair<int, int> RemotePhotoSizes[] = {{1200, 900}, {900, 1200}, {1000, 1000}, {1200, 600}, {300, 200}};
constexpr int RemotePhotoKinds = int(std::size(RemotePhotoSizes));
// The list moves less than a screen at a time, so that every row rests on screen.
constexpr double RemoteScrollStep = 250;

std::vector<std::string> remotePhotos() {
    std::vector<std::string> photos;
    for (auto [width, height] : RemotePhotoSizes) {
        photos.push_back(bench::photo(width, height));
    }
    return photos;
}

std::vector<std::shared_ptr<GoodsModel>> remoteGoods(const bench::PictureServerProcess& server, double now) {
    auto goods = makeGoods(RemoteGoods, now);
    for (int i = 0; i < RemoteGoods; ++i) {
        auto [width, height] = RemotePhotoSizes[i % RemotePhotoKinds];
        goods[i]->goods_image = goods[i]->goods_min_image = server.pictureUrl(i % RemotePhotoKinds, i);
        goods[i]->goods_image_width = width;
        goods[i]->goods_image_height = height;
    }
    return goods;
}

// The CPU time of every thread of the process but this one (the loop's): the picture loader's
// decoding threads, since the server runs in a process of its own.
double otherThreadsCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    timespec own{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &own);
    auto seconds = [](const timeval& time) {
        return double(time.tv_sec) + double(time.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime) - (double(own.tv_sec) + double(own.tv_nsec) * 1e-9);
}

// How many pictures the server has sent.
int servedPictures(kit::RunLoop& loop, const bench::PictureServerProcess& server) {
    kit::HttpRequest request;
    request.url = server.servedUrl();
    request.useCache = false;
    int served = -1;
    bool done = false;
    kit::HttpCallbacks callbacks;
    callbacks.onFinish = [&](const kit::HttpResponse&, std::string body) {
        served = std::atoi(body.c_str());
        done = true;
    };
    callbacks.onFail = [&](const kit::HttpError&) {
        done = true;
    };
    auto task = kit::HttpClient::shared()->send(std::move(request), std::move(callbacks));
    loop.runUntil([&] { return done; }, 30);
    return served;
}

// The pixels each row's picture is read at, as its cell lays it out in the style.
std::vector<std::pair<int, int>> shownPhotoSizes(int64_t style) {
    testing_support::TestApp app;
    app.context().settings().setBool("kSwitchStatus", true);
    auto goods = makeGoods(RemoteGoods, app.clock().now());
    std::vector<std::pair<int, int>> sizes;
    for (int i = 0; i < RemoteGoods; ++i) {
        auto [width, height] = RemotePhotoSizes[i % RemotePhotoKinds];
        goods[i]->goods_image_width = width;
        goods[i]->goods_image_height = height;
        double cellWidth = ListStyleSet::itemWidthWithCellStyle(style, 320);
        auto cell = std::make_shared<GoodsCell>();
        cell->setFrame({0, 0, cellWidth, rowHeight(*goods[i], style, cellWidth)});
        cell->setGoods(goods[i], style);
        cell->resetWithMode(style, false);
        sizes.push_back(cell->gImageView()->decodeBound().sizeFor(width, height));
    }
    return sizes;
}

struct RemoteListRun {
    int downloads = 0;
    int copyReads = 0;
    int decodedLarger = 0;
    double loaderCpuSeconds = 0;
};

// The list of remote photos in `style`, scrolled to its end and back with every picture kept in
// memory.
RemoteListRun scrollRemoteList(const bench::PictureServerProcess& server, int64_t style) {
    testing_support::TestApp app;
    kit::RunLoop& loop = app.context().loop();
    // Big pictures on every network: the big style shows its big photos whatever this machine's network.
    app.context().settings().setBool("kSwitchStatus", true);
    auto loader = kit::ImageLoader::shared();
    loader->setMemoryLimit(512LL * 1024 * 1024);
    testing_support::FileOpens opens(loader->folder());
    int servedBefore = servedPictures(loop, server);

    auto window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    window->makeKeyAndVisible();
    auto source = std::make_shared<GoodsList<GoodsCell>>(remoteGoods(server, app.clock().now()), style);
    auto list = ListStyleSet::collectionViewWithCellStyle(style, source, {0, 64, 320, ListHeight});
    list->registerCellClass<GoodsCell>("goods");
    window->addSubview(list);

    std::vector<bool> larger(RemoteGoods, false);
    auto settle = [&] {
        list->layoutIfNeeded();
        for (int pass = 0; pass < 2; ++pass) {
            loop.runUntil([&] { return loader->pendingCount() == 0; }, 60);
            app.advance(0.5);
        }
        for (const auto& visible : list->visibleCells()) {
            auto cell = std::static_pointer_cast<GoodsCell>(visible);
            auto image = cell->gImageView()->image();
            auto row =
                std::find(source->goods.begin(), source->goods.end(), cell->goodsModel()) - source->goods.begin();
            auto [width, height] = RemotePhotoSizes[row % RemotePhotoKinds];
            auto wanted = cell->gImageView()->decodeBound().sizeFor(width, height);
            if (image && image->pixelWidth() * image->pixelHeight() > wanted.first * wanted.second) {
                larger[size_t(row)] = true;
            }
        }
    };
    double cpuBefore = otherThreadsCpuSeconds();
    settle();
    double bottom = list->maximumContentOffset().y;
    for (double y = RemoteScrollStep; y < bottom + RemoteScrollStep; y += RemoteScrollStep) {
        list->setContentOffset({0, std::min(y, bottom)});
        settle();
    }
    for (double y = bottom - RemoteScrollStep; y > -RemoteScrollStep; y -= RemoteScrollStep) {
        list->setContentOffset({0, std::max(y, 0.0)});
        settle();
    }
    RemoteListRun run;
    run.loaderCpuSeconds = otherThreadsCpuSeconds() - cpuBefore;
    run.downloads = servedPictures(loop, server) - servedBefore;
    for (const auto& item : source->goods) {
        run.copyReads += opens.of(loader->diskPath(item->goods_image).filename());
    }
    run.decodedLarger = int(std::count(larger.begin(), larger.end(), true));
    return run;
}

bench::PictureServerProcess& remotePhotoServer() {
    static bench::PictureServerProcess server;
    return server;
}

// Timed by the CPU the loader's threads spent (manual time), to set beside gdk-pixbuf's.
void BM_RemotePhotoList(benchmark::State& state) {
    auto& server = remotePhotoServer();
    if (!server.isRunning()) {
        state.SkipWithError("the picture server did not start");
        return;
    }
    RemoteListRun run;
    for (auto _ : state) {
        run = scrollRemoteList(server, state.range(0));
        state.SetIterationTime(run.loaderCpuSeconds);
    }
    state.counters["downloads_per_photo"] = double(run.downloads) / RemoteGoods;
    state.counters["copy_reads_per_photo"] = double(run.copyReads) / RemoteGoods;
    state.counters["decodes_per_photo"] = double(run.downloads + run.copyReads) / RemoteGoods;
    state.counters["decoded_larger_than_cell"] = run.decodedLarger;
    state.counters["loader_cpu_ms_per_photo"] = run.loaderCpuSeconds * 1e3 / RemoteGoods;
}
BENCHMARK(BM_RemotePhotoList)->Arg(1)->Arg(2)->Arg(3)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// gdk-pixbuf decoding each of the list's photos once, at the size its cell shows it, on one thread.
void BM_RemotePhotoListWithPixbuf(benchmark::State& state) {
    static const std::vector<std::string> photos = remotePhotos();
    auto sizes = shownPhotoSizes(state.range(0));
    timespec start{}, end{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    for (auto _ : state) {
        for (int i = 0; i < RemoteGoods; ++i) {
            const std::string& photo = photos[size_t(i % RemotePhotoKinds)];
            GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
            gdk_pixbuf_loader_set_size(loader, sizes[size_t(i)].first, sizes[size_t(i)].second);
            gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(photo.data()), photo.size(), nullptr);
            gdk_pixbuf_loader_close(loader, nullptr);
            benchmark::DoNotOptimize(gdk_pixbuf_loader_get_pixbuf(loader));
            g_object_unref(loader);
        }
    }
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    double seconds = double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) * 1e-9;
    state.counters["cpu_ms_per_photo"] = seconds * 1e3 / (double(state.iterations()) * RemoteGoods);
}
BENCHMARK(BM_RemotePhotoListWithPixbuf)->Arg(1)->Arg(2)->Arg(3)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == bench::ServeFlag) {
        return bench::servePictures(remotePhotos());
    }
    return bench::runSideBySide(
        argc, argv,
        {{"BM_FillAndLayOutReusedCell/3", "BM_FillAndLayOutReusedCell/1", 2},
         {"BM_FillAndLayOutReusedCell/3", "BM_FillAndLayOutReusedCell/2", 2},
         {"BM_RemotePhotoList/1/iterations:3/manual_time", "BM_RemotePhotoListWithPixbuf/1/iterations:3", 1.5},
         {"BM_RemotePhotoList/2/iterations:3/manual_time", "BM_RemotePhotoListWithPixbuf/2/iterations:3", 1.5},
         {"BM_RemotePhotoList/3/iterations:3/manual_time", "BM_RemotePhotoListWithPixbuf/3/iterations:3", 1.5}});
}
