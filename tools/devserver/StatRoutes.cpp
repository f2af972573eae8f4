/*
 * Both routes answer through the same envelope, with errno 0 for a body they could read and 1
 * otherwise. The signature check, the replies and uploadedPages all read the body through
 * statFormFields, so what is signed and what is judged are the same decoded fields.
 */
#include "StatRoutes.h"

#include "FormDecoding.h"

#include "kit/base/Digest.h"

#include <nlohmann/json.hpp>

#include <map>

namespace devserver {

namespace {

constexpr const char* PagesPath = "/pv.php";
constexpr const char* InstallPath = "/install.php";
constexpr int UnreadableErrno = 1;

Reply statReply(bool readable) {
    Reply reply;
    reply.body = readable ? envelope(0, "") : envelope(UnreadableErrno, "数据格式错误");
    return reply;
}

Reply pagesReply(const ReceivedRequest& received) {
    return statReply(fieldOf(statFormFields(received), "type") == "pv" && uploadedPages(received).has_value());
}

} // namespace

Pairs statFormFields(const ReceivedRequest& received) {
    return formFields(received.body);
}

std::optional<std::string> uploadedPages(const ReceivedRequest& received) {
    std::optional<std::string> json = kit::base64Decode(fieldOf(statFormFields(received), "p"));
    if (!json) {
        return std::nullopt;
    }
    // With exceptions off, bad JSON parses to a discarded value, which is no array and so ends in
    // nullopt too.
    nlohmann::json pages = nlohmann::json::parse(*json, nullptr, false);
    if (!pages.is_array()) {
        return std::nullopt;
    }
    return *json;
}

void addStatRoutes(DevServer& server, const Options& options) {
    SigningKeys keys = options.statKeys;
    auto check = [keys](const ReceivedRequest& received) {
        Pairs fields = statFormFields(received);
        // The map's key order is the signing order: channel, imei, p (page views only), s, type,
        // v. Only the values are joined, between prefix and suffix, so a field added here shifts
        // the text that is hashed.
        std::map<std::string, std::string> signedFields;
        for (const char* key : {"type", "s", "channel", "imei", "v"}) {
            signedFields[key] = fieldOf(fields, key);
        }
        if (received.path == PagesPath) {
            signedFields["p"] = fieldOf(fields, "p");
        } else {
            // This replaces whatever "s" the report itself carried.
            signedFields["s"] = "ios";
        }
        std::string text = keys.prefix;
        for (const auto& [key, value] : signedFields) {
            text += value;
        }
        text += keys.suffix;
        return received.header("sign") == kit::md5HexUpper(text);
    };
    server.setSignatureCheck(PagesPath, check);
    server.setSignatureCheck(InstallPath, check);

    server.addRoute(PagesPath, pagesReply, {{"p", FieldEncoding::Base64Json}});
    server.addRoute(InstallPath, [](const ReceivedRequest& received) {
        Pairs fields = statFormFields(received);
        return statReply(fieldOf(fields, "type") == "install" && !fieldOf(fields, "imei").empty());
    });
}

} // namespace devserver
