#include "ApiReplies.h"

namespace devserver {

Reply apiReply(int errnoValue, const std::string& errmsg, const nlohmann::json& data) {
    Reply reply;
    reply.body = envelope(errnoValue, errmsg, data.dump());
    return reply;
}

Reply success(const nlohmann::json& data) {
    return apiReply(0, "", data);
}

Reply refused(int errnoValue, const std::string& errmsg) {
    return apiReply(errnoValue, errmsg);
}

} // namespace devserver
