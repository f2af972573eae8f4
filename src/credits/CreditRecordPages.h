#pragma once
// The records a credit history list shows and the page it asks next, as the credit records and
// exchange records screens page them. A first page (a load, a tab, a pull-down) replaces the list
// and a next page (a pull-up) adds to it, but only once its reply brings records: a page that fails
// or brings none keeps the list and steps the page number back, so the next pull asks it again.
// Each reply is applied by the kind and page of its own request, whatever was asked since.

#include "ScoreNotes.h"

#include <cstdint>
#include <optional>

class CreditRecordPages {
public:
    enum Kind : int64_t { FirstPage = 600, NextPage = 601 };
    struct Request {
        Kind kind = FirstPage;
        int64_t page = 1;
    };

    Request firstPage();
    Request nextPage();
    // The records read from the reply of `request` (nothing when it held no list). True when the
    // list changed.
    bool apply(const Request& request, const std::optional<ScoreNotes::Records>& records);
    void failed(const Request& request);
    void clear();

    const ScoreNotes::Records& records() const { return m_records; }
    int64_t curPage() const { return m_curPage; }
    // The kind of the last page asked; 0 before any.
    int64_t curReqType() const { return m_curReqType; }

private:
    ScoreNotes::Records m_records;
    int64_t m_curPage = 1;
    int64_t m_curReqType = 0;
};
