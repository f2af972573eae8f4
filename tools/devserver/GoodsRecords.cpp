/*
 * Builds the JSON records of a reply in layers: the catalogue's record first, then the list's
 * changes, then the user's own fields. The catalogue is held by pointer, so it must outlive these
 * records.
 */
#include "GoodsRecords.h"

#include "GoodsCatalogue.h"
#include "JsonFields.h"

#include <algorithm>
#include <string>

namespace devserver {

GoodsRecords::GoodsRecords(const GoodsCatalogue& catalogue, std::vector<ListedGoods> listed, std::vector<Kept> kept)
    : m_catalogue(&catalogue), m_listed(std::move(listed)), m_kept(std::move(kept)) {
    // Gives each listed goods item its entry, so that record() can index both vectors with one
    // position; an added entry means not watched and no more watchers.
    m_kept.resize(m_listed.size());
}

// The catalogue's count of watchers holds the watches every user has from the start; the watches
// made and dropped here move it.
nlohmann::json GoodsRecords::record(size_t at) const {
    const ListedGoods& listed = m_listed[at];
    nlohmann::json record = m_catalogue->recordOf(listed.goods, listed.id.value_or(m_catalogue->ownId(listed.goods)));
    for (const auto& [key, value] : listed.changes.items()) {
        record[key] = value;
    }
    const Kept& kept = m_kept[at];
    record["collection_status"] = kept.watched ? "1" : "0";
    // The sum stops at 0: a count of "2" with -3 more watchers becomes "0". Without a difference
    // both count fields stay as they are.
    if (kept.moreWatchers != 0) {
        int64_t count = wholeNumberOfText(record.value("collection_num", std::string())).value_or(0);
        std::string watchers = std::to_string(std::max<int64_t>(0, count + kept.moreWatchers));
        record["collection_num"] = watchers;
        record["collection_count"] = watchers;
    }
    return record;
}

nlohmann::json GoodsRecords::all() const {
    nlohmann::json records = nlohmann::json::array();
    for (size_t at = 0; at < m_listed.size(); ++at) {
        records.push_back(record(at));
    }
    return records;
}

} // namespace devserver
