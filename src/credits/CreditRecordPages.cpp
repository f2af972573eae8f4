#include "CreditRecordPages.h"

CreditRecordPages::Request CreditRecordPages::firstPage() {
    m_curPage = 1;
    m_curReqType = FirstPage;
    return {FirstPage, m_curPage};
}

CreditRecordPages::Request CreditRecordPages::nextPage() {
    m_curPage += 1;
    m_curReqType = NextPage;
    return {NextPage, m_curPage};
}

bool CreditRecordPages::apply(const Request& request, const std::optional<ScoreNotes::Records>& records) {
    if (!records || records->empty()) {
        failed(request);
        return false;
    }
    if (request.kind == FirstPage) {
        m_records = *records;
    } else {
        m_records.insert(m_records.end(), records->begin(), records->end());
    }
    return true;
}

void CreditRecordPages::failed(const Request& request) {
    m_curPage = request.page - 1;
}

void CreditRecordPages::clear() {
    m_records.clear();
}
