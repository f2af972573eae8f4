/*
 * Answers goods requests as of one moment and for one user: a ShopView fixes both when it is
 * built, then filters the catalogue, picks a page and makes the records. Lists travel as catalogue
 * indices and pages as places within such a list; listedIn turns places back into goods for the
 * records. Pages served are noted in the cursors held by Shop, by which later requests by page
 * number are placed. The user's watches and dislikes are read at first need and kept for the
 * view's life.
 */
#include "ShopView.h"

#include "ApiReplies.h"
#include "DislikeBook.h"
#include "FixtureFiles.h"
#include "FixtureTimes.h"
#include "JsonFields.h"
#include "ServerMessages.h"
#include "WatchBook.h"

#include <algorithm>
#include <cmath>

namespace devserver {

Shop::Shop(std::shared_ptr<GoodsCatalogue> catalogue, std::optional<int64_t> now)
    : m_catalogue(std::move(catalogue)), m_startNow(now.value_or(FixtureMoment)),
      m_started(std::chrono::steady_clock::now()) {}

// The steady clock keeps a change of the machine's time from moving the shop's. Part seconds are
// cut, so 2.7 seconds after a start at 1000 it is 1002.
int64_t Shop::now() const {
    auto since = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_started);
    return m_startNow + since.count();
}

int64_t Shop::momentOf(const ReceivedRequest& request) const {
    std::optional<double> appTime = signedAppTimeOf(request);
    return appTime ? static_cast<int64_t>(std::floor(*appTime)) : now();
}

// The request is kept by reference, so it must outlive the view.
ShopView::ShopView(const Shop& shop, const ReceivedRequest& request)
    : m_catalogue(shop.catalogue()), m_cursors(shop.cursors()), m_watches(shop.watches()), m_dislikes(shop.dislikes()),
      m_request(request), m_moment(shop.momentOf(request)), m_sign(request.header("usersign").value_or("")) {}

GoodsFilter ShopView::inState(std::optional<SaleState> state) const {
    GoodsFilter filter;
    filter.state = state;
    filter.moment = m_moment;
    if (m_dislikes && !m_sign.empty()) {
        if (!m_disliked) {
            m_disliked = m_dislikes->disliked(m_sign);
        }
        // Points into this view's own set, so the filter must not be used after the view is gone.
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

namespace {

PagePlaces placesIn(PageSpan span) {
    PagePlaces places;
    for (int64_t at = span.first; at < span.end; ++at) {
        places.push_back(static_cast<size_t>(at));
    }
    return places;
}

} // namespace

PagePlaces ShopView::pageOf(const std::vector<size_t>& listed, const GoodsCatalogue::GoodsOrder& before) const {
    std::optional<int64_t> key = wholeNumberPair(m_request, "last_create_time_gid", 0);
    std::optional<size_t> last = key ? m_catalogue.goodsWithPagingKey(*key) : std::nullopt;
    if (!last) {
        return pageOf(listed);
    }
    auto count = static_cast<int64_t>(listed.size());
    // The search needs listed sorted by before, and finds the first place after the key's goods
    // even if that goods has left. With it at place 3 of 10, first is 4 and 6 remain; a span of
    // {0, 4} in that rest becomes places 4 to 7.
    int64_t first = std::upper_bound(listed.begin(), listed.end(), *last, before) - listed.begin();
    PageSpan rest = pageSpan(1, wholeNumberPair(m_request, "limit", 40), count - first);
    PagePlaces places = placesIn({first + rest.first, first + rest.end});
    remember(PageCursors::listAskedBy(m_request), listed, places);
    return places;
}

PagePlaces ShopView::pageOf(const std::vector<size_t>& listed) const {
    return numberedPage(listed, wholeNumberPair(m_request, "limit", 40));
}

PagePlaces ShopView::pageOfLength(const std::vector<size_t>& listed, int64_t length) const {
    return numberedPage(listed, length);
}

PagePlaces ShopView::numberedPage(const std::vector<size_t>& listed, std::optional<int64_t> length) const {
    std::optional<int64_t> page = wholeNumberPair(m_request, "page", 1);
    // A page or length that cannot be read or is out of range gives an empty page and leaves the
    // cursor as it was.
    if (!page || *page < 1 || !length || *length < 1 || *length > MostPerPage) {
        return {};
    }
    std::optional<std::string> list = PageCursors::listAskedBy(m_request);
    std::optional<std::vector<size_t>> served = list ? m_cursors.servedBefore(*list, *page) : std::nullopt;
    PagePlaces places;
    if (served) {
        places = PageCursors::placesAfter(listed, *served, *length);
    } else {
        places = placesIn(pageSpan(page, length, static_cast<int64_t>(listed.size())));
    }
    remember(list, listed, places);
    return places;
}

void ShopView::remember(const std::optional<std::string>& list, const std::vector<size_t>& listed,
                        const PagePlaces& places) const {
    std::optional<int64_t> page = wholeNumberPair(m_request, "page", 1);
    if (!list || !page) {
        return;
    }
    std::vector<size_t> goods;
    for (size_t place : places) {
        // Goods are kept rather than places, because places shift when a goods item leaves the
        // list.
        goods.push_back(listed[place]);
    }
    m_cursors.served(*list, *page, std::move(goods), listed.size());
}

std::vector<ListedGoods> ShopView::listedIn(const std::vector<size_t>& listed, const PagePlaces& places) {
    std::vector<ListedGoods> page;
    for (size_t place : places) {
        page.emplace_back(listed[place]);
    }
    return page;
}

std::optional<ListedGoods> ShopView::listedUnder(int64_t id) const {
    std::optional<size_t> index = m_catalogue.goodsItemOf(id);
    if (!index) {
        return std::nullopt;
    }
    return ListedGoods(*index, nlohmann::json::object(), id);
}

GoodsRecords ShopView::records(std::vector<ListedGoods> listed) const {
    std::vector<GoodsRecords::Kept> kept;
    std::vector<int64_t> ownIds;
    for (const ListedGoods& goods : listed) {
        kept.push_back({watches(goods.goods), 0});
        ownIds.push_back(m_catalogue.ownId(goods.goods));
    }
    if (m_watches && !listed.empty()) {
        // One call asks for the whole page. Its counts are matched to the goods by position, so
        // ownIds, kept and listed must stay in the same order.
        std::vector<int64_t> more = m_watches->moreWatchersOf(ownIds);
        for (size_t at = 0; at < kept.size(); ++at) {
            kept[at].moreWatchers = more[at];
        }
    }
    return {m_catalogue, std::move(listed), std::move(kept)};
}

Reply ShopView::reply(std::vector<ListedGoods> listed, std::function<Reply(const GoodsRecords&)> made) const {
    // A std::function can be copied, and the shared pointer lets its copies use one set of records
    // instead of copying the page.
    auto read = std::make_shared<const GoodsRecords>(records(std::move(listed)));
    Reply answer;
    answer.makeAfterKeeping = [read, made = std::move(made)](Reply& reply) {
        reply = made(*read);
    };
    return answer;
}

Reply ShopView::pageReply(std::vector<ListedGoods> page) const {
    return reply(std::move(page), [](const GoodsRecords& records) { return success(records.all()); });
}

bool ShopView::watches(size_t index) const {
    if (!m_watches || m_sign.empty()) {
        return false;
    }
    if (!m_watched) {
        m_watched = m_watches->watchedGoods(m_sign);
    }
    // The search relies on the watched ids being ascending, whether read here or handed in through
    // knowWatched.
    return std::binary_search(m_watched->begin(), m_watched->end(), m_catalogue.ownId(index));
}

} // namespace devserver
