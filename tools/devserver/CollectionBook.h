#pragma once
// What each collector holds in the shared list (articles, goods out of articles, pictures, shop
// goods), kept with what the other requests change: "Fx/doAttention" adds an item a collector does
// not hold and takes out one it holds; the shared list lists what the collector holds, and every
// article record says whether the asking collector holds the article and how many hold it.
//
// A collector is the user of the "usersign" header, or, on a phone without a logged-in user, the
// phone by its device id. The two are kept apart: what a phone collected before its user logged in
// stays the phone's.

#include "Tally.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

class KeptState;

class CollectionBook {
public:
    // An item by its kind ("object_type") and id ("object_id").
    using Item = std::pair<int64_t, std::string>;

    struct Collector {
        std::string sign;
        std::string device;
        // A user's own, else the phone's; empty for neither.
        std::string owner() const;
    };

    explicit CollectionBook(std::shared_ptr<KeptState> kept)
        : m_kept(kept), m_collectors(std::move(kept), "collectors") {}

    // The items every collector holds from the start, in the shared list's order, until the collector
    // takes one out.
    void holdFromTheStart(std::vector<Item> items);
    bool heldFromTheStart(const Item& item) const { return m_fromTheStart.contains(item); }

    // Adds the item when the collector does not hold it, else takes it out; answers whether the
    // collector holds it now, nothing for no collector. An item collected again counts as new.
    std::optional<bool> toggle(const Collector& collector, const Item& item);
    // What the collector holds: what it collected here, the newest first, then what it held from the
    // start and has not taken out, in their order.
    std::vector<Item> held(const Collector& collector) const;
    // How many more collectors hold an item than the catalogue counts: every collection made here,
    // less every one from the start a collector took out.
    int64_t moreCollectorsOf(const Item& item) const { return m_collectors.of(keyOf(item)); }

private:
    struct Kept {
        bool held = false;
        // Collections made later have larger numbers.
        int64_t order = 0;
    };
    static std::string keyOf(const Item& item);
    static std::optional<Item> itemOfKey(const std::string& key);
    // What the collector changed here, by item; the phone's items it took out before the book kept
    // collections read as taken out.
    std::map<Item, Kept> changedBy(const Collector& collector) const;

    std::shared_ptr<KeptState> m_kept;
    std::vector<Item> m_startOrder;
    std::set<Item> m_fromTheStart;
    Tally m_collectors;
};

} // namespace devserver
