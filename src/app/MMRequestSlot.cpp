#include "MMRequestSlot.h"

#include "MMHTTPRequest.h"
#include "MMHTTPRequestDelegate.h"

class MMRequestSlot::Receiver : public MMHTTPRequestDelegate {
public:
    void requestDidFinishLoading(MMHTTPRequest& request) override { deliver(request); }
    void requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError&) override { deliver(request); }

    void deliver(MMHTTPRequest& request) {
        if (&request != m_request.get()) {
            return;
        }
        // A call made for a user who has gone ends as a cancelled one: its handler hears the
        // failure (no tip shows meanwhile), so that what waits for it stops waiting. The request and
        // handler leave the slot before the handler runs, so the handler may start the same call again.
        std::shared_ptr<MMHTTPRequest> finished = std::move(m_request);
        Handler handler = std::move(m_handler);
        m_request.reset();
        m_handler = nullptr;
        if (handler) {
            handler(MMReplyEnvelope::read(*finished));
        }
    }

    std::shared_ptr<MMHTTPRequest> m_request;
    Handler m_handler;
};

MMRequestSlot::MMRequestSlot() : m_receiver(std::make_shared<Receiver>()) {}

MMRequestSlot::~MMRequestSlot() {
    cancel();
}

void MMRequestSlot::start(const std::shared_ptr<MMHTTPRequest>& request, Handler handler) {
    cancel();
    if (!request) {
        return;
    }
    m_receiver->m_request = request;
    m_receiver->m_handler = std::move(handler);
    request->setDelegate(m_receiver);
    request->startRequest();
}

void MMRequestSlot::cancel() {
    if (m_receiver->m_request) {
        std::shared_ptr<MMHTTPRequest> running = std::move(m_receiver->m_request);
        m_receiver->m_request.reset();
        m_receiver->m_handler = nullptr;
        running->cancelRequest();
    }
}

bool MMRequestSlot::isRunning() const {
    return m_receiver->m_request && !m_receiver->m_request->isForFormerUser();
}

std::shared_ptr<MMHTTPRequest> MMRequestSlot::request() const {
    return m_receiver->m_request;
}
