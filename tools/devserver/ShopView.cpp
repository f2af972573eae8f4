#include "ShopView.h"

#include "DevServer.h"
#include "DislikeBook.h"
#include "FixtureFiles.h"
#include "FixtureTimes.h"
#include "JsonFields.h"
#include "WatchBook.h"

#include <algorithm>
#include <cmath>

namespace devserver {

Shop::Shop(std::shared_ptr<GoodsCatalogue> catalogue, std::optional<int64_t> now)
    : m_catalogue(std::move(catalogue)), m_startNow(now.value_or(FixtureMoment)),
      m_started(std::chrono::steady_clock::now()) {}

int64_t Shop::now() const {
    auto since = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_started);
    return m_startNow + since.count();
}

int64_t Shop::momentOf(const ReceivedRequest& request) const {
    std::optional<double> appTime = signedAppTimeOf(request);
    return appTime ? static_cast<int64_t>(std::floor(*appTime)) : now();
}

ShopView::ShopView(const Shop& shop, const ReceivedRequest& request)
    : m_catalogue(shop.catalogue()), m_watches(shop.watches()), m_dislikes(shop.dislikes()), m_request(request),
      m_moment(shop.momentOf(request)), m_sign(request.header("usersign").value_or("")) {}

GoodsFilter ShopView::inState(std::optional<SaleState> state) const {
    GoodsFilter filter;
    filter.state = state;
    filter.moment = m_moment;
    if (m_dislikes && !m_sign.empty()) {
        if (!m_disliked) {
            m_disliked = m_dislikes->disliked(m_sign);
        }
        filter.leftOut = &*m_disliked;
    }
    return filter;
}

GoodsFilter ShopView::askedFilter(std::optional<SaleState> state) const {
    GoodsFilter filter = inState(state);
    int64_t sex = integerPair(m_request, "sex", 0);
    filter.audience = sex == 1 ? Audience::Men : sex == 2 ? Audience::Women : Audience::Everyone;
    // "shops" names the malls a list is of; a list of every mall, or of none the catalogue knows, is
    // of them all.
    for (const std::string& mall : listPair(m_request, "shops")) {
        if (m_catalogue.isMall(mall)) {
            filter.malls.push_back(mall);
        }
    }
    filter.comingOnly = integerPair(m_request, "is_yugao", 0) == 1;
    return filter;
}

PageSpan ShopView::pageOf(const std::vector<size_t>& listed, const GoodsCatalogue::GoodsOrder& before) const {
    auto count = static_cast<int64_t>(listed.size());
    std::optional<int64_t> key = wholeNumberPair(m_request, "last_create_time_gid", 0);
    std::optional<size_t> last = key ? m_catalogue.goodsWithPagingKey(*key) : std::nullopt;
    if (!last) {
        return pageSpanOf(m_request, count, 40);
    }
    int64_t first = std::upper_bound(listed.begin(), listed.end(), *last, before) - listed.begin();
    PageSpan rest = pageSpan(1, wholeNumberPair(m_request, "limit", 40), count - first);
    return {first + rest.first, first + rest.end};
}

// The catalogue's count of watchers holds the watches every user has from the start; the watches
// made and dropped here move it.
void ShopView::addOwnFields(size_t index, nlohmann::json& record) const {
    record["collection_status"] = watches(index) ? "1" : "0";
    if (!m_watches) {
        return;
    }
    if (int64_t more = m_watches->moreWatchersOf(m_catalogue.ownId(index))) {
        int64_t count = wholeNumberOfText(record.value("collection_num", std::string())).value_or(0);
        std::string watchers = std::to_string(std::max<int64_t>(0, count + more));
        record["collection_num"] = watchers;
        record["collection_count"] = watchers;
    }
}

nlohmann::json ShopView::record(size_t index, const nlohmann::json& changes) const {
    nlohmann::json record = m_catalogue.recordOf(index, m_catalogue.ownId(index));
    for (const auto& [key, value] : changes.items()) {
        record[key] = value;
    }
    addOwnFields(index, record);
    return record;
}

std::optional<nlohmann::json> ShopView::recordOf(int64_t id) const {
    std::optional<size_t> index = m_catalogue.goodsItemOf(id);
    if (!index) {
        return std::nullopt;
    }
    nlohmann::json record = m_catalogue.recordOf(*index, id);
    addOwnFields(*index, record);
    return record;
}

bool ShopView::watches(size_t index) const {
    if (!m_watches || m_sign.empty()) {
        return false;
    }
    if (!m_watched) {
        m_watched = m_watches->watchedGoods(m_sign);
    }
    return m_watched->contains(m_catalogue.ownId(index));
}

} // namespace devserver
