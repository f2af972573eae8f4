/*
 * Turns fuzz input into key and value pairs, sends them to the local server and compares what the
 * server read with what was sent. The same pairs go out twice, first as a GET in path form and
 * then as a POST that also carries them in its body. Each request has an owner that hears its end,
 * and the run loop turns until that happens. A finding names the method that went wrong; input
 * that cannot be used gives no finding.
 */
#include "FuzzApp.h"
#include "FuzzTargets.h"

#include "AppConfig.h"
#include "MMHTTPRequest.h"

#include "kit/base/RunLoop.h"

namespace fuzz {

namespace {

constexpr size_t MaxPairs = 8;
constexpr size_t MaxInput = 2048;

// Hears whether the request ended.
class Owner : public MMHTTPRequestDelegate {
public:
    void requestDidFinishLoading(MMHTTPRequest&) override { ended = true; }
    void requestDidFailWithError(MMHTTPRequest&, const kit::HttpError& failure) override {
        ended = true;
        error = failure.description;
    }
    // Nothing sets this back to false, so an owner serves one request.
    bool ended = false;
    std::string error;
};

// The pairs of the input: NUL-separated key, value, key, value... Keys are the app's own names
// (letters, digits, "_"); a value is any bytes but one holding "_a", which the path form uses to
// write "/" and the server always reads back as "/".
std::optional<MMHTTPRequest::Pairs> pairsOf(std::string_view input) {
    if (input.size() > MaxInput) {
        return std::nullopt;
    }
    std::vector<std::string> fields;
    size_t start = 0;
    // Stops after 16 fields, and what follows the sixteenth separator is dropped. Empty input
    // still gives one empty field, which makes no pair.
    for (size_t end = input.find('\0'); fields.size() < 2 * MaxPairs; end = input.find('\0', start)) {
        fields.emplace_back(input.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    MMHTTPRequest::Pairs pairs;
    // A last key without a value is left out: "a", "b", "c" gives the one pair a=b.
    for (size_t at = 0; at + 1 < fields.size(); at += 2) {
        std::string key;
        for (char c : fields[at]) {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
                key += c;
            }
        }
        // One such value gives up the whole input, not just its pair.
        if (fields[at + 1].find("_a") != std::string::npos) {
            return std::nullopt;
        }
        // A key with no usable character becomes "k", so the same key may occur several times.
        pairs.emplace_back(key.empty() ? "k" : key, fields[at + 1]);
    }
    return pairs;
}

std::string describe(const MMHTTPRequest::Pairs& pairs) {
    std::string text;
    for (const auto& [key, value] : pairs) {
        text += " [" + key + "]=[" + value + "]";
    }
    return text;
}

// Sends the request and gives what the server read, or a finding.
Finding sendAndCompare(const std::shared_ptr<MMHTTPRequest>& request, const std::shared_ptr<Owner>& owner,
                       const MMHTTPRequest::Pairs& pairs, const char* method) {
    devserver::DevServer& server = fuzzServer();
    // Cleared before the start, so that the last request read below cannot be one from an earlier
    // send.
    server.clearRequests();
    request->startRequest();
    // A failed request ends the wait as well; its error text then shows in the finding if the
    // server received nothing.
    if (!fuzzApp().context().loop().runUntil([&] { return owner->ended; }, 10)) {
        return std::string(method) + ": no answer from the local server";
    }
    std::optional<devserver::ReceivedRequest> received = server.lastRequest();
    if (!received) {
        return std::string(method) + " " + request->url() + ": the server received nothing (" + owner->error + ")";
    }
    // The order of the pairs counts, and so do repeated keys.
    if (received->pairs != pairs) {
        return std::string(method) + ": sent" + describe(pairs) + ", read" + describe(received->pairs);
    }
    if (!received->signatureValid) {
        return std::string(method) + ": the signature failed for" + describe(pairs);
    }
    return std::nullopt;
}

} // namespace

Finding checkRequestForm(std::string_view input) {
    std::optional<MMHTTPRequest::Pairs> pairs = pairsOf(input);
    if (!pairs) {
        return std::nullopt;
    }
    // Called before the API root is read; the server it returns is not needed here.
    fuzzServer();
    std::string base = AppConfig::shared()->apiRoot() + "Goods/search";
    std::string form = MMHTTPRequest::pathForm(*pairs);

    auto getOwner = std::make_shared<Owner>();
    if (Finding finding =
            sendAndCompare(MMHTTPRequest::getWithBaseURLString(base, form, getOwner), getOwner, *pairs, "GET")) {
        return finding;
    }
    // A fresh owner, because the first one has already ended and would stop the wait at once.
    auto postOwner = std::make_shared<Owner>();
    auto post = MMHTTPRequest::postWithBaseURLString(base, form, postOwner);
    post->setHTTPBody(MMHTTPRequest::formBody(*pairs));
    return sendAndCompare(post, postOwner, *pairs, "POST");
}

} // namespace fuzz
