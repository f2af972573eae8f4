#include "WatchBook.h"

#include "GoodsCatalogue.h"
#include "JsonFields.h"
#include "KeptState.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <map>

namespace devserver {

namespace {

constexpr const char* WatchKind = "watch";
// Beside each user's watches, their own ids in ascending order as texts of numbers, and the count of
// changes of the user's watches it stands for: {"watched": "5101,5102", "unwatched": "5149",
// "changes": 12}, read in one pass however many a user keeps. Where the watches have changed since
// (a server of an earlier version on the same folder writes watches and nothing beside them), or it
// is missing, the watches themselves are read and it is made anew.
constexpr const char* SettledKind = "watch-settled";

std::string textOfIds(const std::vector<int64_t>& ids) {
    std::string text;
    for (int64_t id : ids) {
        if (!text.empty()) {
            text += ',';
        }
        text += std::to_string(id);
    }
    return text;
}

std::vector<int64_t> idsInText(const nlohmann::json& record, const char* key) {
    std::vector<int64_t> ids;
    auto found = record.find(key);
    if (found == record.end() || !found->is_string()) {
        return ids;
    }
    const std::string& text = found->get_ref<const std::string&>();
    const char* at = text.data();
    const char* end = at + text.size();
    while (at < end) {
        int64_t id = 0;
        auto [next, error] = std::from_chars(at, end, id);
        if (error == std::errc()) {
            ids.push_back(id);
        }
        const char* comma = std::find(next, end, ',');
        at = comma == end ? end : comma + 1;
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Puts `id` into `ids` (ascending) or takes it out.
void setIn(std::vector<int64_t>& ids, int64_t id, bool in) {
    auto place = std::lower_bound(ids.begin(), ids.end(), id);
    bool there = place != ids.end() && *place == id;
    if (in && !there) {
        ids.insert(place, id);
    } else if (!in && there) {
        ids.erase(place);
    }
}

} // namespace

WatchBook::WatchBook(std::shared_ptr<KeptState> kept, std::shared_ptr<const GoodsCatalogue> catalogue)
    : m_kept(kept), m_catalogue(std::move(catalogue)), m_watchers(kept, "watchers") {
    m_kept->countChangesOf(WatchKind);
}

std::string WatchBook::ownIdOf(const std::string& goods) const {
    std::optional<int64_t> id = wholeNumberOfText(goods);
    std::optional<size_t> item = id ? m_catalogue->goodsItemOf(*id) : std::nullopt;
    return item ? std::to_string(m_catalogue->ownId(*item)) : goods;
}

void WatchBook::set(const std::string& sign, const std::string& goods, bool watched, int64_t now) {
    std::string own = ownIdOf(goods);
    KeptState::Change change(*m_kept);
    std::optional<nlohmann::json> kept = m_kept->get(WatchKind, sign, own);
    std::optional<Watch> before = kept ? read(own, *kept) : std::nullopt;
    bool watching = before ? before->watched : m_fromTheStart.contains(own);
    if (watched && watching) {
        return;
    }
    nlohmann::json watch = {{"watched", watched}};
    std::optional<int64_t> id = wholeNumberOfText(own);
    std::optional<size_t> item = id ? m_catalogue->goodsWithOwnId(*id) : std::nullopt;
    if (watched && item) {
        watch["price"] = m_catalogue->priceOf(*item);
        watch["since"] = now;
    }
    Settled settled = settledOf(sign);
    if (id) {
        setIn(settled.watched, *id, watched);
        setIn(settled.unwatched, *id, !watched);
    }
    m_kept->put(WatchKind, sign, own, watch);
    keepSettled(sign, settled);
    m_watchers.add(own, watched == watching ? 0 : watched ? 1 : -1);
    change.commit();
}

void WatchBook::watchFromTheStart(std::set<std::string> goods) {
    m_fromTheStart = std::move(goods);
    m_fromTheStartIds.clear();
    for (const std::string& id : m_fromTheStart) {
        if (std::optional<int64_t> own = wholeNumberOfText(id)) {
            m_fromTheStartIds.push_back(*own);
        }
    }
    std::sort(m_fromTheStartIds.begin(), m_fromTheStartIds.end());
}

WatchBook::Settled WatchBook::settledOf(const std::string& sign) const {
    std::optional<int64_t> changes = m_kept->changesOf(WatchKind, sign);
    std::optional<nlohmann::json> kept = changes ? m_kept->get(SettledKind, sign) : std::nullopt;
    if (kept && kept->is_object() && kept->value("changes", int64_t{-1}) == *changes) {
        return {idsInText(*kept, "watched"), idsInText(*kept, "unwatched")};
    }
    Settled settled = settledAmong(all(sign));
    keepSettled(sign, settled);
    return settled;
}

void WatchBook::keepSettled(const std::string& sign, const Settled& settled) const {
    // Without a count of the watches' changes nothing could tell it out of date: none is kept.
    if (std::optional<int64_t> changes = m_kept->changesOf(WatchKind, sign)) {
        m_kept->put(SettledKind, sign,
                    nlohmann::json{{"watched", textOfIds(settled.watched)},
                                   {"unwatched", textOfIds(settled.unwatched)},
                                   {"changes", *changes}});
    }
}

// all() gives each goods item once: its watch settles it.
WatchBook::Settled WatchBook::settledAmong(const std::vector<Watch>& watches) {
    Settled settled;
    for (const Watch& watch : watches) {
        if (std::optional<int64_t> own = wholeNumberOfText(watch.goods)) {
            (watch.watched ? settled.watched : settled.unwatched).push_back(*own);
        }
    }
    std::sort(settled.watched.begin(), settled.watched.end());
    std::sort(settled.unwatched.begin(), settled.unwatched.end());
    return settled;
}

std::vector<int64_t> WatchBook::watchedOf(const Settled& settled) const {
    std::vector<int64_t> fromTheStart;
    std::set_difference(m_fromTheStartIds.begin(), m_fromTheStartIds.end(), settled.unwatched.begin(),
                        settled.unwatched.end(), std::back_inserter(fromTheStart));
    std::vector<int64_t> watched;
    std::set_union(fromTheStart.begin(), fromTheStart.end(), settled.watched.begin(), settled.watched.end(),
                   std::back_inserter(watched));
    return watched;
}

// A record kept before the book kept prices is a plain true or false.
std::optional<WatchBook::Watch> WatchBook::read(const std::string& item, const nlohmann::json& value) const {
    Watch watch;
    watch.goods = ownIdOf(item);
    if (value.is_boolean()) {
        watch.watched = value.get<bool>();
        return watch;
    }
    if (!value.is_object()) {
        return std::nullopt;
    }
    watch.watched = value.value("watched", false);
    if (value.contains("price") && value["price"].is_string()) {
        watch.price = value["price"].get<std::string>();
        watch.since = value.value("since", int64_t{0});
    }
    return watch;
}

std::vector<WatchBook::Watch> WatchBook::all(const std::string& sign) const {
    // A record kept under another id of a goods item than its own (before the book kept them under
    // their own ids) gives way to one kept under its own.
    std::map<std::string, Watch> byGoods;
    for (const auto& record : m_kept->all(WatchKind, sign)) {
        std::optional<Watch> watch = read(record.item, record.value);
        if (!watch) {
            continue;
        }
        auto [known, added] = byGoods.emplace(watch->goods, *watch);
        if (!added && record.item == watch->goods) {
            known->second = *watch;
        }
    }
    std::vector<Watch> watches;
    for (auto& [goods, watch] : byGoods) {
        watches.push_back(std::move(watch));
    }
    return watches;
}

std::vector<int64_t> WatchBook::watchedGoods(const std::string& sign) const {
    return sign.empty() ? std::vector<int64_t>() : watchedOf(settledOf(sign));
}

std::vector<int64_t> WatchBook::moreWatchersOf(const std::vector<int64_t>& goods) const {
    KeptState::Change reading(*m_kept);
    std::vector<int64_t> more;
    for (int64_t id : goods) {
        more.push_back(m_watchers.of(std::to_string(id)));
    }
    reading.commit();
    return more;
}

std::vector<int64_t> WatchBook::watchedAmong(const std::vector<Watch>& watches) const {
    return watchedOf(settledAmong(watches));
}

} // namespace devserver
