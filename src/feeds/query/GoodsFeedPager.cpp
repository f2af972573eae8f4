#include "GoodsFeedPager.h"

#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "net/MMReplyEnvelope.h"
#include "net/state/MMNetworkNotifcator.h"
#include "store/GoodsModel.h"
#include "store/MMJsonPaserManager.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"

#include <nlohmann/json.hpp>

namespace {

// The paging key of the last goods the server sent, also when the user disliked that goods item
// (the next page then starts after it, not before it).
std::optional<int64_t> lastSentGid(const kit::Value& data) {
    if (!data.is_array() || data.empty() || !data.back().is_object()) {
        return std::nullopt;
    }
    const kit::Value* gid = kit::member(data.back(), "last_create_time_gid");
    return gid ? kit::integerOf(*gid) : std::nullopt;
}

int64_t feedIdOf(const std::shared_ptr<GoodsModel>& goods) {
    return goods->feed_id;
}

} // namespace

std::shared_ptr<GoodsFeedPager> GoodsFeedPager::make(std::weak_ptr<GoodsFeedPagerDelegate> delegate) {
    auto pager = std::make_shared<GoodsFeedPager>();
    pager->m_delegate = std::move(delegate);
    return pager;
}

GoodsFeedPager::GoodsFeedPager() = default;

GoodsFeedPager::~GoodsFeedPager() {
    if (m_paging.request()) {
        m_paging.request()->cancelRequest();
    }
}

void GoodsFeedPager::restart() {
    stopRequest();
    m_goodsArray.clear();
    m_query.restart();
    m_isOver = false;
    requestGoods();
}

void GoodsFeedPager::requestGoods() {
    if (m_hidesTipBeforeRequest) {
        Utils::shareUtils()->hideTipeAnimated(true);
    }
    if (m_isOver) {
        if (auto owner = delegate()) {
            owner->goodsFeedIsOver();
        }
        return;
    }
    if (m_paging.isRequesting()) {
        return;
    }
    if (m_goodsArray.empty()) {
        if (auto owner = delegate()) {
            owner->goodsFeedWillLoadEmptyList();
        }
    }
    m_query.currentPage = std::max<int64_t>(1, m_query.currentPage);
    GoodsFeedQuery::Pairs pairs = m_form ? m_form(m_query) : m_query.pairs();
    auto request = MMHTTPRequest::postWithBaseURLString(AppConfig::shared()->apiRoot() + m_path,
                                                        MMHTTPRequest::pathForm(pairs), weak_from_this());
    request->setTag(0);
    request->setHTTPBody(MMHTTPRequest::formBody(pairs));
    m_paging.setPage(m_query.currentPage);
    m_paging.send(std::move(request));
}

void GoodsFeedPager::requestNextPage() {
    if (m_paging.isRequesting()) {
        return;
    }
    if (!m_isOver) {
        ++m_query.currentPage;
    }
    requestGoods();
}

void GoodsFeedPager::stopRequest() {
    if (m_paging.isRequesting()) {
        m_paging.cancel();
        m_query.currentPage = m_paging.page();
    }
}

void GoodsFeedPager::requestDidFinishLoading(MMHTTPRequest& request) {
    // An error page, an unreadable reply or a refusal is a failure like a lost connection: the
    // same page is asked again later instead of ending the stage.
    switch (m_paging.take(request)) {
    case ListPaging::Delivery::NotCurrent:
        return;
    case ListPaging::Delivery::Failed:
        fail();
        return;
    case ListPaging::Delivery::Page:
        dealGoodsData(request.responseData());
        return;
    }
}

void GoodsFeedPager::requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError&) {
    if (m_paging.isCurrent(request)) {
        m_paging.fail();
        fail();
    }
}

void GoodsFeedPager::fail() {
    // The owner may let the pager go as it hears of the failure; the tip below still reads it.
    auto self = shared_from_this();
    m_query.currentPage = m_paging.page();
    // The owner ends its footer first: the list springs back into range, and a scroll hides the tip.
    if (auto owner = delegate()) {
        owner->goodsFeedDidFail();
    }
    if (m_showsFailureTip && !MMNetworkNotifcator::sharedNotifcator()->showNotNetLabel()) {
        Utils::shareUtils()->showTipBarViewWithTip(WeakNetworkTip, m_tipOriginY);
    }
}

void GoodsFeedPager::dealGoodsData(const std::string& body) {
    // Keep the owner alive through its callbacks: it may drop the pager from one of them.
    auto self = shared_from_this();
    MMReplyEnvelope envelope = MMReplyEnvelope::fromReply(200, body);
    const kit::Value& data = envelope.data();
    GoodsFeedPage page;
    page.sent = data.is_array() ? data.size() : 0;
    page.wasEmpty = m_goodsArray.empty();
    auto* paser = MMJsonPaserManager::sharedPaser().get();
    GoodsList goods =
        (m_mappingTag ? paser->jsonPaserGoodsWithDataTagModel(body, m_mappingTag) : paser->jsonPaserGoodsWithData(body))
            .value_or(GoodsList{});
    if (m_endless) {
        dealEndlessPage(data, goods, page);
        return;
    }
    if (page.wasEmpty) {
        kit::AppContext::current().notifications().post(RemoveIndicatorNotification);
    }
    size_t listed = m_goodsArray.size();
    if (!ListPaging::appendNewRows(m_goodsArray, goods, feedIdOf) && !goods.empty()) {
        // Goods all listed already: the page counts as an empty one.
        page.sent = 0;
    }
    page.added = m_goodsArray.size() - listed;
    if (page.sent >= m_fullPageCount) {
        page.outcome = GoodsFeedPage::Outcome::Full;
        keepPagingKey(data);
    } else if (std::optional<int64_t> next =
                   m_stageRule ? m_stageRule(m_query)
                               : GoodsFeedQuery::stageAfterShortPage(m_query.feedListState, m_query.sortType)) {
        page.outcome = GoodsFeedPage::Outcome::NextStage;
        m_query.feedListState = *next;
        m_query.lastCreateTimeGid = 0;
        m_query.currentPage = 1;
        m_isOver = false;
        requestGoods();
    } else {
        page.outcome = GoodsFeedPage::Outcome::End;
        m_query.currentPage = std::max<int64_t>(0, m_query.currentPage - 1);
        m_isOver = true;
    }
    if (auto owner = delegate()) {
        owner->goodsFeedDidLoadPage(page);
    }
}

void GoodsFeedPager::keepPagingKey(const kit::Value& data) {
    std::optional<int64_t> gid = lastSentGid(data);
    if (!gid && !m_goodsArray.empty()) {
        gid = m_goodsArray.back()->last_create_time_gid;
    }
    m_query.lastCreateTimeGid = gid.value_or(m_query.lastCreateTimeGid);
}

void GoodsFeedPager::dealEndlessPage(const kit::Value& data, const GoodsList& goods, GoodsFeedPage page) {
    auto self = shared_from_this();
    page.outcome = GoodsFeedPage::Outcome::Full;
    // A refresh's first page replaces the list once it is in.
    bool replaces = m_query.currentPage <= 1;
    GoodsList listed = replaces ? GoodsList{} : m_goodsArray;
    bool broughtNew = ListPaging::appendNewRows(listed, goods, feedIdOf);
    if (page.sent == 0 || (!goods.empty() && !broughtNew)) {
        // Nothing came, or only goods listed already: the list stays as it is and the same page is
        // asked next time.
        page.added = 0;
        m_query.currentPage = std::max<int64_t>(0, m_query.currentPage - 1);
    } else {
        page.wasEmpty = replaces || m_goodsArray.empty();
        page.added = listed.size() - (replaces ? 0 : m_goodsArray.size());
        m_goodsArray = std::move(listed);
        if (page.wasEmpty) {
            kit::AppContext::current().notifications().post(RemoveIndicatorNotification);
        }
        keepPagingKey(data);
    }
    if (auto owner = delegate()) {
        owner->goodsFeedDidLoadPage(page);
    }
}
