#include "UploadRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace devserver {

namespace {

constexpr const char* UploadPath = "/upload.php";
constexpr const char* SellerPictureRoute = "FxWeb/uploadWxImages";
constexpr int NoPictureErrno = 1;

// The file name's extension a picture of this type is served under; empty for other types.
std::string extensionOf(const std::string& contentType) {
    if (contentType == "image/jpeg") {
        return ".jpg";
    }
    if (contentType == "image/png") {
        return ".png";
    }
    return {};
}

// An upload signed over its headers "timestamp" and "usersign" (when sent) alone.
SignatureCheck uploadSignatureCheck(const SigningKeys& keys) {
    return [keys](const ReceivedRequest& received) {
        std::map<std::string, std::string> signedPairs{{"timestamp", received.header("timestamp").value_or("")}};
        if (std::string sign = received.header("usersign").value_or(""); !sign.empty()) {
            signedPairs["user_sign"] = sign;
        }
        return received.header("sign") == signatureOf(signedPairs, keys);
    };
}

bool isJpeg(const std::string& content) {
    return content.size() > 3 && static_cast<unsigned char>(content[0]) == 0xFF &&
           static_cast<unsigned char>(content[1]) == 0xD8;
}

// A seller's profile picture: exactly one part, "file" named "tmp.jpg", a JPEG. The picture is
// kept and served at "/static/wx/<img_id>.jpg", so that profiles made with the id show it.
void addSellerPictureRoute(DevServer& server, const SigningKeys& keys) {
    server.setSignatureCheck(SellerPictureRoute, uploadSignatureCheck(keys));
    auto counter = std::make_shared<std::pair<std::mutex, int64_t>>();
    server.addRoute(SellerPictureRoute, [&server, counter](const ReceivedRequest& received) {
        if (received.files.size() != 1) {
            return htmlReply(NoPictureErrno, "没有上传图片");
        }
        const UploadedFile& file = received.files.front();
        if (file.field != "file" || file.filename != "tmp.jpg" || file.contentType != "image/jpeg" ||
            !isJpeg(file.content)) {
            return htmlReply(NoPictureErrno, "图片格式不对");
        }
        int64_t imgId = 0;
        {
            std::lock_guard lock(counter->first);
            imgId = ++counter->second;
        }
        Reply picture = replyOf(200, file.content, file.contentType);
        server.addRoute(sellerPicturePath(imgId), [picture](const ReceivedRequest&) { return picture; });
        return htmlReply(0, "", nlohmann::json{{"img_id", imgId}}.dump());
    });
}

} // namespace

std::string sellerPicturePath(int64_t imgId) {
    return "/static/wx/" + std::to_string(imgId) + ".jpg";
}

void addUploadRoutes(DevServer& server, const Options& options, AvatarRecorder avatars) {
    server.setSignatureCheck(UploadPath, uploadSignatureCheck(options.keys));
    addSellerPictureRoute(server, options.keys);
    // Numbers the stored pictures, so that a new upload never replaces one a page still shows.
    auto counter = std::make_shared<std::pair<std::mutex, int64_t>>();
    server.addRoute(UploadPath, [&server, counter, avatars](const ReceivedRequest& received) {
        if (received.files.empty() || extensionOf(received.files.front().contentType).empty()) {
            return htmlReply(NoPictureErrno, "没有上传图片");
        }
        const UploadedFile& file = received.files.front();
        int64_t number = 0;
        {
            std::lock_guard lock(counter->first);
            number = ++counter->second;
        }
        std::string path = "/static/uploads/" + std::to_string(number) + extensionOf(file.contentType);
        Reply picture = replyOf(200, file.content, file.contentType);
        server.addRoute(path, [picture](const ReceivedRequest&) { return picture; });
        std::string url = "{{BASE}}" + path;
        if (avatars) {
            avatars(received.header("usersign").value_or(""), url);
        }
        return htmlReply(0, "", nlohmann::json{{"url", url}}.dump());
    });
}

} // namespace devserver
