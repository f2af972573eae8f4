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
    m_refreshType = Refresh;
    getRewardList();
}

void ArticlePages::autoRequestGoods() {
    m_state = true;
    if (!m_paging.nextPage()) {
        finish();
        return;
    }
    m_refreshType = NextPage;
    sendPage(NextPage);
}

void ArticlePages::getRewardList() {
    if (m_refreshType != NextPage) {
        m_paging.restart();
    } else if (m_paging.isRequesting() || m_paging.isOver()) {
        return;
    }
    sendPage(m_refreshType);
}

void ArticlePages::sendPage(RefreshType type) {
    auto form = MMHTTPRequest::pathForm({{"page", std::to_string(m_paging.page())},
                                         {"limit", std::to_string(PageSize)},
                                         {"sort_type", "1"},
                                         {"attr_id", "0"},
                                         {"device_id", Utils::getUUID().value_or("")},
                                         {"qid", "1"},
                                         {"channel_id", std::to_string(m_channel_id)}});
    auto request = MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + ListPath, form, {});
    request->setTag(ListTag);
    auto weak = weak_from_this();
    m_paging.load(
        request,
        [weak, type](const MMReplyEnvelope& reply) {
            if (auto pages = weak.lock()) {
                pages->handleRewardList(reply, type);
            }
        },
        [weak, type](const MMReplyEnvelope&) {
            if (auto pages = weak.lock()) {
                pages->handleFailure(type);
            }
        });
}

void ArticlePages::handleFailure(RefreshType type) {
    // A refresh puts its page in front of the list, so the pages below stay where they were.
    if (type != NextPage) {
        m_paging.setPage(1);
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
        m_paging.end();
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
