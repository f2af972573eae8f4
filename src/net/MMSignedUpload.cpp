/*
 * Signs and sends multipart uploads. `post` remembers the stored user's sign, gathers the form
 * fields, the time and the sign in one dictionary, derives the headers from it and hands
 * everything to the shared client. The file parts are not covered by the signature. When the
 * answer comes, the remembered sign decides whether the reply reaches the completion or an empty
 * one does.
 */
#include "MMSignedUpload.h"

#include "MMHTTPRequest.h"
#include "QuietFailures.h"

#include "SentUserSign.h"

#include "kit/base/AppContext.h"

#include <nlohmann/json.hpp>

#include <cstdio>

std::string MMSignedUpload::timestampNow() {
    char timestamp[32];
    std::snprintf(timestamp, sizeof timestamp, "%.0f", kit::AppContext::current().now());
    return timestamp;
}

std::map<std::string, std::string> MMSignedUpload::signatureDictionary(const std::string& timestamp,
                                                                       const Fields& fields) {
    // The map sorts the fields by name and keeps the first of two pairs with the same name; the
    // entries added below replace fields of their name.
    std::map<std::string, std::string> dictionary(fields.begin(), fields.end());
    dictionary["timestamp"] = timestamp;
    if (SentUserSign user = SentUserSign::ofStoredUser(); !user.sign().empty()) {
        dictionary["user_sign"] = user.sign();
    }
    return dictionary;
}

kit::HttpHeaders MMSignedUpload::signedHeaders(const std::map<std::string, std::string>& dictionary) {
    kit::HttpHeaders headers;
    if (auto timestamp = dictionary.find("timestamp"); timestamp != dictionary.end()) {
        headers.emplace_back("timestamp", timestamp->second);
    }
    if (auto userSign = dictionary.find("user_sign"); userSign != dictionary.end()) {
        headers.emplace_back("usersign", userSign->second);
    }
    headers.emplace_back("sign", MMHTTPRequest::signFromDictForm(dictionary));
    return headers;
}

std::shared_ptr<kit::HttpTask> MMSignedUpload::post(std::string url, const Fields& fields,
                                                    std::vector<kit::MultipartPart> files, Completion completion) {
    // Taken before sending, so that the callback can compare it with the user stored when the
    // answer arrives.
    SentUserSign sentFor = SentUserSign::ofStoredUser();
    kit::HttpHeaders headers = signedHeaders(signatureDictionary(timestampNow(), fields));
    return kit::HttpClient::shared()->sendMultipart(
        std::move(url), std::move(headers), fields, std::move(files), {"text/html"},
        [sentFor, completion = std::move(completion)](std::optional<kit::Value> json, std::optional<kit::HttpError>) {
            if (!completion) {
                return;
            }
            // The answer of a user who has gone, whatever it says, is not handed on; the owner
            // hears the post end as a failed one, so that it stops waiting, with nothing told.
            if (sentFor.belongsToFormerUser()) {
                // Capturing by reference holds here because `tellDropped` calls the function
                // before it returns.
                QuietFailures::tellDropped([&] { completion(std::nullopt); });
                return;
            }
            completion(std::move(json));
        });
}
