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
    // One list request at a time: the one on its way ends the pulls when it is taken in.
    if (m_paging.isRequesting()) {
        return;
    }
    m_state = true;
    if (m_paging.isOver()) {
        Utils::showCusRe(LastPageToast);
        finish();
        return;
    }
    m_paging.nextPage();
    m_refreshType = NextPage;
    m_pagesThisPull = 1;
    sendPage(NextPage);
}

void ArticlePages::getRewardList() {
    if (m_refreshType == NextPage) {
        if (!m_paging.isRequesting() && !m_paging.isOver()) {
            m_pagesThisPull = 1;
            sendPage(NextPage);
        }
        return;
    }
    if (m_refreshType == Refresh && !m_refreshing) {
        // A next page on its way gives way; the list keeps its place below the refresh.
        m_paging.cancel();
        m_stoodPage = m_paging.page();
        m_stoodOver = m_paging.isOver();
        m_refreshing = true;
    }
    m_paging.restart();
    sendPage(m_refreshType);
}

void ArticlePages::stopRequest() {
    m_paging.cancel();
    if (m_refreshing) {
        keepPlace();
    }
}

void ArticlePages::keepPlace() {
    m_refreshing = false;
    m_paging.setPage(m_stoodPage);
    if (m_stoodOver) {
        m_paging.end(false);
    }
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
    if (type == Refresh) {
        keepPlace();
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
    } else if (deduplication(std::move(articles)) > 0) {
        m_state = false;
    } else if (type == NextPage && m_pagesThisPull < PagesPerPull && m_paging.nextPage()) {
        // New articles put on top since the list began move its pages down, so a page may hold
        // only articles the list shows already: the one after it comes at once. A server that
        // answers every page past its last with the last one would have the list ask on without
        // end, so a pull asks only a few pages; the next pull goes on from there. Until a page
        // brings something new, scrolling near the end asks for nothing.
        ++m_pagesThisPull;
        sendPage(NextPage);
        return;
    }
    finish();
}

// Page 1 replaces the list when the list has no place to keep (a cached list, no rows, or a page
// of only new articles, beyond which more new ones may wait); otherwise its new articles go on
// top and the list pages on from where it stood.
void ArticlePages::handleRefresh(Articles articles) {
    if (articles.empty()) {
        keepPlace();
        Utils::shareUtils()->showTipBarViewWithTip(NetworkTip, TipY);
        return;
    }
    m_refreshing = false;
    if (m_isFirst || m_dataSource.empty() || std::none_of(articles.begin(), articles.end(), isShown())) {
        m_dataSource = std::move(articles);
        m_isFirst = false;
        return;
    }
    keepPlace();
    // An article kept first (a pinned one) may stand above new ones: only an unseen article
    // tells whether anything new came.
    if (std::all_of(articles.begin(), articles.end(), isShown())) {
        Utils::shareUtils()->showTipBarViewWithTip(NothingNewTip, TipY);
        return;
    }
    // Each new article goes under the shown one it follows on page 1, or on top when none does;
    // shown articles stay where they are.
    auto insertAt = m_dataSource.begin();
    for (auto& article : articles) {
        auto shown = std::find_if(m_dataSource.begin(), m_dataSource.end(),
                                  [&](const auto& row) { return sameArticle(row, article); });
        if (shown != m_dataSource.end()) {
            insertAt = std::next(shown);
        } else {
            insertAt = std::next(m_dataSource.insert(insertAt, std::move(article)));
        }
    }
}

size_t ArticlePages::deduplication(Articles articles) {
    size_t listed = m_dataSource.size();
    ListPaging::appendNewRows(m_dataSource, articles, [](const auto& article) { return article->article_id; });
    return m_dataSource.size() - listed;
}

std::function<bool(const std::shared_ptr<ArticleModel>&)> ArticlePages::isShown() const {
    return [this](const std::shared_ptr<ArticleModel>& article) {
        return std::any_of(m_dataSource.begin(), m_dataSource.end(),
                           [&](const auto& shown) { return sameArticle(shown, article); });
    };
}

void ArticlePages::finish() {
    if (m_finished) {
        m_finished();
    }
}
