#include "ArticlePages.h"

#include "AppConfig.h"
#include "MMHTTPRequest.h"
#include "MMReplyEnvelope.h"
#include "net/state/MMNetworkNotifcator.h"
#include "store/ArticleModel.h"
#include "widgets/Utils.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace {

constexpr const char* KindKey = "refreshType";

ArticlePages::Articles articlesOf(const kit::Value* data) {
    ArticlePages::Articles articles;
    if (!data || !data->is_array()) {
        return articles;
    }
    for (const auto& entry : *data) {
        if (auto article = entry.is_null() ? nullptr : ArticleModel::jsonPaserOneArticleWithDictionary(entry)) {
            articles.push_back(std::move(article));
        }
    }
    return articles;
}

bool sameArticle(const std::shared_ptr<ArticleModel>& one, const std::shared_ptr<ArticleModel>& other) {
    return one->article_id == other->article_id;
}

} // namespace

std::shared_ptr<ArticlePages> ArticlePages::create(RefreshType firstRequest, Finished finished) {
    return std::make_shared<ArticlePages>(firstRequest, std::move(finished));
}

ArticlePages::ArticlePages(RefreshType firstRequest, Finished finished)
    : m_finished(std::move(finished)), m_refreshType(firstRequest) {}

void ArticlePages::refresh() {
    m_curPage = 1;
    m_refreshType = Refresh;
    getRewardList();
}

void ArticlePages::autoRequestGoods() {
    m_state = true;
    m_curPage += 1;
    m_refreshType = NextPage;
    getRewardList();
}

void ArticlePages::getRewardList() {
    RefreshType type = m_refreshType;
    int64_t page = type == NextPage ? m_curPage : 1;
    auto form = MMHTTPRequest::pathForm({{"page", std::to_string(page)},
                                         {"limit", std::to_string(PageSize)},
                                         {"sort_type", "1"},
                                         {"attr_id", "0"},
                                         {"device_id", Utils::getUUID().value_or("")},
                                         {"qid", "1"},
                                         {"channel_id", std::to_string(m_channel_id)}});
    auto request =
        MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + ListPath, form, weak_from_this());
    request->setTag(ListTag);
    kit::Value kind = kit::Value::object();
    kind[KindKey] = int32_t(type);
    request->setOtherInfo(std::move(kind));
    request->startRequest();
}

void ArticlePages::requestDidFinishLoading(MMHTTPRequest& request) {
    handleRewardList(MMReplyEnvelope::read(request), RefreshType(kit::readInteger(request.otherInfo(), KindKey)));
}

void ArticlePages::requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError&) {
    // Only a next page moved the counter forward; a refresh or a first load asked for page 1.
    if (kit::readInteger(request.otherInfo(), KindKey) == NextPage) {
        m_curPage -= 1;
    }
    if (!MMNetworkNotifcator::sharedNotifcator()->showNotNetLabel()) {
        Utils::shareUtils()->showTipBarViewWithTip(NetworkTip, TipY);
    }
    finish();
}

void ArticlePages::handleRewardList(const MMReplyEnvelope& reply, RefreshType type) {
    Articles articles = articlesOf(kit::member(reply.reply(), "data"));
    if (type == Refresh) {
        handleRefresh(std::move(articles));
    } else if (articles.empty()) {
        Utils::showCusRe(LastPageToast);
    } else {
        m_state = false;
        deduplication(std::move(articles));
    }
    finish();
}

void ArticlePages::handleRefresh(Articles articles) {
    if (articles.empty()) {
        Utils::shareUtils()->showTipBarViewWithTip(NetworkTip, TipY);
        return;
    }
    if (m_isFirst) {
        m_dataSource = std::move(articles);
        m_isFirst = false;
        return;
    }
    if (m_dataSource.empty() || sameArticle(articles.front(), m_dataSource.front())) {
        Utils::shareUtils()->showTipBarViewWithTip(NothingNewTip, TipY);
        return;
    }
    // A refresh's page holds the new articles and then ones the list shows already: those stay
    // where they are, so that no article is listed twice.
    std::erase_if(articles, [this](const std::shared_ptr<ArticleModel>& fresh) {
        return std::any_of(m_dataSource.begin(), m_dataSource.end(),
                           [&](const auto& shown) { return sameArticle(shown, fresh); });
    });
    m_dataSource.insert(m_dataSource.begin(), articles.begin(), articles.end());
}

void ArticlePages::deduplication(Articles articles) {
    if (!m_dataSource.empty() && sameArticle(articles.front(), m_dataSource.back())) {
        m_dataSource.pop_back();
    }
    m_dataSource.insert(m_dataSource.end(), articles.begin(), articles.end());
}

void ArticlePages::finish() {
    if (m_finished) {
        m_finished();
    }
}
