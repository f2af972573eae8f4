#pragma once
// The goods list of the local server's feed in each of the three list styles, each in a picture:
// the goods cells with their pictures, titles, time and sales texts as a list lays them out. The
// other walks and the drawing benchmark borrow its lists.

#include "kit/ui/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

class GoodsModel;

namespace kit::ui {
class CollectionView;
class CollectionViewDataSource;
class View;
} // namespace kit::ui

namespace headless {

class Host;

using WalkGoods = std::vector<std::shared_ptr<GoodsModel>>;

// The area of `window` below the status and navigation bars, where screens put their lists: the
// walks lay their pieces there at the window's size, as a screen of that size would.
kit::ui::Rect contentArea(const kit::ui::View& window);

// A list of goods in the app's goods cells of one list style. The view only refers to its rows'
// source, so whoever shows the list keeps the pair.
struct GoodsListOnScreen {
    std::shared_ptr<kit::ui::CollectionView> view;
    std::shared_ptr<kit::ui::CollectionViewDataSource> source;
};
GoodsListOnScreen makeGoodsList(WalkGoods goods, int64_t style, const kit::ui::Rect& frame);

// The hot channel's goods as the running app's API server lists them; none when it does not answer
// within a few seconds.
WalkGoods fetchWalkGoods(Host& host);

// Asks the running app's API server for its goods feed, shows it in a list of each style on the
// key window and writes a picture of each into `folder`. Returns the files written.
std::vector<std::filesystem::path> walkGoodsLists(Host& host, const std::filesystem::path& folder);

} // namespace headless
