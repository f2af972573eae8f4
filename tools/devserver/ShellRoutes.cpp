#include "ShellRoutes.h"

#include "StatRoutes.h"

#include "kit/base/Digest.h"

#include <nlohmann/json.hpp>

namespace devserver {

namespace {

Reply shortUrlReply(const ReceivedRequest& received) {
    Reply reply;
    reply.contentType = "text/html; charset=utf-8";
    std::string longUrl;
    for (const auto& [key, value] : statFormFields(received)) {
        if (key == "url") {
            longUrl = value;
        }
    }
    if (longUrl.rfind("http://", 0) != 0 && longUrl.rfind("https://", 0) != 0) {
        reply.status = 400;
        reply.body = "bad url";
        return reply;
    }
    // The same link always gets the same code, like the real service, which answers https links
    // on its own host.
    std::string host = received.header("Host").value_or("127.0.0.1");
    reply.body = nlohmann::json{{"tinyurl", "https://" + host + "/s/" + kit::sha1Hex(longUrl).substr(0, 7)}}.dump();
    return reply;
}

} // namespace

void addShellRoutes(DevServer& server) {
    server.addRoute("/create.php", shortUrlReply);
}

} // namespace devserver
