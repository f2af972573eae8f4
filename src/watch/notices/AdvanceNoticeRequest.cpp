/*
 * Builds the slot request around today's noon, ready to start.
 */
#include "AdvanceNoticeRequest.h"

#include "net/AppConfig.h"
#include "widgets/Utils.h"

#include <cstdio>
#include <string>

std::shared_ptr<MMHTTPRequest> AdvanceNoticeRequest::make(MMHTTPRequest::Delegate delegate) {
    char form[64];
    // With ten digits of seconds the text takes 17 + 10 + 1 = 28 of the 64 bytes.
    std::snprintf(form, sizeof form, "more/eq/day_time/%.0f", Utils::timeStampOfHour(12, 0));
    return MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + Path, std::string(form),
                                               std::move(delegate));
}
