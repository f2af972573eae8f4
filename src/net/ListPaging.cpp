#include "ListPaging.h"

#include "MMHTTPRequest.h"
#include "MMReplyEnvelope.h"

#include <algorithm>

void ListPaging::restart(int64_t stage) {
    if (m_request) {
        m_request->cancelRequest();
        m_request.reset();
    }
    m_page = 1;
    m_stage = stage;
    m_isOver = false;
}

bool ListPaging::isRequesting() const {
    return m_request && !m_request->wasDropped();
}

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
    m_request = std::move(request);
    m_sentPage = m_page;
    m_request->startRequest();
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
    m_request->cancelRequest();
    m_request.reset();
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
    m_page = std::max<int64_t>(0, m_sentPage - 1);
}

void ListPaging::toStage(int64_t stage) {
    m_stage = stage;
    m_page = 1;
    m_isOver = false;
}

void ListPaging::end(bool pageStepsBack) {
    m_isOver = true;
    if (pageStepsBack) {
        m_page = std::max<int64_t>(0, m_page - 1);
    }
}
