#include "GoodsListWalk.h"

#include "Host.h"

#include "goods/GoodsCell.h"
#include "goods/ListStyleSet.h"

#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "store/GoodsModel.h"
#include "store/MMJsonPaserManager.h"
#include "store/TagModel.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <string>

using namespace kit::ui;

namespace headless {

namespace {

constexpr double WaitSeconds = 5;
const Rect Content{0, 64, 320, 504};

// The base cell with its time and sales texts under the title, as the list templates place them,
// and a row height per style: enough for the walk's pictures to show a list as it looks.
class WalkGoodsCell : public GoodsCell {
public:
    static constexpr const char* Identifier = "WalkGoodsCell";

    static double height(const GoodsModel& goods, int64_t style, double width) {
        switch (style) {
        case ListStyleSet::Small:
            return 130;
        case ListStyleSet::Middle:
            return width + 110;
        default:
            return bigPictureFrame(goods, width).height() + 100;
        }
    }

    void setGoods(std::shared_ptr<GoodsModel> goods, int64_t cellMode) override {
        GoodsCell::setGoods(std::move(goods), cellMode);
        resetWithMode(cellMode, false);
        initColorWithStatus(Utils::getNightModeStatus());
    }

    void resetWithMode(int64_t cellMode, bool animated) override {
        GoodsCell::resetWithMode(cellMode, animated);
        double top = gNameLabel()->frame().maxY() + 8;
        if (cellMode == ListStyleSet::Small) {
            top = std::max(top, bounds().height() - 32);
        }
        gTimeLabel()->setFrame({textLeft(), top, 90, 20});
        if (cellMode == ListStyleSet::Middle) {
            saleCntLabel()->setFrame({textLeft(), top + 22, 65, 20});
        } else {
            saleCntLabel()->setFrame({textLeft() + 95, top, 65, 20});
        }
    }
};

class WalkGoodsList : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    WalkGoodsList(MMJsonPaserManager::GoodsList goods, int64_t style) : m_goods(std::move(goods)), m_style(style) {}

    int numberOfItems(CollectionView&, int) override { return int(m_goods.size()); }
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& view, const IndexPath& path) override {
        auto cell = std::static_pointer_cast<WalkGoodsCell>(view.dequeueReusableCell(WalkGoodsCell::Identifier, path));
        m_goods[path.item()]->index = path.item();
        cell->setGoods(m_goods[path.item()], m_style);
        return cell;
    }
    Size sizeForItem(CollectionView& view, const IndexPath& path) override {
        double width = ListStyleSet::itemWidthWithCellStyle(m_style, view.bounds().width());
        return {width, WalkGoodsCell::height(*m_goods[path.item()], m_style, width)};
    }

private:
    MMJsonPaserManager::GoodsList m_goods;
    int64_t m_style;
};

// Hears the feed's reply.
class FeedReply : public MMHTTPRequestDelegate {
public:
    void requestDidFinishLoading(MMHTTPRequest& request) override {
        body = request.responseData();
        done = true;
    }
    void requestDidFailWithError(MMHTTPRequest&, const kit::HttpError&) override { done = true; }
    std::string body;
    bool done = false;
};

MMJsonPaserManager::GoodsList fetchGoods(Host& host) {
    MMHTTPRequest::Pairs pairs{{"tag_id", "76"}, {"page", "1"}};
    auto reply = std::make_shared<FeedReply>();
    auto request = MMHTTPRequest::postWithBaseURLString(AppConfig::shared()->apiRoot() + "Goods/getTagGoodsList_v1/",
                                                        MMHTTPRequest::pathForm(pairs), reply);
    request->setHTTPBody(MMHTTPRequest::formBody(pairs));
    request->startRequest();
    host.context().loop().runUntil([&] { return reply->done; }, WaitSeconds);
    // The hot channel's feed, as the home page's hot list reads it.
    auto channel = TagModel::initTag();
    channel->tag_id = 76;
    channel->tagName = "热门";
    return MMJsonPaserManager::sharedPaser()
        ->jsonPaserGoodsWithDataTagModel(reply->body, channel)
        .value_or(MMJsonPaserManager::GoodsList{});
}

bool picturesLoaded(CollectionView& list) {
    for (const auto& cell : list.visibleCells()) {
        if (!std::static_pointer_cast<GoodsCell>(cell)->showsGoodsPicture()) {
            return false;
        }
    }
    return true;
}

} // namespace

std::vector<std::filesystem::path> walkGoodsLists(Host& host, const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> written;
    auto window = host.window();
    auto goods = fetchGoods(host);
    if (!window || goods.empty()) {
        return written;
    }
    for (int64_t style : {ListStyleSet::Small, ListStyleSet::Middle, ListStyleSet::Big}) {
        auto source = std::make_shared<WalkGoodsList>(goods, style);
        auto list = ListStyleSet::collectionViewWithCellStyle(style, source, Content);
        list->registerCellClass<WalkGoodsCell>(WalkGoodsCell::Identifier);
        window->addSubview(list);
        list->layoutIfNeeded();
        host.context().loop().runUntil([&] { return picturesLoaded(*list); }, WaitSeconds);
        auto file = folder / ("30-goods-list-style-" + std::to_string(style) + ".png");
        if (host.writeScreen(file)) {
            written.push_back(file);
        }
        list->removeFromSuperview();
    }
    return written;
}

} // namespace headless
