/*
 * Keeps the place in a paged list and at most one page request, and sorts what comes back into a
 * page, a failure or a stale reply. The page number is noted when its request is sent and worked
 * back from that note when the request fails or is cancelled. With load(), the receiver passes the
 * reply through take() before a handler runs.
 */
#include "ListPaging.h"

#include "MMHTTPRequest.h"
#include "MMReplyEnvelope.h"

#include "MMHTTPRequestDelegate.h"

#include <algorithm>
#include <utility>

// The delegate of pages sent with `load()`: it hands each reply of the current page to the handler
// its kind asks for.
class ListPaging::Receiver : public MMHTTPRequestDelegate {
public:
    explicit Receiver(ListPaging& paging) : m_paging(paging) {}

    void requestDidFinishLoading(MMHTTPRequest& request) override { deliver(request); }
    void requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError&) override { deliver(request); }

    // The handlers leave the receiver before one runs, so that it may load the next page.
    std::pair<ReplyHandler, ReplyHandler> takeHandlers() {
        std::pair<ReplyHandler, ReplyHandler> handlers{std::move(m_onPage), std::move(m_onFailure)};
        m_onPage = nullptr;
        m_onFailure = nullptr;
        return handlers;
    }

    void deliver(MMHTTPRequest& request) {
        if (!m_paging.isCurrent(request)) {
            return;
        }
        auto [onPage, onFailure] = takeHandlers();
        MMReplyEnvelope reply = MMReplyEnvelope::read(request);
        // take() lets go of the request before a handler runs, so nextPage() called from that
        // handler finds no page in flight.
        switch (m_paging.take(request)) {
        case Delivery::NotCurrent:
            return;
        case Delivery::Failed:
            if (onFailure) {
                onFailure(reply);
            }
            return;
        case Delivery::Page:
            if (onPage) {
                onPage(reply);
            }
            return;
        }
    }

    ListPaging& m_paging;
    ReplyHandler m_onPage;
    ReplyHandler m_onFailure;
};

ListPaging::ListPaging() : m_receiver(std::make_shared<Receiver>(*this)) {}

ListPaging::~ListPaging() {
    dropRequest();
}

// Leaves m_page alone: the caller sets it or steps it back. The delegate is cleared before the
// cancel, so the request can no longer reach the receiver, whose m_paging ends with the list.
void ListPaging::dropRequest() {
    if (m_request) {
        m_request->setDelegate({});
        m_request->cancelRequest();
        m_request.reset();
    }
    m_receiver->m_onPage = nullptr;
    m_receiver->m_onFailure = nullptr;
}

void ListPaging::restart(int64_t stage) {
    dropRequest();
    m_page = 1;
    m_stage = stage;
    m_isOver = false;
}

bool ListPaging::isRequesting() const {
    return m_request && !m_request->wasDropped();
}

// A dropped request is still held when its failure did not go through take() or fail(); left
// there, it would make nextPage() return false again and again.
void ListPaging::forgetDroppedRequest() {
    if (m_request && m_request->wasDropped()) {
        m_request.reset();
        stepBack();
    }
}

bool ListPaging::nextPage() {
    forgetDroppedRequest();
    if (m_request) {
        return false;
    }
    // An ended list still counts the page on and then sends nothing; a reload starts at 1 again.
    ++m_page;
    return !m_isOver;
}

void ListPaging::send(std::shared_ptr<MMHTTPRequest> request) {
    // Both are stored before the start, so a reply finds its request current and stepBack() has
    // the right number.
    m_request = std::move(request);
    m_sentPage = m_page;
    m_request->startRequest();
}

void ListPaging::load(std::shared_ptr<MMHTTPRequest> request, ReplyHandler onPage, ReplyHandler onFailure) {
    dropRequest();
    m_receiver->m_onPage = std::move(onPage);
    m_receiver->m_onFailure = std::move(onFailure);
    request->setDelegate(m_receiver);
    send(std::move(request));
}

bool ListPaging::isCurrent(const MMHTTPRequest& request) const {
    return m_request.get() == &request;
}

ListPaging::Delivery ListPaging::take(const MMHTTPRequest& request) {
    if (!isCurrent(request)) {
        return Delivery::NotCurrent;
    }
    if (isFailure(request)) {
        fail();
        return Delivery::Failed;
    }
    m_request->setDelegate({});
    m_request.reset();
    return Delivery::Page;
}

bool ListPaging::isFailure(const MMHTTPRequest& request) {
    return !MMReplyEnvelope::read(request).succeeded();
}

void ListPaging::cancel() {
    if (!m_request) {
        return;
    }
    dropRequest();
    stepBack();
}

void ListPaging::fail() {
    if (!m_request) {
        return;
    }
    m_request->setDelegate({});
    m_request.reset();
    stepBack();
}

void ListPaging::stepBack() {
    // Counts from the page sent, since setPage() may have changed m_page. Page 3 failing gives 2,
    // and nextPage() makes it 3 again; page 1 gives 0, then 1.
    m_page = std::max<int64_t>(0, m_sentPage - 1);
}

void ListPaging::toStage(int64_t stage) {
    m_stage = stage;
    // This is already the page to send: going through nextPage() first would ask for page 2.
    m_page = 1;
    m_isOver = false;
}

void ListPaging::end(bool pageStepsBack) {
    m_isOver = true;
    if (pageStepsBack) {
        m_page = std::max<int64_t>(0, m_page - 1);
    }
}
