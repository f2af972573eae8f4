#pragma once
// One request member of a screen: it keeps the running request of one call (`requestGoods()`
// starts it, the slot's handler reads the reply), cancels it when the screen starts the call
// again or goes away, and hands the handler the reply already read through MMReplyEnvelope.
// A screen keeps one slot per call, so two calls never share a reply path.

#include "MMReplyEnvelope.h"

#include <functional>
#include <memory>

class MMHTTPRequest;

class MMRequestSlot {
public:
    using Handler = std::function<void(const MMReplyEnvelope&)>;

    MMRequestSlot();
    ~MMRequestSlot();
    MMRequestSlot(const MMRequestSlot&) = delete;
    MMRequestSlot& operator=(const MMRequestSlot&) = delete;

    // Cancels the request running in this slot, then starts `request` (its delegate becomes the
    // slot); `handler` hears its reply or failure once. Capture the screen weakly in it.
    void start(const std::shared_ptr<MMHTTPRequest>& request, Handler handler);
    // Stops the running request: its handler is not called.
    void cancel();
    // A request sent for a user who has logged out (or been replaced) since no longer runs here:
    // its handler will hear the failure of a cancelled request (see MMReplyEnvelope::wasDropped)
    // and tell nothing, and the call may start again for the user there now.
    bool isRunning() const;
    // The running request; nullptr when none runs.
    std::shared_ptr<MMHTTPRequest> request() const;

private:
    class Receiver;
    std::shared_ptr<Receiver> m_receiver;
};
