#pragma once
// The request of the day's flash-sale hour slots, sent alike by the advance-notice screen and the
// home page: a GET of "Basis/getPredictionList/" with the pairs "more/eq/day_time/<today's noon>"
// (whole Unix seconds, the device's time zone). MMJsonPaserManager::noticeSlotsFromReply reads
// what it brings.

#include "net/MMHTTPRequest.h"

#include <memory>

struct AdvanceNoticeRequest {
    static constexpr const char* Path = "Basis/getPredictionList/";

    // Made for `delegate`, not started.
    static std::shared_ptr<MMHTTPRequest> make(MMHTTPRequest::Delegate delegate);
};
