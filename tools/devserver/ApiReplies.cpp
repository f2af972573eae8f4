/*
 * Builds replies: success and refusal both go through apiReply, which serialises their data for
 * the envelope, while the HTML and raw JSON builders bypass it.
 */
#include "ApiReplies.h"

#include <utility>

namespace devserver {

Reply apiReply(int errnoValue, const std::string& errmsg, const nlohmann::json& data) {
    Reply reply;
    // dump() throws if a string in the data is not valid UTF-8.
    reply.body = envelope(errnoValue, errmsg, data.dump());
    return reply;
}

Reply success(const nlohmann::json& data) {
    return apiReply(0, "", data);
}

Reply refused(int errnoValue, const std::string& errmsg) {
    return apiReply(errnoValue, errmsg);
}

Reply htmlReply(int errnoValue, const std::string& errmsg, const std::string& dataJson) {
    // dataJson is already JSON text, so it is passed on without a dump().
    return replyOf(200, envelope(errnoValue, errmsg, dataJson), "text/html; charset=utf-8");
}

Reply jsonReply(std::string body) {
    Reply reply;
    reply.body = std::move(body);
    return reply;
}

} // namespace devserver
