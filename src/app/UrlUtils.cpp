#include "UrlUtils.h"

#include "AppConfig.h"
#include "MMHTTPRequest.h"

#include "kit/base/Text.h"
#include "kit/base/Value.h"
#include "kit/net/HttpClient.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace {

std::string shortenerURL() {
    return AppConfig::shared()->value("short_url_base");
}

// The link goes out under the app's name to whoever receives the share, so only a plain https
// link of the service itself is taken: nothing the reply could point elsewhere with.
bool isServiceLink(const std::string& link) {
    if (kit::schemeOfURL(link) != "https") {
        return false;
    }
    for (char c : link) {
        if (static_cast<unsigned char>(c) <= ' ' || c == '\\' || c == 0x7f) {
            return false;
        }
    }
    auto authority = kit::authorityRangeOfURL(link);
    if (!authority || link.substr(authority->start, authority->end - authority->start).find('@') != std::string::npos) {
        return false;
    }
    std::string host = kit::hostOfURL(link);
    return !host.empty() && host == kit::hostOfURL(shortenerURL());
}

std::string shortUrlOf(int statusCode, const std::string& body) {
    if (statusCode < 200 || statusCode >= 300) {
        return {};
    }
    // The service labels its JSON "text/html"; the body is read whatever its label.
    auto reply = kit::parseValue(body);
    std::string link = reply ? kit::readText(*reply, "tinyurl") : std::string();
    return isServiceLink(link) ? link : std::string();
}

} // namespace

std::string UrlUtils::changeToShortUrl(const std::string& longUrl, Completion completion) {
    kit::HttpRequest request;
    request.method = "POST";
    request.url = shortenerURL() + "/create.php";
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = MMHTTPRequest::formBody({{"url", longUrl}});
    request.useCache = false;
    auto done = std::make_shared<Completion>(std::move(completion));
    kit::HttpCallbacks callbacks;
    callbacks.onFinish = [done, longUrl](const kit::HttpResponse& response, std::string body) {
        std::string shortUrl = shortUrlOf(response.statusCode, body);
        if (*done) {
            (*done)(shortUrl.empty() ? longUrl : shortUrl);
        }
    };
    callbacks.onFail = [done, longUrl](const kit::HttpError&) {
        if (*done) {
            (*done)(longUrl);
        }
    };
    kit::HttpClient::shared()->send(std::move(request), std::move(callbacks));
    return longUrl;
}
