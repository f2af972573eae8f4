/*
 * Registers the routes that count a share of an activity and take in its screenshots. A share goes
 * from the request through the activity book, which finds the activity and notes the sharer. An
 * upload is a multipart post with a signature check of its own: its text parts carry the activity
 * id and the delete mark, its file parts are kept as pictures, and their paths go to the
 * screenshot store, whose answer is sent back.
 */
#include "ActivityPreviewRoutes.h"

#include "ActivityBook.h"
#include "ApiReplies.h"
#include "CreditLedger.h"
#include "DevServer.h"
#include "KeptPictures.h"
#include "KeptState.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace devserver {

namespace {

constexpr const char* ShareRoute = "WsApp/shareActivity";
constexpr const char* UploadRoute = "WsApp/uploadActivityScreenshot";
constexpr int MissingActivityErrno = 1;
constexpr int NoScreenshotErrno = 2;
// Used both to keep a picture and to build its path, so the two must stay the same.
constexpr const char* ScreenshotFolder = "screenshots";

// The text fields of a multipart post (parts without a file name), last value wins.
std::map<std::string, std::string> multipartTextFields(const ReceivedRequest& received) {
    std::map<std::string, std::string> fields;
    for (const UploadedFile& part : received.files) {
        if (part.filename.empty()) {
            fields[part.field] = part.content;
        }
    }
    return fields;
}

// The picture parts in the order of their field names ("img2" before "img10").
std::vector<const UploadedFile*> pictures(const ReceivedRequest& received) {
    // The pointers refer to parts inside `received` and hold no longer than it does.
    std::vector<const UploadedFile*> found;
    for (const UploadedFile& part : received.files) {
        if (!part.filename.empty()) {
            found.push_back(&part);
        }
    }
    // Stable, so pictures posted under the same field name stay in the order they were sent.
    std::stable_sort(found.begin(), found.end(), [](const UploadedFile* left, const UploadedFile* right) {
        return keyLess(left->field, right->field);
    });
    return found;
}

// The signature covers the text parts, the timestamp header (empty if missing) and, when sent, the
// "usersign" header under the name "user_sign". The headers replace text parts of the same names.
// A request without a "sign" header fails, as a missing value never equals a string.
bool uploadSignatureHolds(const ReceivedRequest& received, const SigningKeys& keys) {
    std::map<std::string, std::string> signedPairs = multipartTextFields(received);
    signedPairs["timestamp"] = received.header("timestamp").value_or("");
    if (std::string sign = received.header("usersign").value_or(""); !sign.empty()) {
        signedPairs["user_sign"] = sign;
    }
    return received.header("sign") == signatureOf(signedPairs, keys);
}

} // namespace

void addActivityPreviewRoutes(DevServer& server, const Options& options, std::shared_ptr<ActivityBook> book,
                              std::shared_ptr<ActivityScreenshots> screenshots) {
    std::shared_ptr<KeptState> kept = server.keptState();
    server.addRoute(ShareRoute, [book](const ReceivedRequest& received) {
        // at() runs even when no activity is found, so a share request can be the one that fixes
        // the moment the fixtures' times count from.
        std::optional<Activity> activity =
            book->find(received.pair("ac_id").value_or(""), ActivityIdKind::Group, book->at(requestTime(received)));
        if (!activity) {
            // The failure is told by the number in the body; the HTTP status stays 200.
            return replyOf(200, envelope(MissingActivityErrno, "活动不存在"));
        }
        book->noteShare(*activity, received.header("usersign").value_or(""));
        return replyOf(200, envelope(0, ""));
    });

    // Copied so that the check does not depend on `options` outliving this call.
    SigningKeys keys = options.keys;
    server.setSignatureCheck(UploadRoute,
                             [keys](const ReceivedRequest& received) { return uploadSignatureHolds(received, keys); });
    server.addRoute(UploadRoute, [kept, screenshots](const ReceivedRequest& received) {
        std::map<std::string, std::string> fields = multipartTextFields(received);
        // A missing field reads as empty here, so both cases get the same refusal.
        std::string activity = fields["ac_id"];
        if (activity.empty()) {
            return htmlReply(MissingActivityErrno, "活动不存在");
        }
        bool clear = fields["is_delete"] == "1";
        std::vector<const UploadedFile*> parts = pictures(received);
        // A post with "is_delete" 1 may come without pictures: add() then gets an empty list with
        // `clear` set.
        if (!clear && parts.empty()) {
            return htmlReply(NoScreenshotErrno, "没有上传图片");
        }
        std::vector<std::string> uploaded;
        for (const UploadedFile* part : parts) {
            // Pictures are kept in sorted order before add() is called, so the paths it receives
            // follow the field names and already have their numbers.
            int64_t number = keepPicture(*kept, ScreenshotFolder, ".jpg", *part);
            uploaded.push_back("{{BASE}}" + keptPicturePath(ScreenshotFolder, number, ".jpg"));
        }
        return htmlReply(0, "", nlohmann::json(screenshots->add(activity, uploaded, clear)).dump());
    });
}

} // namespace devserver
