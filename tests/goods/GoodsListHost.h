#pragma once
// A goods list of plain goods cells (rows of a fixed height) for the goods cell tests: its data
// source, a screen that shows it, and the goods items the tests fill it with.

#include "goods/GoodsCell.h"
#include "goods/ListStyleSet.h"

#include "net/state/MMNetworkNotifcator.h"
#include "store/GoodsModel.h"

#include "kit/net/Reachability.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace goods_testing {

using GoodsItems = std::vector<std::shared_ptr<GoodsModel>>;

class GoodsList : public kit::ui::CollectionViewDataSource,
                  public kit::ui::CollectionViewDelegate,
                  public std::enable_shared_from_this<GoodsList> {
public:
    static constexpr const char* CellClass = "GoodsCell";

    GoodsList(GoodsItems goods, int64_t style) : goods(std::move(goods)), style(style) {}

    // A collection view of the style in `frame`, with this list as its source.
    std::shared_ptr<kit::ui::CollectionView> makeView(const kit::ui::Rect& frame) {
        auto view = ListStyleSet::collectionViewWithCellStyle(style, shared_from_this(), frame);
        registerCell(*view);
        return view;
    }
    int numberOfItems(kit::ui::CollectionView&, int) override { return int(goods.size()); }
    std::shared_ptr<kit::ui::CollectionViewCell> cellForItem(kit::ui::CollectionView& view,
                                                             const kit::ui::IndexPath& path) override {
        auto cell = std::static_pointer_cast<GoodsCell>(view.dequeueReusableCell(CellClass, path));
        goods[path.item()]->index = path.item();
        cell->setGoods(goods[path.item()], style);
        cell->resetWithMode(style, false);
        return cell;
    }
    kit::ui::Size sizeForItem(kit::ui::CollectionView& view, const kit::ui::IndexPath&) override {
        return {ListStyleSet::itemWidthWithCellStyle(style, view.bounds().width()), rowHeight};
    }

    GoodsItems goods;
    int64_t style;
    double rowHeight = 220;
    // The class of every row (a template's tests set their own).
    std::function<void(kit::ui::CollectionView&)> registerCell = [](kit::ui::CollectionView& view) {
        view.registerCellClass<GoodsCell>(CellClass);
    };
};

// A screen whose view is the goods list.
class GoodsListScreen : public kit::ui::ViewController {
public:
    explicit GoodsListScreen(std::shared_ptr<GoodsList> list) : list(std::move(list)) {}
    void viewDidLoad() override {
        kit::ui::ViewController::viewDidLoad();
        collection = list->makeView(view()->bounds());
        view()->addSubview(collection);
    }
    std::shared_ptr<GoodsCell> cellAt(int item) const {
        return std::static_pointer_cast<GoodsCell>(collection->cellForItem({0, item}));
    }

    std::shared_ptr<GoodsList> list;
    std::shared_ptr<kit::ui::CollectionView> collection;
};

// A running goods item: published an hour before `now`, ending two days after.
inline std::shared_ptr<GoodsModel> makeGoods(int64_t id, const std::string& title, double now) {
    auto goods = std::make_shared<GoodsModel>();
    goods->feed_id = id;
    goods->title = title;
    goods->price = 59;
    goods->saleCount = 3276;
    goods->collection_count = 12;
    goods->publish_time = static_cast<int64_t>(now) - 3600;
    goods->goods_endtime = static_cast<int64_t>(now) + 2 * 86400;
    goods->goods_image_width = 120;
    goods->goods_image_height = 120;
    return goods;
}

// The network the app sees: the status bar's and the monitor's.
inline void setNetwork(int status) {
    kit::Reachability::shared()->setStatusForTesting(status);
    MMNetworkNotifcator::sharedNotifcator()->setNetStatus(status);
}

} // namespace goods_testing
