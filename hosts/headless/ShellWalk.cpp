/*
 * Lays each piece over the window by hand, takes its picture and removes it before the next, so
 * that no piece shows up in another's picture. The bar and the wizard pages share a white sheet,
 * which goes before the statistics panel and the rating prompt are put straight on the window. The
 * wizard pages get their entries from literals here, while the panel is told to fetch its own
 * figures.
 */
#include "ShellWalk.h"

#include "GoodsListWalk.h"
#include "Host.h"
#include "WalkPictures.h"
#include "WalkSteps.h"
#include "WalkTimes.h"

#include "FirstCustomView.h"
#include "MMBottomBar.h"
#include "MMIndicatorView.h"
#include "ScoreAppView.h"
#include "SecondCustomView.h"
#include "StatisGoodsCountView.h"
#include "ThirdCustomView.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/Window.h"

#include <nlohmann/json.hpp>

#include <string>

using namespace kit::ui;

namespace headless {

namespace {

// Each name becomes an object of its own with a single pair, for example {"channel_name": "数码"}.
std::vector<kit::Value> wizardEntries(const char* key, std::initializer_list<const char*> names) {
    std::vector<kit::Value> list;
    for (const char* name : names) {
        list.push_back({{key, name}});
    }
    return list;
}

} // namespace

std::vector<std::filesystem::path> walkShell(Host& host, const std::filesystem::path& folder) {
    // Pictures as the screen stands: the pieces are laid over the window, no screen settles them.
    WalkPictures pictures(host, folder);
    auto window = host.window();
    // All that follows uses the window, so without one the walk ends here with no picture taken.
    if (!stepDone(host, window != nullptr, "shell: the app has no window")) {
        return pictures.written();
    }
    auto picture = [&](const std::string& name) {
        pictures.takeAsItIs(name);
    };
    // A white sheet under the pieces that have no background of their own.
    auto sheet = std::make_shared<View>(window->bounds());
    sheet->setBackgroundColor(Color::white());
    window->addSubview(sheet);

    constexpr double BarHeight = 50;
    Rect screen = window->bounds();
    // The bar spans the full width and ends at the bottom edge: in a window 568 high its top is at
    // 518.
    auto bar = MMBottomBar::initWithFrame({0, screen.height() - BarHeight, screen.width(), BarHeight});
    sheet->addSubview(bar);
    picture("40-bottom-bar");
    bar->removeFromSuperview();

    // The three wizard pages share this one frame, measured from the window.
    const Rect wizardPage = contentArea(*window);
    auto first = FirstCustomView::initWithFrame(wizardPage);
    sheet->addSubview(first);
    first->setMidSelect();
    picture("41-wizard-list-style");
    first->removeFromSuperview();

    auto second = SecondCustomView::initWithFrame(wizardPage);
    std::vector<kit::Value> shops;
    for (const char* name : {"天猫", "淘宝", "京东", "苏宁", "唯品会", "亚马逊", "国美", "当当"}) {
        shops.push_back({{"shop_name", name}, {"avatar", {{"big", ""}}}});
    }
    second->setDataSource(shops);
    // The grid is reloaded after the data source is set, so it picks up the eight shops; the third
    // page follows the same order.
    second->grid()->reloadData();
    sheet->addSubview(second);
    host.settle();
    // The selection handler is called directly instead of through a tap. Items 0 and 2 are 天猫 and
    // 京东, so the picture is taken after two choices.
    second->didSelectItem(*second->grid(), IndexPath::forItem(0, 0));
    second->didSelectItem(*second->grid(), IndexPath::forItem(2, 0));
    picture("42-wizard-malls");
    second->removeFromSuperview();

    auto third = ThirdCustomView::initWithFrame(wizardPage);
    third->setDataSource(
        wizardEntries("channel_name", {"数码", "美妆", "服饰", "轻奢", "图书", "母婴", "百货", "其他"}));
    third->grid()->reloadData();
    sheet->addSubview(third);
    host.settle();
    // Items 1 and 4 are 美妆 and 图书, counted from zero in the list above.
    third->didSelectItem(*third->grid(), IndexPath::forItem(1, 0));
    third->didSelectItem(*third->grid(), IndexPath::forItem(4, 0));
    picture("43-wizard-kinds");
    third->removeFromSuperview();
    // From here on the pieces lie over the app's own screen, no longer over white.
    sheet->removeFromSuperview();

    auto panel = StatisGoodsCountView::initWithFrame(window->bounds());
    window->addSubview(panel);
    panel->getStatisGoods();
    // The figures arrive after the call returns, so the picture waits until the loading view is
    // out of sight.
    host.waitFor([&] { return !host.isVisible(*panel->loadingView()); });
    host.advance(0.2);
    picture("44-goods-statistics");
    panel->removeFromSuperview();

    auto prompt = ScoreAppView::initWithFrame(window->bounds());
    window->addSubview(prompt);
    picture("45-rating-prompt");
    prompt->removeFromSuperview();
    return pictures.written();
}

} // namespace headless
