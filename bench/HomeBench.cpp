// The home page of the running app, headless, against the local API server on loopback: from a
// launch (the app's version already stored, so the root screen comes up at once) to the first
// frame that shows the first channel's goods; and the frame time while swiping between channels,
// one channel a frame, once every channel has shown its goods (the frame a swipe draws at once;
// the pictures and pages it asks for arrive in later frames, outside the timing). The server and
// the host are made once; each launch iteration relaunches on the same home folder.
#include "DevServer.h"

#include "headless/Host.h"

#include "app/AppDelegate.h"
#include "app/MainView.h"
#include "app/MainViewController.h"
#include "home/FirstGoodsListView.h"
#include "home/FirstListView.h"
#include "home/FirstView.h"

#include "kit/base/AppContext.h"
#include "kit/base/AppFolders.h"
#include "kit/base/Configuration.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/NavigationController.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr double WaitSeconds = 10;

std::unique_ptr<devserver::DevServer> startServer() {
    devserver::Options options;
    options.fixtures = ZORVA_DEVSERVER_FIXTURES;
    options.keys = devserver::signingKeysOf(
        kit::Configuration::load(kit::Configuration::filesOf(kit::AppFolders::findResources())));
    auto server = std::make_unique<devserver::DevServer>(options);
    return server->start() ? std::move(server) : nullptr;
}

std::unique_ptr<headless::Host> makeHost(const devserver::DevServer& server) {
    headless::HostOptions options;
    options.configuration = {
        {"api_base", server.baseUrl()}, {"stat_base", server.baseUrl()}, {"asset_base", server.baseUrl()}};
    return std::make_unique<headless::Host>([] { return std::make_shared<AppDelegate>(); }, options);
}

std::shared_ptr<FirstView> homePage() {
    auto app = AppDelegate::current();
    auto root = app ? std::dynamic_pointer_cast<MainViewController>(app->nav()->viewControllers().front()) : nullptr;
    return root ? root->mainView()->firstView() : nullptr;
}

// Until the home page's current list shows goods (the tabs asked for first when none are stored).
bool waitForGoods(headless::Host& host) {
    return host.context().loop().runUntil(
        [] {
            auto page = homePage();
            auto list = page ? page->listAt(page->curIndex()) : nullptr;
            return list && !list->goodsArray().empty();
        },
        WaitSeconds);
}

// Lets the work a swipe started (a list's first page from the server, its pictures from the disk
// cache, decoded on the loader's thread) come to an end outside the timed frame: without this a
// reply or a picture lands in whichever later frame happens to turn the loop, and the figure
// depends on how many of those the run caught.
void drain(headless::Host& host) {
    auto& loop = host.context().loop();
    for (int quiet = 0, turns = 0; quiet < 10 && turns < 5000; ++turns) {
        quiet = loop.runOnce(0.002) ? 0 : quiet + 1;
    }
}

// Every channel once, until its list has its first page (a channel may have no goods), so that the
// timed swipes meet lists that hold what they show (as a person's swipes do after the first
// round) and no first load is timed.
bool visitEveryChannel(headless::Host& host, FirstView& page, int64_t channels) {
    auto& pager = *page.scrollView();
    for (int64_t slot = 1; slot <= channels; ++slot) {
        pager.setContentOffset({double(slot) * pager.bounds().width(), 0});
        auto list = std::dynamic_pointer_cast<FirstGoodsListView>(page.listAt(slot));
        if (!list || !host.context().loop().runUntil([&] { return !list->isRequesting(); }, WaitSeconds)) {
            return false;
        }
        drain(host);
    }
    return true;
}

// A first launch that stores the version and the tabs, so later launches open on the home page.
bool prepare(headless::Host& host) {
    if (!host.launch()) {
        return false;
    }
    kit::AppContext::current().notifications().post("GetData");
    bool tabs =
        host.context().loop().runUntil([] { return homePage() && homePage()->subViewArray().size() > 1; }, WaitSeconds);
    return tabs && host.relaunch() && waitForGoods(host);
}

// The local server and the app on it, launched once so that the home page has its tabs.
struct RunningApp {
    std::unique_ptr<devserver::DevServer> server = startServer();
    std::unique_ptr<headless::Host> host = server ? makeHost(*server) : nullptr;
    bool ready = host && prepare(*host);
};

void BM_LaunchToFirstHomeFrameWithGoods(benchmark::State& state) {
    RunningApp app;
    if (!app.ready) {
        state.SkipWithError("the app or the local server did not start");
        return;
    }
    auto& host = app.host;
    for (auto _ : state) {
        host->terminate();
        if (!host->launch() || !waitForGoods(*host)) {
            state.SkipWithError("no goods reached the home page");
            return;
        }
        benchmark::DoNotOptimize(host->snapshot());
    }
}
BENCHMARK(BM_LaunchToFirstHomeFrameWithGoods)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SwipeFrameBetweenChannels(benchmark::State& state) {
    RunningApp app;
    if (!app.ready) {
        state.SkipWithError("the app or the local server did not start");
        return;
    }
    auto& host = app.host;
    auto page = homePage();
    auto& pager = *page->scrollView();
    double width = pager.bounds().width();
    auto channels = int64_t(page->subViewArray().size()) - 2;
    if (!visitEveryChannel(*host, *page, channels)) {
        state.SkipWithError("a channel did not load");
        return;
    }
    int64_t slot = 1;
    for (auto _ : state) {
        slot = slot % channels + 1;
        // The frame the swipe draws at once; what it asked for (pictures from the disk cache, decoded
        // on the loader's thread) is let in by drain() below, not raced into this frame.
        pager.setContentOffset({double(slot) * width, 0});
        benchmark::DoNotOptimize(host->snapshot());
        state.PauseTiming();
        drain(*host);
        state.ResumeTiming();
    }
    state.counters["channels"] = double(channels);
}
// Six rounds over the channels: each channel's frame counts alike in every run.
BENCHMARK(BM_SwipeFrameBetweenChannels)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

} // namespace

BENCHMARK_MAIN();
