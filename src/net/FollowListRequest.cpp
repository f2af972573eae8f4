/*
 * Fetches the follow list and passes the reply to the JSON parser, tracking one request at a time
 * in m_request. Sending cancels and replaces that pointer, and both callbacks go through take, so
 * an answer from a replaced request is dropped.
 */
#include "FollowListRequest.h"

#include "AppConfig.h"
#include "MMHTTPRequest.h"
#include "MMReplyEnvelope.h"

#include "MMJsonPaserManager.h"

#include "kit/base/AppContext.h"

std::shared_ptr<FollowListRequest> FollowListRequest::shared() {
    return kit::AppContext::current().shared<FollowListRequest>();
}

FollowListRequest::~FollowListRequest() {
    if (m_request) {
        m_request->cancelRequest();
    }
}

void FollowListRequest::requestUsersubScriptions() {
    std::shared_ptr<FollowListRequest> owner = shared();
    if (owner->m_request) {
        owner->m_request->cancelRequest();
    }
    owner->m_request = MMHTTPRequest::getWithBaseURLString(
        AppConfig::shared()->apiRoot() + "Subscribe/getAllUserFollowList_v1", std::nullopt, owner);
    owner->m_request->startRequest();
}

// Compares addresses, so only the tracked request matches. Clearing the pointer makes isRequesting
// false before the reply is parsed.
bool FollowListRequest::take(const MMHTTPRequest& request) {
    if (m_request.get() != &request) {
        return false;
    }
    m_request.reset();
    return true;
}

void FollowListRequest::requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError&) {
    take(request);
}

void FollowListRequest::requestDidFinishLoading(MMHTTPRequest& request) {
    if (!take(request)) {
        return;
    }
    MMReplyOutcome outcome = MMReplyEnvelope::read(request).outcome;
    // These two outcomes leave the stored data alone; any other goes on to the parser.
    if (outcome == MMReplyOutcome::HttpStatus || outcome == MMReplyOutcome::TransportFailure) {
        return;
    }
    MMJsonPaserManager::sharedPaser()->requestDidFinishLoading(request.responseData());
}
