// The recommend header's two requests, one after the other: the articles (with the block texts,
// the group-buy items and two settings of the reply), then the best sellers, after which the hot
// searches and the bottom head complete the header.
#include "ArticleView.h"

#include "FirstView.h"

#include "AppDelegate.h"
#include "articles/DiscoverInfoVC.h"
#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "net/state/MMNetworkNotifcator.h"
#include "store/ArticleModel.h"
#include "store/GoodsModel.h"
#include "store/GroupModel.h"
#include "store/MMDBManager.h"
#include "store/MMJsonPaserManager.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/base/Value.h"
#include "kit/ui/NavigationController.h"

#include <algorithm>

namespace {

// An absent key (null pointer), a JSON null and "" count as empty. A number such as 0, or an empty
// array or object, does not, so its text is still taken.
bool isEmptyValue(const kit::Value* value) {
    return !value || value->is_null() || (value->is_string() && value->get<std::string>().empty());
}

// The first channel's id of an article, as text.
std::string firstChannelId(const ArticleModel& article) {
    // Guards the access to element 0. An article whose channel list is missing, of another type or
    // empty yields an empty id instead.
    if (!article.channel_list.is_array() || article.channel_list.empty()) {
        return {};
    }
    return kit::readText(article.channel_list[0], "channel_id");
}

} // namespace

// First link of the chain: the reply comes back under ArticleTag to handleArticles, which then
// starts the best sellers' request.
void ArticleView::requestArticles() {
    // The cast to a whole number keeps a fraction out of the form's text; std::to_string on a
    // double would append six decimals.
    startRequest(ArticlePath,
                 MMHTTPRequest::pathForm({{"device_id", Utils::getUUID().value_or("")},
                                          {"qid", "1"},
                                          {"time_chuo", std::to_string(int64_t(Utils::timeStampOfHour(12, 0)))}}),
                 ArticleTag);
}

void ArticleView::requestHotGoods() {
    startRequest(HotGoodsPath, MMHTTPRequest::pathForm({{"page", "1"}}), HotGoodsTag);
}

// m_requests holds the request until one of the two callbacks below drops it. The request gets the
// view as a weak delegate, so a pending request does not keep a closed view alive. The tag is set
// before the start because the callback tells the replies apart by it.
void ArticleView::startRequest(const std::string& path, const std::string& form, int64_t tag) {
    auto request = MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + path, form,
                                                       std::weak_ptr<MMHTTPRequestDelegate>(sharedSelf<ArticleView>()));
    request->setTag(tag);
    m_requests.push_back(request);
    request->startRequest();
}

void ArticleView::requestDidFinishLoading(MMHTTPRequest& request) {
    // Matched by address, so another request still under way stays held.
    std::erase_if(m_requests, [&](const auto& held) { return held.get() == &request; });
    // A body that is no readable JSON counts as an empty success, and the chain goes on.
    kit::Value reply = Utils::jsonFromData(request.responseData()).value_or(kit::Value::object());
    // Readable JSON of another shape, such as [1], is treated like an unreadable body, since the
    // handlers look up members by key.
    if (!reply.is_object()) {
        reply = kit::Value::object();
    }
    // A missing errno reads as 0, which is success. With another value, say 5, the reply is
    // dropped and the chain stops: for the articles' reply that means requestHotGoods is not
    // reached.
    if (kit::readInteger(reply, "errno", 0) != 0) {
        return;
    }
    if (request.tag() == ArticleTag) {
        handleArticles(reply);
    } else if (request.tag() == HotGoodsTag) {
        handleHotGoods(reply);
    }
}

// A failed request ends the chain as well: the user gets the network notice and no handler runs.
void ArticleView::requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError&) {
    std::erase_if(m_requests, [&](const auto& held) { return held.get() == &request; });
    MMNetworkNotifcator::sharedNotifcator()->showNotNetLabel();
}

// Takes the texts in before it builds the blocks. Each part of the reply is optional, and the best
// sellers are requested at the end whichever parts were there.
void ArticleView::handleArticles(const kit::Value& reply) {
    if (const kit::Value* words = kit::member(reply, "words"); words && words->is_object()) {
        readWords(*words);
    }
    storeReplySettings(reply);
    const kit::Value* data = kit::member(reply, "data");
    if (data && data->is_array() && !data->empty()) {
        // The parser takes the whole reply as text, hence the dump. A list it can't parse counts
        // as empty, so the old articles are cleared all the same, whereas a missing or empty
        // "data" leaves them as they were.
        auto articles = MMJsonPaserManager::sharedPaser()->jsonPaserArticleListWithData(reply.dump());
        m_fuliArray.clear();
        for (const auto& article : articles.value_or(ArticleList{})) {
            // Only the first channel decides: an article that lists NotWelfareChannel second stays
            // in the block.
            if (firstChannelId(*article) != NotWelfareChannel) {
                m_fuliArray.push_back(article);
            }
        }
        // The setting holds back the view, not the data: m_fuliArray is filled either way.
        if (!hiddenSetting(HiddenFuLiKey)) {
            buildFuLiView();
        }
    }
    const kit::Value* groups = kit::member(reply, "tuangou");
    if (groups && groups->is_array() && !groups->empty()) {
        m_groupArray = MMJsonPaserManager::sharedPaser()
                           ->jsonPaserGroupListWithData(reply.dump(), "tuangou")
                           .value_or(GroupList{});
        buildGroupView();
    }
    requestHotGoods();
}

void ArticleView::readWords(const kit::Value& words) {
    // Keeps the present text when the key is absent, null or empty, unlike setOrDefault below,
    // which overwrites it in each case.
    auto replaceWhenGiven = [&](const char* key, std::string& desc) {
        const kit::Value* value = kit::member(words, key);
        if (!isEmptyValue(value)) {
            desc = kit::readText(words, key);
        }
    };
    replaceWhenGiven("hongbao", m_fuliDesc);
    replaceWhenGiven("tuangou", m_groupDesc);
    // These three fall back to their defaults only when the server sends null or an empty text;
    // a key it leaves out leaves the head without a description.
    auto setOrDefault = [&](const char* key, std::string& desc, const char* fallback) {
        const kit::Value* value = kit::member(words, key);
        if (value && isEmptyValue(value)) {
            desc = fallback;
        } else {
            desc = value ? kit::readText(words, key) : std::string();
        }
    };
    setOrDefault("24hourHot", m_hotDesc, "精选24小时内最畅销的宝贝~");
    setOrDefault("hotSearch", m_searchDesc, "看看大家都在搜什么宝贝~");
    setOrDefault("selectedGoods", m_goodsDesc, "小编精心挑选的人气商品～");
}

// Copies two values of the reply into the app's settings under their own keys. An absent or null
// value leaves what an earlier reply stored.
void ArticleView::storeReplySettings(const kit::Value& reply) {
    auto& settings = kit::AppContext::current().settings();
    for (auto [from, to] : {std::pair{"jiaqun", JiaqunKey}, std::pair{"recommend_count", RecommendCountKey}}) {
        const kit::Value* value = kit::member(reply, from);
        if (value && !value->is_null()) {
            settings.setObject(to, *value);
            settings.synchronize();
        }
    }
}

// Last link of the chain. The search block, the bottom head, the colours and the removal of the
// indicator don't depend on the goods in the reply, so an empty success still completes the
// header.
void ArticleView::handleHotGoods(const kit::Value& reply) {
    const kit::Value* data = kit::member(reply, "data");
    // The block needs at least three entries: with two it is not built, with five the first three
    // are used. An entry that the parser rejects is skipped, so fewer than three goods can come
    // out.
    if (data && data->is_array() && data->size() > 2) {
        for (size_t i = 0; i < 3; ++i) {
            if (auto goods = MMJsonPaserManager::sharedPaser()->jsonPaserOneGoodsWithDictionary((*data)[i])) {
                m_hotArray.push_back(goods);
            }
        }
        if (!hiddenSetting(HiddenHotGoodsKey)) {
            buildHotView();
        }
    }
    // Without stored searches the block works on an empty array rather than on a null value.
    auto stored = FirstView::getSearchArray();
    m_searchArray = stored.value_or(kit::Value::array());
    if (!hiddenSetting(HiddenHotSearchKey)) {
        buildSearchView();
    }
    if (stored) {
        FirstView::keyedArchiverInteArray(*stored);
    }
    buildGoodsHead();
    // Comes after the build calls, so that the views they add exist when the colours are applied.
    initColorWithStatus(Utils::getNightModeStatus());
    postReload();
    if (m_indicator) {
        m_indicator->removeFromSuperview();
        m_indicator.reset();
    }
}

// Marks the article read, counts the visit and opens its page. The database entry is made once per
// article, but read_num goes up at each opening. An article with the id "0" is marked and counted
// without a page.
void ArticleView::openArticle(const std::shared_ptr<ArticleModel>& article) {
    auto database = MMDBManager::sharedManager();
    if (!database->articleIsRead(article)) {
        database->insertOneReadArticle(article);
    }
    ++article->read_num;
    if (article->article_id == "0") {
        return;
    }
    article->article_url = DiscoverInfoVC::articleDetailURL();
    auto page = std::make_shared<DiscoverInfoVC>();
    page->setArticleChannel(1);
    // The page keeps both callbacks, so they hold the article and this view weakly. If either is
    // gone by the time the user collects the article or takes it back, the callback does nothing.
    std::weak_ptr<ArticleModel> weakArticle = article;
    std::weak_ptr<ArticleView> weak = weakSelf<ArticleView>();
    page->setAddBlock([weakArticle, weak] {
        auto collected = weakArticle.lock();
        auto view = weak.lock();
        if (collected && view) {
            ++collected->collection_number;
            collected->collection_status = true;
            view->reloadWelfareTable();
        }
    });
    page->setRemoveBlock([weakArticle, weak] {
        auto collected = weakArticle.lock();
        auto view = weak.lock();
        if (collected && view) {
            --collected->collection_number;
            collected->collection_status = false;
            view->reloadWelfareTable();
        }
    });
    page->setArtModel(article);
    auto app = AppDelegate::current();
    if (app && app->nav()) {
        app->nav()->pushViewController(page, true);
    }
    // Lets the row show the raised read count and its read state when the user comes back.
    reloadWelfareTable();
}

// The collect callbacks can run long after the page was opened, so the table is checked on each
// call.
void ArticleView::reloadWelfareTable() {
    if (m_tableView) {
        m_tableView->reloadData();
    }
}
