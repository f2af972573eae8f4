#pragma once
// The shop as one request sees it: the catalogue's goods in their state at the moment the request
// was sent (the app's clock, else the server's), and every record of a goods item with what the
// asking user's own state says of it ("collection_status": whether the user watches it, by the goods'
// own id whatever id the list gives it). Every route that sends goods records makes them here, so no
// list can leave the user's watch out; and it makes them once the request's change of the kept state
// is over, from what it read within it, so a page of records holds up no other request.

#include "FixtureFiles.h"
#include "GoodsCatalogue.h"
#include "GoodsRecords.h"
#include "PageCursors.h"
#include "ServerMessages.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace devserver {

class DislikeBook;
class WatchBook;
struct ReceivedRequest;

// What the routes that list goods share: the catalogue, the users' watches and dislikes, the pages
// each user was served and the server's clock.
class Shop {
public:
    // `now`: the server's now when it starts (seconds since 1970); none: the fixtures' moment, for an
    // app whose clock starts there.
    Shop(std::shared_ptr<GoodsCatalogue> catalogue, std::optional<int64_t> now);

    GoodsCatalogue& catalogue() const { return *m_catalogue; }
    const std::shared_ptr<GoodsCatalogue>& sharedCatalogue() const { return m_catalogue; }
    // Set once while the routes are set up, before the server serves.
    void setWatches(std::shared_ptr<const WatchBook> watches) { m_watches = std::move(watches); }
    const WatchBook* watches() const { return m_watches.get(); }
    void setDislikes(std::shared_ptr<const DislikeBook> dislikes) { m_dislikes = std::move(dislikes); }
    const DislikeBook* dislikes() const { return m_dislikes.get(); }
    // The server's clock: its now at the start and the time since.
    int64_t now() const;
    // The moment a request asks at: the app's time it was signed with, else the server's clock.
    int64_t momentOf(const ReceivedRequest& request) const;
    // What the server remembers of the pages each user was served of each list.
    PageCursors& cursors() const { return *m_cursors; }

private:
    std::shared_ptr<GoodsCatalogue> m_catalogue;
    std::shared_ptr<const WatchBook> m_watches;
    std::shared_ptr<const DislikeBook> m_dislikes;
    std::unique_ptr<PageCursors> m_cursors = std::make_unique<PageCursors>();
    int64_t m_startNow;
    std::chrono::steady_clock::time_point m_started;
};

// The places in a list of the goods of one of its pages, in order.
using PagePlaces = std::vector<size_t>;

class ShopView {
public:
    ShopView(const Shop& shop, const ReceivedRequest& request);

    const GoodsCatalogue& catalogue() const { return m_catalogue; }
    int64_t moment() const { return m_moment; }
    SaleState stateOf(size_t index) const { return m_catalogue.stateAt(index, m_moment); }
    // A filter of the goods in `state` at the request's moment, less those the user does not like.
    GoodsFilter inState(std::optional<SaleState> state) const;
    // What the request's "sex", "shops" and "is_yugao" ask of the goods in `state`.
    GoodsFilter askedFilter(std::optional<SaleState> state) const;

    // The page a list request asks for out of `listed`, which `before` orders: the goods right after
    // the one that carries the request's "last_create_time_gid" (the last goods of the page before),
    // or after the place that goods would stand in when it has left the list since (disliked, or out
    // of the state asked), so that nothing that leaves a list moves a goods item past the next page;
    // by "page" as pageOf(listed) places it without a key, or with one no goods item carries. As many
    // as "limit" asks (40 when absent).
    PagePlaces pageOf(const std::vector<size_t>& listed, const GoodsCatalogue::GoodsOrder& before) const;
    // The page "page" asks for out of `listed`, as many as "limit" asks (40 when absent): right after
    // the goods the asking user was served on the pages before it, as the list stands now, and none
    // of them again (PageCursors), so that a goods that has left the list since moves none past the
    // page; a page that follows no pages served to the user (a first request after a restart, a page
    // skipped, a request without a sign) by its number alone. Every list of goods paged by "page"
    // is placed here.
    PagePlaces pageOf(const std::vector<size_t>& listed) const;
    // The same for a list whose pages are `length` goods long whatever "limit" asks.
    PagePlaces pageOfLength(const std::vector<size_t>& listed, int64_t length) const;

    // The goods items of `listed` at `places`.
    static std::vector<ListedGoods> listedIn(const std::vector<size_t>& listed, const PagePlaces& places);
    // The goods item a route lists under `id` (an own id or a mall's listing); nothing for an id no
    // route lists.
    std::optional<ListedGoods> listedUnder(int64_t id) const;

    // The reply a route answers with records of goods: what the records of `listed` need of the kept
    // state (the user's watches, the goods' watchers) is read now, within the request's change of it,
    // and `made` makes the reply of the records once the change is over (Reply::makeAfterKeeping).
    // `made` keeps what it needs of the route by value: it runs after the route has returned.
    Reply reply(std::vector<ListedGoods> listed, std::function<Reply(const GoodsRecords&)> made) const;
    // The reply of a list's page: its records as the envelope's "data".
    Reply pageReply(std::vector<ListedGoods> page) const;
    // The records of `listed` with what the kept state says of them now, for a route that makes its
    // records once its change is over already (the watch list, whose page is known only then), or
    // whose reply is made of more of the kept state than goods records (the shared list, with its
    // articles); any other route answers through reply().
    GoodsRecords records(std::vector<ListedGoods> listed) const;
    // What the user watches, where the route has read it already (own ids, ascending).
    void knowWatched(std::vector<int64_t> watched) { m_watched = std::move(watched); }
    const std::string& sign() const { return m_sign; }

private:
    bool watches(size_t index) const;
    // The page of `length` goods "page" asks for, placed by the user's cursor of the list where it
    // can be, and kept there.
    PagePlaces numberedPage(const std::vector<size_t>& listed, std::optional<int64_t> length) const;
    // Keeps in the cursor of `list` (PageCursors::listAskedBy) that the request's page served the
    // goods of `listed` at `places`.
    void remember(const std::optional<std::string>& list, const std::vector<size_t>& listed,
                  const PagePlaces& places) const;

    const GoodsCatalogue& m_catalogue;
    PageCursors& m_cursors;
    const WatchBook* m_watches;
    const DislikeBook* m_dislikes;
    const ReceivedRequest& m_request;
    int64_t m_moment;
    std::string m_sign;
    // The user's watched goods by own id, read once, at the first records asked for.
    mutable std::optional<std::vector<int64_t>> m_watched;
    // The goods the user does not like by own id, read at the first list asked.
    mutable std::optional<std::set<int64_t>> m_disliked;
};

} // namespace devserver
