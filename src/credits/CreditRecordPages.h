#pragma once
// The records a credit history list shows and the paging of its requests, as the credit records
// and exchange records screens page them. One page request runs at a time. A first page (a load, a
// tab, a pull-down) replaces the list and a next page (a pull-up) adds to it, but only once its
// reply brings records. A page that fails is asked for again by the next pull; a page the server
// sent without entries keeps the list and ends it until the next first page, while a page whose
// entries the screen all leaves out keeps the list and moves on. A next page whose records are all
// listed already keeps the list and ends it, as a page without entries does.

#include "ScoreNotes.h"

#include "net/ListPaging.h"

#include <cstdint>
#include <memory>
#include <optional>

class CreditRecordPages {
public:
    // Page 1 again; a page on its way is dropped.
    void restart() { m_paging.restart(); }
    // The next page; false when nothing is to be sent (a page on its way, or the list has ended).
    bool nextPage() { return m_paging.nextPage(); }
    // Sends the request of the current page to the list's handlers, as `ListPaging::load` does.
    template <class List>
    void load(std::shared_ptr<MMHTTPRequest> request, std::weak_ptr<List> list,
              void (List::*onPage)(const MMReplyEnvelope&), void (List::*onFailure)(const MMReplyEnvelope&)) {
        m_paging.load(std::move(request), std::move(list), onPage, onFailure);
    }
    // Stops the page on its way; the next pull asks for it again.
    void cancel() { m_paging.cancel(); }
    // The records read from a page's reply (nothing when it held no list), and whether the server
    // sent any entries in it. True when the list changed.
    bool apply(const std::optional<ScoreNotes::Records>& records, bool sentEntries);
    void clear() { m_records.clear(); }

    const ScoreNotes::Records& records() const { return m_records; }
    int64_t curPage() const { return m_paging.page(); }
    bool isRequesting() const { return m_paging.isRequesting(); }
    bool isOver() const { return m_paging.isOver(); }

private:
    ScoreNotes::Records m_records;
    ListPaging m_paging;
};
