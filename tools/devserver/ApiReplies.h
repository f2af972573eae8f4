#pragma once
// The replies of the API routes the server answers in code: the envelope every API reply has,
// around the route's "data".

#include "ServerMessages.h"

#include <nlohmann/json.hpp>

#include <string>

namespace devserver {

Reply apiReply(int errnoValue, const std::string& errmsg, const nlohmann::json& data = nullptr);
// errno 0 without a message.
Reply success(const nlohmann::json& data);
// The server's refusal: its errno and message, "data" null.
Reply refused(int errnoValue, const std::string& errmsg);
// The envelope labelled "text/html", as the upload endpoints answer.
Reply htmlReply(int errnoValue, const std::string& errmsg, const std::string& dataJson = "null");
// A reply of this JSON text as it is, for routes that answer without the envelope or make it
// themselves.
Reply jsonReply(std::string body);

} // namespace devserver
