/*
 * Counts are stored as differences from the fixtures under an empty sign, so they belong to no
 * single user. add() reads the count through of() and writes the sum inside one change; a missing
 * or non-integer record reads as 0.
 */
#include "Tally.h"

#include "KeptState.h"

namespace devserver {

void Tally::add(const std::string& item, int64_t change) {
    if (change == 0) {
        return;
    }
    KeptState::Change keeping(*m_kept);
    m_kept->put(m_kind, "", item, of(item) + change);
    keeping.commit();
}

int64_t Tally::of(const std::string& item) const {
    std::optional<nlohmann::json> count = m_kept->get(m_kind, "", item);
    return count && count->is_number_integer() ? count->get<int64_t>() : 0;
}

std::map<std::string, int64_t> Tally::all() const {
    std::map<std::string, int64_t> counts;
    for (const auto& record : m_kept->all(m_kind, "")) {
        if (record.value.is_number_integer()) {
            counts[record.item] = record.value.get<int64_t>();
        }
    }
    return counts;
}

} // namespace devserver
