#include "CreditRecordPages.h"

void CreditRecordPages::load(std::shared_ptr<MMHTTPRequest> request, ListPaging::ReplyHandler onPage,
                             ListPaging::ReplyHandler onFailure) {
    m_paging.load(std::move(request), std::move(onPage), std::move(onFailure));
}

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
