// How long the window takes to draw a full phone screen of goods rows at scale 2, and to find the
// view under a finger in a deep tree of views.
#include "headless/DemoScreens.h"
#include "headless/Host.h"

#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace kit::ui;

namespace {

// The demo app's first screen: the navigation bar over ten goods rows with pictures, two-line
// titles, prices and struck-through old prices, 320 × 568 points.
void BM_RenderGoodsScreen(benchmark::State& state) {
    headless::Host host([] { return std::make_shared<headless::DemoAppDelegate>(headless::DemoStart::SampleGoods); });
    host.launch();
    auto window = host.window();
    for (auto _ : state) {
        auto frame = window->render(2);
        benchmark::DoNotOptimize(frame);
    }
    state.SetLabel("320x568 points at scale 2, 10 goods rows");
}
BENCHMARK(BM_RenderGoodsScreen)->Unit(benchmark::kMillisecond);

// A chain of `depth` nested views, each with four siblings beside it, as table cells inside
// scroll views inside pages nest; the finger lands on the innermost view.
void BM_HitTestDeepTree(benchmark::State& state) {
    headless::Host host([] { return std::make_shared<headless::DemoAppDelegate>(headless::DemoStart::SampleGoods); });
    host.launch();
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    std::shared_ptr<View> parent = window;
    for (int level = 0; level < state.range(0); ++level) {
        for (int sibling = 0; sibling < 4; ++sibling) {
            parent->addSubview(std::make_shared<View>(Rect{sibling * 10.0 + 200, 0, 10, 10}));
        }
        auto child = std::make_shared<View>(Rect{1, 1, 300, 500});
        parent->insertSubview(child, 0);
        parent = child;
    }
    Point finger{150, 250};
    for (auto _ : state) {
        benchmark::DoNotOptimize(window->hitTest(finger));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HitTestDeepTree)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
