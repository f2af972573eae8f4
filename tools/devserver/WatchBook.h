#pragma once
// What each user (by sign) watched and unwatched, kept with what the other requests change: the
// watch routes write it; the watch list and every record of a goods item (its "collection_status")
// read it. A goods item is watched through whatever id a list gave it, and kept under the catalogue's
// own id of the goods (an id no list shows as it was sent), so that every id of one goods item is one
// watch.

#include "Tally.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace devserver {

class GoodsCatalogue;
class KeptState;

class WatchBook {
public:
    WatchBook(std::shared_ptr<KeptState> kept, std::shared_ptr<const GoodsCatalogue> catalogue);

    struct Watch {
        // The catalogue's own id of the goods item (an unknown id as it was sent).
        std::string goods;
        bool watched = false;
        // The goods' price when it was watched, and when (seconds since 1970); none for a watch from
        // the start, or one kept before the book kept them.
        std::optional<std::string> price;
        int64_t since = 0;
    };

    // The goods every user watches from the start (by their own ids), until the user unwatches one:
    // watching one of them again keeps the watch it had.
    void watchFromTheStart(std::set<std::string> goods);
    bool watchedFromTheStart(const std::string& goods) const { return m_fromTheStart.contains(goods); }
    // A new watch keeps the goods' price and the time; a watch on stays as it was.
    void set(const std::string& sign, const std::string& goods, bool watched, int64_t now);
    // Every goods item the user watched or unwatched here, once each.
    std::vector<Watch> all(const std::string& sign) const;
    // The own ids of the goods the user watches now, in ascending order: those from the start not
    // unwatched, and those watched here. None without a sign. Read from one record of the numbers
    // kept beside the watches, so that every goods list can afford it however many the user watches.
    std::vector<int64_t> watchedGoods(const std::string& sign) const;
    // The same of what all() read of a user.
    std::vector<int64_t> watchedAmong(const std::vector<Watch>& watches) const;
    // How many more users watch each goods item (by own id) than the catalogue counts: every watch
    // made here, less every watch from the start a user dropped. Read as one.
    std::vector<int64_t> moreWatchersOf(const std::vector<int64_t>& goods) const;

private:
    // The own ids the user watched and unwatched here, in ascending order.
    struct Settled {
        std::vector<int64_t> watched;
        std::vector<int64_t> unwatched;
    };
    // Read from the record beside the watches where it stands for them as they are, else from the
    // watches, and then kept anew.
    Settled settledOf(const std::string& sign) const;
    void keepSettled(const std::string& sign, const Settled& settled) const;
    static Settled settledAmong(const std::vector<Watch>& watches);
    // Those from the start that the user has not unwatched, with those the user watched here.
    std::vector<int64_t> watchedOf(const Settled& settled) const;
    std::string ownIdOf(const std::string& goods) const;
    std::optional<Watch> read(const std::string& item, const nlohmann::json& value) const;

    std::shared_ptr<KeptState> m_kept;
    std::shared_ptr<const GoodsCatalogue> m_catalogue;
    std::set<std::string> m_fromTheStart;
    std::vector<int64_t> m_fromTheStartIds;
    Tally m_watchers;
};

} // namespace devserver
