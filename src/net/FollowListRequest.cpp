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
    for (const std::shared_ptr<MMHTTPRequest>& request : m_requests) {
        request->cancelRequest();
    }
}

void FollowListRequest::requestUsersubScriptions() {
    std::shared_ptr<MMHTTPRequest> request = MMHTTPRequest::getWithBaseURLString(
        AppConfig::shared()->apiRoot() + "Subscribe/getAllUserFollowList_v1", std::nullopt, shared());
    shared()->m_requests.push_back(request);
    request->startRequest();
}

void FollowListRequest::forget(const MMHTTPRequest& request) {
    std::erase_if(m_requests, [&](const std::shared_ptr<MMHTTPRequest>& sent) { return sent.get() == &request; });
}

void FollowListRequest::requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError&) {
    forget(request);
}

void FollowListRequest::requestDidFinishLoading(MMHTTPRequest& request) {
    forget(request);
    MMReplyOutcome outcome = MMReplyEnvelope::read(request).outcome;
    if (outcome == MMReplyOutcome::HttpStatus || outcome == MMReplyOutcome::TransportFailure) {
        return;
    }
    MMJsonPaserManager::sharedPaser()->requestDidFinishLoading(request.responseData());
}
