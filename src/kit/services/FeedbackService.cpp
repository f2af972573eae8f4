/*
 * Installs a service function in the feedback client that turns each post into an HTTP form
 * request. Either callback, finish or fail, ends the post through the client's answerPost(), with
 * errorOf() judging replies that did arrive.
 */
#include "kit/services/FeedbackService.h"

#include "kit/base/Configuration.h"
#include "kit/base/Digest.h"
#include "kit/base/Value.h"
#include "kit/net/HttpClient.h"
#include "kit/services/FeedbackClient.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace kit {

namespace {

// Nothing for a delivered post; else what the service said, or what became of the request.
std::optional<std::string> errorOf(const HttpResponse& response, const std::string& body) {
    std::optional<Value> reply = parseValue(body);
    // An unreadable body fails even with a 2xx status, and this check has to come before `reply`
    // is dereferenced below.
    if (response.statusCode < 200 || response.statusCode > 299 || !reply || !reply->is_object()) {
        return "the feedback service answered HTTP " + std::to_string(response.statusCode);
    }
    // A reply without "errno" reads as -1 and so counts as refused.
    if (readInteger(*reply, "errno", -1) != 0) {
        return "the feedback service refused the post: " + readText(*reply, "errmsg");
    }
    return std::nullopt;
}

std::string serviceAddress() {
    std::string base = Configuration::shared()->value(FeedbackService::AddressKey);
    // Path brings its own leading slash, so a base ending in "/" or "//" gives the same address.
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    return base + FeedbackService::Path;
}

} // namespace

void FeedbackService::connect(const std::shared_ptr<FeedbackClient>& client) {
    // The client stores this function itself; a shared_ptr captured in it would form a cycle and
    // keep the client alive for good.
    std::weak_ptr<FeedbackClient> weakClient = client;
    client->setService([weakClient](const std::string& post) {
        auto client = weakClient.lock();
        if (!client) {
            return;
        }
        HttpRequest request;
        request.method = "POST";
        request.url = serviceAddress();
        request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
        request.body = formBody({{"app_key", client->appKey()}, {"post", base64Encode(post)}});
        request.useCache = false;
        HttpCallbacks callbacks;
        // The client may go away while the request runs, so it is locked again here and the answer
        // is dropped if it is gone.
        callbacks.onFinish = [weakClient](const HttpResponse& response, std::string body) {
            if (auto client = weakClient.lock()) {
                client->answerPost(errorOf(response, body));
            }
        };
        callbacks.onFail = [weakClient](const HttpError& error) {
            if (auto client = weakClient.lock()) {
                // The fallback text keeps the error from reaching the delegate as an empty
                // message.
                client->answerPost(error.description.empty() ? "the feedback service cannot be reached"
                                                             : error.description);
            }
        };
        HttpClient::shared()->send(std::move(request), std::move(callbacks));
    });
}

} // namespace kit
