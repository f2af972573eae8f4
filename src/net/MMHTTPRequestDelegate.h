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
    // No connection, time-out or another transport failure. A request made for a user who has
    // logged out (or been replaced) since ends here too, with the error of a cancelled request
    // (HttpError::Cancelled): whatever came back for that user is dropped unread, and its owner
    // stops waiting for it as after any failure.
    virtual void requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError& error) {
        (void)request;
        (void)error;
    }
    virtual void requestDidReceiveResponse(MMHTTPRequest& request, const kit::HttpResponse& response) {
        (void)request;
        (void)response;
    }
};
