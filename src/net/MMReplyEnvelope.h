#pragma once
// What a finished request delivered, read once at the delegate call: a transport failure, an HTTP
// status other than 2xx, a body that is no reply (under 10 bytes, too large, not JSON, JSON null or
// no object), a server refusal ("errno" not 0, with "errmsg") or success with "data". Every screen
// switches on `outcome` instead of keeping state between delegate calls.

#include "kit/base/Value.h"
#include "kit/net/HttpClient.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class MMHTTPRequest;

enum class MMReplyOutcome {
    Success,          // "errno" 0 (a missing "errno" reads as 0); `data` holds the payload
    ServerError,      // "errno" not 0; `errorNumber` and `errmsg` say why
    NoReply,          // the body is shorter than 10 bytes, longer than the client takes, not JSON,
                      // JSON null or not an object
    HttpStatus,       // the server answered with a status outside 200..299; `statusCode` says which
    TransportFailure, // no connection, time-out or another transport error; `error` says which
};

struct MMReplyEnvelope {
    MMReplyOutcome outcome = MMReplyOutcome::NoReply;
    // The HTTP status of the reply; 0 when none arrived.
    int statusCode = 0;
    std::optional<kit::HttpError> error;
    // The request was sent for a user who has left since and dropped unread (a transport failure
    // with a cancelled error): nothing failed, and the owner has nothing to tell.
    bool wasDropped = false;
    // "errno" of the envelope (named so because `errno` is a macro).
    int64_t errorNumber = 0;
    std::string errmsg;
    // "data" of the envelope; JSON null when absent.
    const kit::Value& data() const;
    // The whole envelope object when the body was one (also with an HTTP status); JSON null otherwise.
    const kit::Value& reply() const;

    bool succeeded() const { return outcome == MMReplyOutcome::Success; }
    // The union and activity lists' server answers a page past the last with "errno" 9001: the
    // end of the list, not a failure.
    static constexpr int64_t NothingMoreErrno = 9001;
    bool saysNothingMore() const { return outcome == MMReplyOutcome::ServerError && errorNumber == NothingMoreErrno; }
    // The server's "errmsg" when it sent one, otherwise the screen's own text.
    std::string messageOr(std::string_view fallback) const;

    // Reads what `request` delivered; call it from the delegate's finish or failure call.
    static MMReplyEnvelope read(const MMHTTPRequest& request);
    // Reads a reply body that arrived with `statusCode`.
    static MMReplyEnvelope fromReply(int statusCode, std::string_view body);
    static MMReplyEnvelope fromError(const kit::HttpError& error);

private:
    // Shared, so that envelopes copy cheaply and the header needs no JSON parser.
    std::shared_ptr<const kit::Value> m_reply;
};
