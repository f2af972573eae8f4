#pragma once
// The goods records of one reply as its asking user sees them, made only of the catalogue and of what
// was read of the kept state when the reply asked for them (ShopView::records): making them reads no
// kept state, so a route makes them once its change of the kept state is over, and they say what the
// state was when it was read, whatever another request changes meanwhile.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace devserver {

class GoodsCatalogue;

// A goods item a reply sends: the catalogue's goods item, what the list sets on its record (the
// editors' words, a template) and the id the list gives it (a mall's listing; none: its own id).
struct ListedGoods {
    explicit ListedGoods(size_t goods, nlohmann::json changes = nlohmann::json::object(),
                         std::optional<int64_t> id = std::nullopt)
        : goods(goods), changes(std::move(changes)), id(id) {}

    size_t goods;
    nlohmann::json changes;
    std::optional<int64_t> id;
};

class GoodsRecords {
public:
    // What the kept state said of a listed goods item: whether the asking user watches it, and how
    // many more users watch it than the catalogue counts.
    struct Kept {
        bool watched = false;
        int64_t moreWatchers = 0;
    };

    GoodsRecords(const GoodsCatalogue& catalogue, std::vector<ListedGoods> listed, std::vector<Kept> kept);

    size_t size() const { return m_listed.size(); }
    // The record of the listed goods item at `at` under the id the list gives it, with what the list
    // sets on it and the user's own fields ("collection_status", the count of watchers).
    nlohmann::json record(size_t at) const;
    // Every record, in the order listed.
    nlohmann::json all() const;

private:
    const GoodsCatalogue* m_catalogue;
    std::vector<ListedGoods> m_listed;
    std::vector<Kept> m_kept;
};

} // namespace devserver
