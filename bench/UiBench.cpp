// How long the window takes to draw a full phone screen of goods rows at scale 2, set beside raw
// Cairo and Pango drawing the same fills, pictures and texts with every layout made beforehand;
// how long laying out a whole goods list again takes per goods, in short and long lists; and how
// long finding the view under a finger takes in a deep tree of views.
#include "SideBySide.h"

#include "headless/GoodsListWalk.h"
#include "headless/Host.h"

#include "goods/ListStyleSet.h"
#include "store/GoodsModel.h"
#include "store/MMJsonPaserManager.h"
#include "store/TagModel.h"

#include "kit/base/Files.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/CollectionView.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

using namespace kit::ui;

namespace {

// A window of the app's goods cells in the small list style: the goods of the local server's feed
// fixture, read by the app's goods reader, with the placeholder picture (no server runs here). Given
// a count, the fixture's goods are repeated with numbered titles up to that many goods.
class GoodsScreen : public kit::ui::ApplicationDelegate {
public:
    explicit GoodsScreen(std::size_t count = 0) : m_count(count) {}

    bool didFinishLaunching(kit::ui::Application&, const kit::Value&) override {
        m_window = std::make_shared<Window>(Rect{0, 0, 320, 568});
        m_window->setBackgroundColor(Color::white());
        m_list = headless::makeGoodsList(feedGoods(), ListStyleSet::Small, {0, 20, 320, 548});
        m_window->addSubview(m_list.view);
        m_window->makeKeyAndVisible();
        return true;
    }

    const std::shared_ptr<CollectionView>& list() const { return m_list.view; }

private:
    MMJsonPaserManager::GoodsList feedGoods() const {
        auto channel = TagModel::initTag();
        channel->tag_id = 76;
        auto goods = MMJsonPaserManager::sharedPaser()
                         ->jsonPaserGoodsWithDataTagModel(kit::readFile(ZORVA_FEED_FIXTURE).value_or(""), channel)
                         .value_or(MMJsonPaserManager::GoodsList{});
        if (m_count == 0 || goods.empty()) {
            return goods;
        }
        MMJsonPaserManager::GoodsList repeated;
        for (std::size_t i = 0; i < m_count; ++i) {
            auto copy = std::make_shared<GoodsModel>(*goods[i % goods.size()]);
            copy->title += " " + std::to_string(i);
            repeated.push_back(std::move(copy));
        }
        return repeated;
    }

    std::size_t m_count;
    std::shared_ptr<Window> m_window;
    headless::GoodsListOnScreen m_list;
};

std::unique_ptr<headless::Host> goodsScreenHost() {
    auto host = std::make_unique<headless::Host>([] { return std::make_shared<GoodsScreen>(); });
    host->launch();
    return host;
}

// A phone screen of the app's goods rows: pictures, two-line titles, prices, struck-through old
// prices, time and sales texts, 320 × 568 points.
void BM_RenderGoodsScreen(benchmark::State& state) {
    auto host = goodsScreenHost();
    auto window = host->window();
    std::set<cairo_surface_t*> surfaces;
    for (auto _ : state) {
        cairo_surface_t* frame = window->renderFrame(2);
        benchmark::DoNotOptimize(frame);
        surfaces.insert(frame);
    }
    state.counters["surfaces"] = double(surfaces.size());
    state.SetLabel("320x568 points at scale 2, a screen of goods cells");
}
BENCHMARK(BM_RenderGoodsScreen)->Unit(benchmark::kMillisecond);

// One drawing step of the reference, in window points.
struct Step {
    Rect rect;
    double radius = 0;
    Color fill = Color::clear();
    ImagePtr picture;
    PangoLayout* text = nullptr;
    double textTop = 0;
};

PangoLayout* layoutOf(PangoContext* context, const Label& label, Rect rect) {
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_text(layout, label.text().data(), int(label.text().size()));
    const Font& font = label.font();
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, font.families().c_str());
    pango_font_description_set_absolute_size(description, font.pointSize() * PANGO_SCALE);
    pango_font_description_set_weight(description, font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_width(layout, int(rect.width() * PANGO_SCALE));
    if (label.numberOfLines() == 1) {
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    } else {
        pango_layout_set_wrap(layout, PANGO_WRAP_CHAR);
        pango_layout_set_height(layout, -label.numberOfLines());
    }
    if (label.textAlignment() == TextAlignment::Right) {
        pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
    }
    if (label.attributedText()) {
        PangoAttrList* attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
    }
    return layout;
}

// What the screen shows, as plain steps: each visible view's background, picture and text.
void collectSteps(PangoContext* context, const View& view, std::vector<Step>& steps) {
    if (view.isHidden() || view.alpha() <= 0) {
        return;
    }
    Rect rect = view.convertRectTo(view.bounds(), nullptr);
    if (rect.maxY() < 0 || rect.minY() > 568) {
        return;
    }
    if (view.backgroundColor().alpha > 0) {
        steps.push_back({rect, view.cornerRadius(), view.backgroundColor(), nullptr, nullptr, 0});
    }
    if (const auto* picture = dynamic_cast<const ImageView*>(&view); picture && picture->image()) {
        steps.push_back({rect, view.cornerRadius(), Color::clear(), picture->image(), nullptr, 0});
    }
    if (const auto* label = dynamic_cast<const Label*>(&view); label && !label->text().empty()) {
        Step step{rect, 0, label->textColor(), nullptr, nullptr, 0};
        step.text = layoutOf(context, *label, rect);
        int height = 0;
        pango_layout_get_size(step.text, nullptr, &height);
        step.textTop = rect.y() + (rect.height() - double(height) / PANGO_SCALE) / 2;
        steps.push_back(step);
    }
    for (const auto& subview : view.subviews()) {
        collectSteps(context, *subview, steps);
    }
}

void pathOf(cairo_t* cr, Rect rect, double radius) {
    if (radius <= 0) {
        cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
        return;
    }
    double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void drawStep(cairo_t* cr, const Step& step) {
    if (step.text) {
        cairo_set_source_rgba(cr, step.fill.red, step.fill.green, step.fill.blue, step.fill.alpha);
        cairo_move_to(cr, step.rect.x(), step.textTop);
        pango_cairo_show_layout(cr, step.text);
    } else if (step.picture) {
        cairo_save(cr);
        pathOf(cr, step.rect, step.radius);
        cairo_clip(cr);
        cairo_translate(cr, step.rect.x(), step.rect.y());
        cairo_scale(cr, step.rect.width() / step.picture->pixelWidth(),
                    step.rect.height() / step.picture->pixelHeight());
        cairo_set_source_surface(cr, step.picture->surface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    } else {
        cairo_set_source_rgba(cr, step.fill.red, step.fill.green, step.fill.blue, step.fill.alpha);
        pathOf(cr, step.rect, step.radius);
        cairo_fill(cr);
    }
}

void BM_RenderGoodsScreenReference(benchmark::State& state) {
    auto host = goodsScreenHost();
    auto window = host->window();
    window->renderFrame(2); // lays the screen out
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    std::vector<Step> steps;
    collectSteps(context, *window, steps);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 1136);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_scale(cr, 2, 2);
        for (const Step& step : steps) {
            drawStep(cr, step);
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(surface);
    }
    state.counters["steps"] = double(steps.size());
    for (const Step& step : steps) {
        if (step.text) {
            g_object_unref(step.text);
        }
    }
    cairo_surface_destroy(surface);
    g_object_unref(context);
}
BENCHMARK(BM_RenderGoodsScreenReference)->Unit(benchmark::kMillisecond);

// A chain of `depth` nested views, each with four siblings beside it, as table cells inside
// scroll views inside pages nest; the finger lands on the innermost view.
void BM_HitTestDeepTree(benchmark::State& state) {
    auto host = goodsScreenHost();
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

// Laying out the whole goods list again (a reload: every goods asks its row's height, which
// measures its title): the time per goods stays the same from 1,000 to 40,000 goods. Each iteration
// lays out 40,000 goods in all (40 layouts of a 1,000-goods list, or one of a 40,000-goods list), so
// the ratio of two figures is the ratio per goods. The first layout, which measures every title
// anew, is made before the timing starts.
constexpr int GoodsPerIteration = 40000;

void BM_RelayoutGoodsList(benchmark::State& state) {
    auto count = static_cast<std::size_t>(state.range(0));
    auto screen = std::make_shared<GoodsScreen>(count);
    headless::Host host([screen] { return screen; });
    host.launch();
    auto relayout = [&] {
        screen->list()->reloadData();
        screen->list()->layoutIfNeeded();
    };
    relayout();
    for (auto _ : state) {
        for (std::size_t layout = 0; layout < GoodsPerIteration / count; ++layout) {
            relayout();
        }
    }
    state.SetItemsProcessed(state.iterations() * GoodsPerIteration);
}
BENCHMARK(BM_RelayoutGoodsList)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::runSideBySide(argc, argv,
                                {{"BM_RenderGoodsScreen", "BM_RenderGoodsScreenReference", 2},
                                 {"BM_RelayoutGoodsList/10000", "BM_RelayoutGoodsList/1000", 1.5},
                                 {"BM_RelayoutGoodsList/40000", "BM_RelayoutGoodsList/1000", 1.5}});
}
