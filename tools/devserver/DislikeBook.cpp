/*
 * Translates the id a request gives for a goods item into the catalogue's own id, keeps that as a
 * record under the user's sign, and reads such records back as a set of ids.
 */
#include "DislikeBook.h"

#include "GoodsCatalogue.h"
#include "JsonFields.h"
#include "KeptState.h"

namespace devserver {

namespace {

constexpr const char* DislikeKind = "dislike";

} // namespace

void DislikeBook::keep(const std::string& sign, const std::string& goods, const std::string& reason) {
    std::optional<int64_t> id = wholeNumberOfText(goods);
    std::optional<size_t> item = id ? m_catalogue->goodsItemOf(*id) : std::nullopt;
    if (sign.empty() || !item) {
        return;
    }
    // Filed under the own id, a second dislike of the same goods through another list's id names
    // the same record.
    m_kept->put(DislikeKind, sign, std::to_string(m_catalogue->ownId(*item)), nlohmann::json{{"reason", reason}});
}

std::set<int64_t> DislikeBook::disliked(const std::string& sign) const {
    std::set<int64_t> goods;
    if (sign.empty()) {
        return goods;
    }
    for (const auto& record : m_kept->all(DislikeKind, sign)) {
        if (std::optional<int64_t> id = wholeNumberOfText(record.item)) {
            goods.insert(*id);
        }
    }
    return goods;
}

} // namespace devserver
