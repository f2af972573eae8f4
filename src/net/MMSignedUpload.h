#pragma once
// A multipart post of pictures signed the way the server checks uploads: the headers
// "timestamp", "usersign" (the stored user's sign, absent without one) and "sign", the request
// signature over the timestamp, the user's sign and the post's own form fields. The seller's
// profile pictures and an activity's screenshots go up this way; replies are JSON labelled
// "text/html".

#include "kit/base/Value.h"
#include "kit/net/HttpClient.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class MMSignedUpload {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;
    // The parsed reply; nullopt when the post failed or its reply was not accepted (another
    // content type, a body that is not JSON, an HTTP error status).
    using Completion = std::function<void(std::optional<kit::Value> reply)>;

    // The signature dictionary: the fields with "timestamp" and, when the stored user has one,
    // "user_sign" added.
    static std::map<std::string, std::string> signatureDictionary(const std::string& timestamp, const Fields& fields);
    // The three signing headers for the dictionary (its "timestamp" and "user_sign").
    static kit::HttpHeaders signedHeaders(const std::map<std::string, std::string>& dictionary);

    // Posts the fields and files to `url` with the signing headers, now. The completion runs on the
    // main loop, once, unless the returned task is cancelled first. A post sent for a user who has
    // logged out (or been replaced) by the time it ends hands on no reply: the completion hears
    // nullopt, as after a failure, while tips and toasts are held back (see QuietFailures).
    static std::shared_ptr<kit::HttpTask> post(std::string url, const Fields& fields,
                                               std::vector<kit::MultipartPart> files, Completion completion);

    // The current time as the signature writes it: whole seconds, "%.0f".
    static std::string timestampNow();
};
