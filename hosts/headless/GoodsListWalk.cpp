/*
 * Fetches one page of goods from the API server and shows it in a collection view for each of the
 * three list styles, writing a picture of each. fetchWalkGoods turns the reply into shared goods
 * models, makeGoodsList pairs a view with the source that feeds its rows, and walkGoodsLists puts
 * that view on the key window until its pictures are in. The source must outlive the view's time
 * on screen, so callers hold both halves of the pair.
 */
#include "GoodsListWalk.h"

#include "Host.h"
#include "WalkPictures.h"
#include "WalkSteps.h"
#include "WalkTimes.h"

#include "goods/GoodsCell03.h"
#include "goods/ListStyleSet.h"

#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "store/GoodsModel.h"
#include "store/MMJsonPaserManager.h"
#include "store/TagModel.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/Window.h"

#include <string>

using namespace kit::ui;

namespace headless {

namespace {

// The goods drawn by the default goods template, sized as the home lists size their rows.
class WalkGoodsList : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    static constexpr const char* CellClass = "GoodsCell03";

    WalkGoodsList(WalkGoods goods, int64_t style) : m_goods(std::move(goods)), m_style(style) {}

    int numberOfItems(CollectionView&, int) override { return int(m_goods.size()); }
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& view, const IndexPath& path) override {
        auto cell = std::static_pointer_cast<GoodsCell03>(view.dequeueReusableCell(CellClass, path));
        // The index is written into the shared model before the cell reads the goods. Copying
        // WalkGoods copies pointers only, so lists made from the same goods write to the same
        // models.
        m_goods[path.item()]->index = path.item();
        cell->setGoods(m_goods[path.item()], m_style);
        return cell;
    }
    Size sizeForItem(CollectionView& view, const IndexPath& path) override {
        double width = ListStyleSet::itemWidthWithCellStyle(m_style, view.bounds().width());
        return {width, GoodsCell03::heightForRowWithGoods(*m_goods[path.item()], m_style)};
    }

private:
    WalkGoods m_goods;
    int64_t m_style;
};

// Hears the feed's reply.
class FeedReply : public MMHTTPRequestDelegate {
public:
    void requestDidFinishLoading(MMHTTPRequest& request) override {
        body = request.responseData();
        done = true;
    }
    // A failure also ends the wait; the body then stays empty.
    void requestDidFailWithError(MMHTTPRequest&, const kit::HttpError&) override { done = true; }
    std::string body;
    bool done = false;
};

} // namespace

WalkGoods fetchWalkGoods(Host& host) {
    // The same pairs go into the path and into the form body, so a change here reaches both.
    MMHTTPRequest::Pairs pairs{{"tag_id", "76"}, {"page", "1"}};
    auto reply = std::make_shared<FeedReply>();
    auto request = MMHTTPRequest::postWithBaseURLString(AppConfig::shared()->apiRoot() + "Goods/getTagGoodsList_v1/",
                                                        MMHTTPRequest::pathForm(pairs), reply);
    request->setHTTPBody(MMHTTPRequest::formBody(pairs));
    request->startRequest();
    host.waitFor([&] { return reply->done; });
    // The hot channel's feed, as the home page's hot list reads it.
    auto channel = TagModel::initTag();
    channel->tag_id = 76;
    channel->tagName = "热门";
    // A reply the parser can make nothing of becomes an empty list, which walkGoodsLists reports
    // as goods that did not come.
    return MMJsonPaserManager::sharedPaser()
        ->jsonPaserGoodsWithDataTagModel(reply->body, channel)
        .value_or(MMJsonPaserManager::GoodsList{});
}

Rect contentArea(const View& window) {
    constexpr double BarsHeight = 64;
    Rect bounds = window.bounds();
    // A 320 by 568 window gives {0, 64, 320, 504}.
    return {0, BarsHeight, bounds.width(), bounds.height() - BarsHeight};
}

GoodsListOnScreen makeGoodsList(WalkGoods goods, int64_t style, const Rect& frame) {
    auto source = std::make_shared<WalkGoodsList>(std::move(goods), style);
    auto list = ListStyleSet::collectionViewWithCellStyle(style, source, frame);
    list->registerCellClass<GoodsCell03>(WalkGoodsList::CellClass);
    return {list, source};
}

namespace {

// With no visible cells this is true at once, so the list must be laid out before it is asked.
bool picturesLoaded(CollectionView& list) {
    for (const auto& cell : list.visibleCells()) {
        if (!std::static_pointer_cast<GoodsCell>(cell)->showsItsPictures()) {
            return false;
        }
    }
    return true;
}

} // namespace

std::vector<std::filesystem::path> walkGoodsLists(Host& host, const std::filesystem::path& folder) {
    WalkPictures pictures(host, folder);
    auto window = host.window();
    auto goods = fetchWalkGoods(host);
    if (!stepDone(host, window && !goods.empty(), "goods lists: the server's goods did not come")) {
        return pictures.written();
    }
    for (int64_t style : {ListStyleSet::Small, ListStyleSet::Middle, ListStyleSet::Big}) {
        // The pair lives to the end of the loop body, past removeFromSuperview, so the rows'
        // source is there for as long as the list is shown.
        auto shown = makeGoodsList(goods, style, contentArea(*window));
        auto list = shown.view;
        window->addSubview(list);
        list->layoutIfNeeded();
        host.waitFor([&] { return picturesLoaded(*list); });
        pictures.takeAsItIs("30-goods-list-style-" + std::to_string(style));
        list->removeFromSuperview();
    }
    return pictures.written();
}

} // namespace headless
