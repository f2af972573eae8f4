#include "Tally.h"

#include "KeptState.h"

namespace devserver {

void Tally::add(const std::string& item, int64_t change) {
    if (change == 0) {
        return;
    }
    KeptState::Change keeping(*m_kept);
    std::optional<nlohmann::json> before = m_kept->get(m_kind, "", item);
    int64_t count = before && before->is_number_integer() ? before->get<int64_t>() : 0;
    m_kept->put(m_kind, "", item, count + change);
    keeping.commit();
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
