/*
 * Merges one page of records into the list and decides when the paging ends.
 */
#include "CreditRecordPages.h"

bool CreditRecordPages::apply(const std::optional<ScoreNotes::Records>& records, bool sentEntries) {
    if (!sentEntries) {
        m_paging.end();
    }
    if (!records || records->empty()) {
        return false;
    }
    // Clearing waits until here so that a first page without records keeps the old rows.
    if (m_paging.page() <= 1) {
        m_records.clear();
    }
    if (!ListPaging::appendNewRows(m_records, *records, [](const auto& record) { return record->creID; })) {
        m_paging.end();
        return false;
    }
    return true;
}
