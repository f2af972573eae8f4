#pragma once
// Fetches the user's follow list ("Subscribe/getAllUserFollowList_v1") for the reply mapper, which
// writes it into the shop table, the channel and keyword caches and the footprint list. The root
// screen sends it on "GetData", the category page when it is built, the settings screen after
// clearing the caches. A request that fails in transport or with an HTTP error changes nothing.
// Only the newest request counts: one sent before it (before a logout or a login, or by an earlier
// "GetData") is cancelled, so its late reply never overwrites the newer follow list.

#include "MMHTTPRequestDelegate.h"

#include <memory>

class FollowListRequest : public MMHTTPRequestDelegate, public std::enable_shared_from_this<FollowListRequest> {
public:
    static std::shared_ptr<FollowListRequest> shared();
    // Requests still under way when the app ends are cancelled: nothing answers into a gone app.
    ~FollowListRequest() override;

    // Sends a new request, replacing the one still on its way.
    static void requestUsersubScriptions();

    // A request was sent and is not yet answered.
    bool isRequesting() const { return m_request != nullptr; }

    void requestDidFinishLoading(MMHTTPRequest& request) override;
    void requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError& error) override;

private:
    // Whether `request` is the newest one; it is forgotten then.
    bool take(const MMHTTPRequest& request);

    std::shared_ptr<MMHTTPRequest> m_request;
};
