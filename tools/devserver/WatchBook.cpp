#include "WatchBook.h"

#include "GoodsCatalogue.h"
#include "JsonFields.h"
#include "KeptState.h"

#include <map>

namespace devserver {

namespace {

constexpr const char* WatchKind = "watch";

} // namespace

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
    m_kept->put(WatchKind, sign, own, watch);
    m_watchers.add(own, watched == watching ? 0 : watched ? 1 : -1);
    change.commit();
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

std::set<int64_t> WatchBook::watchedGoods(const std::string& sign) const {
    return sign.empty() ? std::set<int64_t>() : watchedAmong(all(sign));
}

std::set<int64_t> WatchBook::watchedAmong(const std::vector<Watch>& watches) const {
    std::set<int64_t> watched;
    for (const std::string& id : m_fromTheStart) {
        if (std::optional<int64_t> own = wholeNumberOfText(id)) {
            watched.insert(*own);
        }
    }
    // all() gives each goods item once: its watch settles it.
    for (const Watch& watch : watches) {
        if (std::optional<int64_t> own = wholeNumberOfText(watch.goods); own && watch.watched) {
            watched.insert(*own);
        } else if (own) {
            watched.erase(*own);
        }
    }
    return watched;
}

} // namespace devserver
