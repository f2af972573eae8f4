/*
 * Turns a finished request into one envelope that says how it ended: success, server error, HTTP
 * failure, unreadable reply or transport failure. read() picks the path by whether the request
 * holds an error, and the accessors then look into the parsed reply the envelope keeps.
 */
#include "MMReplyEnvelope.h"

#include "MMHTTPRequest.h"
#include "ReplyJson.h"

#include <nlohmann/json.hpp>

namespace {

// The body as the envelope object, or nothing when it is no reply.
std::optional<kit::Value> envelopeObject(std::string_view body) {
    std::optional<kit::Value> value = jsonReplyFromData(body);
    if (!value || !value->is_object()) {
        return std::nullopt;
    }
    return value;
}

const kit::Value& nullValue() {
    static const kit::Value null;
    return null;
}

} // namespace

// The reference points into the kept reply, so it must not outlive the envelope and its copies.
const kit::Value& MMReplyEnvelope::data() const {
    const kit::Value* data = m_reply ? kit::member(*m_reply, "data") : nullptr;
    return data ? *data : nullValue();
}

const kit::Value& MMReplyEnvelope::reply() const {
    return m_reply ? *m_reply : nullValue();
}

std::string MMReplyEnvelope::messageOr(std::string_view fallback) const {
    return errmsg.empty() ? std::string(fallback) : errmsg;
}

MMReplyEnvelope MMReplyEnvelope::read(const MMHTTPRequest& request) {
    // The error is checked first because a status may already be there: a connection lost after a
    // 200 head is still a failure.
    if (request.error()) {
        MMReplyEnvelope envelope = fromError(*request.error());
        envelope.wasDropped = request.wasDropped();
        return envelope;
    }
    return fromReply(request.statusCode(), request.responseData());
}

MMReplyEnvelope MMReplyEnvelope::fromError(const kit::HttpError& error) {
    MMReplyEnvelope envelope;
    // A reply too large to take did arrive; like any other unreadable one it is no reply.
    envelope.outcome = error.code == kit::HttpError::DataLengthExceedsMaximum ? MMReplyOutcome::NoReply
                                                                              : MMReplyOutcome::TransportFailure;
    envelope.error = error;
    return envelope;
}

MMReplyEnvelope MMReplyEnvelope::fromReply(int statusCode, std::string_view body) {
    MMReplyEnvelope envelope;
    envelope.statusCode = statusCode;
    std::optional<kit::Value> object = envelopeObject(body);
    if (object) {
        envelope.errorNumber = kit::readInteger(*object, "errno");
        envelope.errmsg = kit::readText(*object, "errmsg");
        // The object is moved from, but the optional still holds a value, so the test of object
        // below stays right.
        envelope.m_reply = std::make_shared<const kit::Value>(std::move(*object));
    }
    // The status outranks the body: a 404 with "errno" 0 is no success, though its errmsg has been
    // read.
    if (statusCode < 200 || statusCode >= 300) {
        envelope.outcome = MMReplyOutcome::HttpStatus;
    } else if (!object) {
        envelope.outcome = MMReplyOutcome::NoReply;
    } else {
        envelope.outcome = envelope.errorNumber == 0 ? MMReplyOutcome::Success : MMReplyOutcome::ServerError;
    }
    return envelope;
}
