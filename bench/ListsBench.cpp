// Scrolling a goods list: a 1,000-row table of goods-like cells (picture, two-line title, prices,
// a sales line) moved by one screen per frame. Each iteration is one frame: the offset changes, the
// table lays out its rows, and the data source configures the cells that come in. Reports the
// peak number of cells alive.
//
// Laying out a whole goods list: each row is as tall as its title measured in two lines, as the
// app's goods lists size their rows, and every full layout (a reload) asks every row again. One
// iteration lays out 10,000 rows in all: one layout of a 10,000-goods list, or 100 layouts of a
// 100-goods list (the reference), so the ratio says whether a row costs more in a long list.
#include "SideBySide.h"
#include "TestApp.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextLayout.h"
#include "kit/ui/Window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace kit::ui;

namespace {

struct GoodsCell : TableViewCell {
    std::shared_ptr<ImageView> picture = std::make_shared<ImageView>(Rect{10, 10, 100, 100});
    std::shared_ptr<Label> title = std::make_shared<Label>(Rect{120, 10, 190, 40});
    std::shared_ptr<Label> price = std::make_shared<Label>(Rect{120, 60, 90, 20});
    std::shared_ptr<Label> marketPrice = std::make_shared<Label>(Rect{210, 60, 100, 20});
    std::shared_ptr<Label> sales = std::make_shared<Label>(Rect{120, 88, 190, 16});
    GoodsCell() : TableViewCell(TableViewCellStyle::Default, "goods") {
        title->setNumberOfLines(2);
        title->setFont(Font::system(14));
        price->setTextColor(Color::fromRGB(228, 44, 49));
        for (const auto& view : std::vector<std::shared_ptr<View>>{picture, title, price, marketPrice, sales}) {
            contentView()->addSubview(view);
        }
    }
};

struct Goods : TableViewDataSource, TableViewDelegate {
    std::vector<std::string> titles;
    Goods() {
        for (int i = 0; i < 1000; ++i) {
            titles.push_back("2026冬季新款加厚羽绒服女中长款韩版宽松 " + std::to_string(i));
        }
    }
    int numberOfRows(TableView&, int) override { return int(titles.size()); }
    double heightForRow(TableView&, const IndexPath&) override { return 120; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& p) override {
        auto cell = std::static_pointer_cast<GoodsCell>(table.dequeueReusableCell("goods"));
        if (!cell) {
            cell = std::make_shared<GoodsCell>();
        }
        cell->title->setText(titles[p.row]);
        cell->price->setText("¥" + std::to_string(100 + p.row % 900) + ".90");
        cell->marketPrice->setText("¥" + std::to_string(300 + p.row % 700));
        cell->sales->setText("已售" + std::to_string(p.row * 7) + "件");
        return cell;
    }
};

void BM_ScrollGoodsTableOneScreenPerFrame(benchmark::State& state) {
    testing_support::TestApp app;
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    window->makeKeyAndVisible();
    auto goods = std::make_shared<Goods>();
    auto table = std::make_shared<TableView>(Rect{0, 64, 320, 455});
    table->setDataSource(goods);
    table->setDelegate(goods);
    window->addSubview(table);
    window->layoutIfNeeded();
    double max = table->maximumContentOffset().y;
    double y = 0;
    std::size_t peak = 0;
    for (auto _ : state) {
        y = y + 455 > max ? 0 : y + 455;
        table->setContentOffset({0, y});
        table->layoutIfNeeded();
        peak = std::max(peak, table->liveCellCount());
    }
    state.counters["peak_live_cells"] = double(peak);
}
BENCHMARK(BM_ScrollGoodsTableOneScreenPerFrame)->Unit(benchmark::kMicrosecond);

struct MeasuredGoods : Goods {
    explicit MeasuredGoods(int count) {
        titles.clear();
        for (int i = 0; i < count; ++i) {
            titles.push_back("2026冬季新款加厚羽绒服女中长款韩版宽松连帽外套 " + std::to_string(i));
        }
    }
    double heightForRow(TableView&, const IndexPath& p) override {
        Size title = TextLayout::measure(titles[p.row], Font::system(14), {190, 40}, LineBreakMode::CharWrap);
        return std::max(120.0, std::ceil(title.height) + 80);
    }
};

constexpr int RowsPerIteration = 10000;

void BM_LayOutGoodsList(benchmark::State& state) {
    testing_support::TestApp app;
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    window->makeKeyAndVisible();
    int count = int(state.range(0));
    auto goods = std::make_shared<MeasuredGoods>(count);
    auto table = std::make_shared<TableView>(Rect{0, 64, 320, 455});
    table->setDataSource(goods);
    table->setDelegate(goods);
    window->addSubview(table);
    window->layoutIfNeeded();
    for (auto _ : state) {
        for (int layout = 0; layout < RowsPerIteration / count; ++layout) {
            table->reloadData();
            table->layoutIfNeeded();
        }
    }
    state.counters["rows_per_iteration"] = RowsPerIteration;
}
BENCHMARK(BM_LayOutGoodsList)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::runSideBySide(argc, argv, {{"BM_LayOutGoodsList/10000", "BM_LayOutGoodsList/100", 2}});
}
