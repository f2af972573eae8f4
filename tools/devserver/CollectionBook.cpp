/*
 * Works out what a collector holds by laying that collector's own changes over the starting items
 * all collectors share. Only changes are stored: toggle() writes one record per item and
 * collector, and changedBy() reads them back for toggle() and held() alike. An item without a
 * record is in its starting state, so the starting items must be set before either answers.
 */
#include "CollectionBook.h"

#include "JsonFields.h"
#include "KeptState.h"

#include <algorithm>

namespace devserver {

namespace {

// A collector's items by "<object_type>/<object_id>": {"held", "order"}.
constexpr const char* CollectionKind = "collection";
// What a phone (by its device id) took out of the list before collections were kept, by the same
// items: each is true.
constexpr const char* EarlierRemovalKind = "attention removed";
constexpr const char* OrderSequence = "collection order";

} // namespace

// The prefix keeps equal texts apart: sign "7" owns "user/7", device "7" owns "device/7".
std::string CollectionBook::Collector::owner() const {
    if (!sign.empty()) {
        return "user/" + sign;
    }
    return device.empty() ? std::string() : "device/" + device;
}

std::string CollectionBook::keyOf(const Item& item) {
    return std::to_string(item.first) + "/" + item.second;
}

// Splits at the first slash, so an id may hold slashes itself: "3/a/b" gives type 3 and id "a/b".
std::optional<CollectionBook::Item> CollectionBook::itemOfKey(const std::string& key) {
    size_t slash = key.find('/');
    std::optional<int64_t> type = slash == std::string::npos ? std::nullopt : wholeNumberOfText(key.substr(0, slash));
    if (!type) {
        return std::nullopt;
    }
    return Item{*type, key.substr(slash + 1)};
}

void CollectionBook::holdFromTheStart(std::vector<Item> items) {
    // Copied before the move below empties `items`.
    m_fromTheStart = {items.begin(), items.end()};
    m_startOrder = std::move(items);
}

std::map<CollectionBook::Item, CollectionBook::Kept> CollectionBook::changedBy(const Collector& collector) const {
    std::map<Item, Kept> changed;
    // These records are filed under the bare device id, not under owner().
    if (collector.sign.empty() && !collector.device.empty()) {
        for (const auto& record : m_kept->all(EarlierRemovalKind, collector.device)) {
            if (std::optional<Item> item = itemOfKey(record.item)) {
                changed[*item] = Kept{};
            }
        }
    }
    // Read second, so that a later toggle of an item overrides its earlier removal.
    for (const auto& record : m_kept->all(CollectionKind, collector.owner())) {
        std::optional<Item> item = itemOfKey(record.item);
        if (item && record.value.is_object()) {
            changed[*item] = Kept{record.value.value("held", false), record.value.value("order", int64_t(0))};
        }
    }
    return changed;
}

std::optional<bool> CollectionBook::toggle(const Collector& collector, const Item& item) {
    if (collector.owner().empty()) {
        return std::nullopt;
    }
    KeptState::Change change(*m_kept);
    std::map<Item, Kept> changed = changedBy(collector);
    auto known = changed.find(item);
    bool heldBefore = known != changed.end() ? known->second.held : m_fromTheStart.contains(item);
    bool held = !heldBefore;
    // A removal is stored as held = false, not erased: without a record, a starting item would
    // count as held again.
    m_kept->put(CollectionKind, collector.owner(), keyOf(item),
                {{"held", held}, {"order", m_kept->next(OrderSequence, 1)}});
    // A starting item taken out counts -1, and collected again +1, which brings its tally back to
    // 0.
    m_collectors.add(keyOf(item), held ? 1 : -1);
    change.commit();
    return held;
}

std::vector<CollectionBook::Item> CollectionBook::held(const Collector& collector) const {
    std::map<Item, Kept> changed = collector.owner().empty() ? std::map<Item, Kept>() : changedBy(collector);
    std::vector<std::pair<int64_t, Item>> collected;
    for (const auto& [item, kept] : changed) {
        if (kept.held) {
            collected.emplace_back(kept.order, item);
        }
    }
    // The map yields items by type and id, so the order of collecting has to be restored here.
    std::sort(collected.begin(), collected.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Item> items;
    for (const auto& [order, item] : collected) {
        items.push_back(item);
    }
    for (const Item& item : m_startOrder) {
        // Any record bars the item here: it was either listed above as collected or taken out.
        if (!changed.contains(item)) {
            items.push_back(item);
        }
    }
    return items;
}

} // namespace devserver
