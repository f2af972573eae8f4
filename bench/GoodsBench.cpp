// Goods cells in the three list styles. Filling and laying out one reused cell, as a list does for
// every row that comes in, beside its floor (measuring the title alone, which every fill must do);
// and a 1,000-goods list moved by one screen per frame, beside the floor of the same list with
// empty cells. The scroll reports the peak number of cells alive and the most on screen at once.
// The app's network watch runs, as it does from the app's launch. A big-picture cell (style 3) is
// set beside a small one (style 1): what picture to show is the only question it asks more.
#include "SideBySide.h"
#include "TestApp.h"

#include "goods/GoodsCell.h"
#include "goods/ListStyleSet.h"
#include "net/state/MMNetworkNotifcator.h"

#include "store/GoodsModel.h"
#include "widgets/Utils.h"

#include "kit/ui/CollectionView.h"
#include "kit/ui/Window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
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

} // namespace

int main(int argc, char** argv) {
    return bench::runSideBySide(argc, argv,
                                {{"BM_FillAndLayOutReusedCell/3", "BM_FillAndLayOutReusedCell/1", 2},
                                 {"BM_FillAndLayOutReusedCell/3", "BM_FillAndLayOutReusedCell/2", 2}});
}
