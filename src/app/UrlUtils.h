#pragma once
// Asks the URL-shortening service for a short form of a long link. The reply comes later than the
// call returns, so the short link reaches the caller through the completion; the call itself
// gives back the long link, for a caller that shares at once.

#include <functional>
#include <string>

class UrlUtils {
public:
    // Called once with the short link, or with the long one when the service fails (no network, an
    // error status, a reply that is not JSON or has no "tinyurl") or answers anything but an https
    // link on its own host.
    using Completion = std::function<void(const std::string& url)>;

    static std::string changeToShortUrl(const std::string& longUrl, Completion completion = {});
};
