#pragma once
// Fetches the user's follow list ("Subscribe/getAllUserFollowList_v1") for the reply mapper, which
// writes it into the shop table, the channel and keyword caches and the footprint list. The root
// screen sends it on "GetData", the category page when it is built, the settings screen after
// clearing the caches. A request that fails in transport or with an HTTP error changes nothing.

#include "MMHTTPRequestDelegate.h"

#include <memory>
#include <vector>

class FollowListRequest : public MMHTTPRequestDelegate, public std::enable_shared_from_this<FollowListRequest> {
public:
    static std::shared_ptr<FollowListRequest> shared();
    // Requests still under way when the app ends are cancelled: nothing answers into a gone app.
    ~FollowListRequest() override;

    // Sends a new request each call; replies are mapped in the order they arrive.
    static void requestUsersubScriptions();

    // Requests sent and not yet answered.
    size_t requestsInFlight() const { return m_requests.size(); }

    void requestDidFinishLoading(MMHTTPRequest& request) override;
    void requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError& error) override;

private:
    void forget(const MMHTTPRequest& request);

    std::vector<std::shared_ptr<MMHTTPRequest>> m_requests;
};
