#pragma once
// What the owner of a request implements to hear its reply: the body on success, optionally the
// failure and the response head. Requests hold their delegate weakly. In the finish or the failure
// call, MMReplyEnvelope::read(request) says what arrived, with nothing kept from earlier calls.

#include "kit/net/HttpClient.h"

class MMHTTPRequest;

class MMHTTPRequestDelegate {
public:
    virtual ~MMHTTPRequestDelegate() = default;

    // The reply arrived; its body is request.responseData().
    virtual void requestDidFinishLoading(MMHTTPRequest& request) = 0;
    // No connection, time-out or another transport failure.
    virtual void requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError& error) {
        (void)request;
        (void)error;
    }
    virtual void requestDidReceiveResponse(MMHTTPRequest& request, const kit::HttpResponse& response) {
        (void)request;
        (void)response;
    }
    // The request was made for a user who has logged out (or been replaced) since: whatever came
    // back is dropped unread and neither call above follows. An owner that keeps the running
    // request forgets it here.
    virtual void requestWasDropped(MMHTTPRequest& request) { (void)request; }
};
