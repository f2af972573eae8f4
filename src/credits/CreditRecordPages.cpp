#include "CreditRecordPages.h"

bool CreditRecordPages::apply(const std::optional<ScoreNotes::Records>& records, bool sentEntries) {
    if (!sentEntries) {
        m_paging.end();
    }
    if (!records || records->empty()) {
        return false;
    }
    if (m_paging.page() <= 1) {
        m_records = *records;
    } else {
        m_records.insert(m_records.end(), records->begin(), records->end());
    }
    return true;
}
