/*
 * Takes pictures from multipart posts on two routes, keeps them and answers how to find them. Both
 * routes get a signature check that covers two headers and leaves the parts out. The handler then
 * tests the part itself: its declared type, and on the seller route also its name and first bytes.
 * A picture that passes is kept under a number, and folder, number and extension together make its
 * address. The general upload answers that address and hands it to the avatar recorder; the seller
 * upload answers the bare number, which sellerPicturePath turns into an address later.
 */
#include "UploadRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "KeptPictures.h"
#include "KeptState.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>

namespace devserver {

namespace {

constexpr const char* UploadPath = "/upload.php";
constexpr const char* SellerPictureRoute = "FxWeb/uploadWxImages";
constexpr int NoPictureErrno = 1;
constexpr const char* SellerPictureFolder = "wx";
constexpr const char* UploadFolder = "uploads";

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
    // The keys are copied into the check, which outlives this call and so must not hold the
    // caller's reference.
    return [keys](const ReceivedRequest& received) {
        std::map<std::string, std::string> signedPairs{{"timestamp", received.header("timestamp").value_or("")}};
        // The header "usersign" is signed under the name "user_sign", and is left out of the
        // signed pairs when missing or empty. A missing timestamp is signed as an empty text.
        if (std::string sign = received.header("usersign").value_or(""); !sign.empty()) {
            signedPairs["user_sign"] = sign;
        }
        // A request without a "sign" header fails here, since an empty optional equals no text.
        return received.header("sign") == signatureOf(signedPairs, keys);
    };
}

bool isJpeg(const std::string& content) {
    // The size test keeps both indexes in range. The casts matter where char is signed: the byte
    // 0xFF would read as -1 and differ from 0xFF.
    return content.size() > 3 && static_cast<unsigned char>(content[0]) == 0xFF &&
           static_cast<unsigned char>(content[1]) == 0xD8;
}

// A seller's profile picture: exactly one part, "file" named "tmp.jpg", a JPEG. The picture is
// kept and served at "/static/wx/<img_id>.jpg", so that profiles made with the id show it.
void addSellerPictureRoute(DevServer& server, const SigningKeys& keys) {
    server.setSignatureCheck(SellerPictureRoute, uploadSignatureCheck(keys));
    server.addRoute(SellerPictureRoute, [kept = server.keptState()](const ReceivedRequest& received) {
        if (received.files.size() != 1) {
            return htmlReply(NoPictureErrno, "没有上传图片");
        }
        const UploadedFile& file = received.files.front();
        if (file.field != "file" || file.filename != "tmp.jpg" || file.contentType != "image/jpeg" ||
            !isJpeg(file.content)) {
            return htmlReply(NoPictureErrno, "图片格式不对");
        }
        int64_t imgId = keepPicture(*kept, SellerPictureFolder, ".jpg", file);
        return htmlReply(0, "", nlohmann::json{{"img_id", imgId}}.dump());
    });
}

} // namespace

// Folder and extension must stay those the seller route keeps its pictures with, or the address of
// an id would miss its picture.
std::string sellerPicturePath(int64_t imgId) {
    return keptPicturePath(SellerPictureFolder, imgId, ".jpg");
}

void addUploadRoutes(DevServer& server, const Options& options, AvatarRecorder avatars) {
    server.setSignatureCheck(UploadPath, uploadSignatureCheck(options.keys));
    addSellerPictureRoute(server, options.keys);
    server.addRoute(UploadPath, [kept = server.keptState(), avatars](const ReceivedRequest& received) {
        // The test for no parts comes first, as front() needs one. Further parts are ignored, and
        // the declared type, not the file name, gives the extension.
        if (received.files.empty() || extensionOf(received.files.front().contentType).empty()) {
            return htmlReply(NoPictureErrno, "没有上传图片");
        }
        const UploadedFile& file = received.files.front();
        std::string extension = extensionOf(file.contentType);
        int64_t number = keepPicture(*kept, UploadFolder, extension, file);
        std::string url = "{{BASE}}" + keptPicturePath(UploadFolder, number, extension);
        // The recorder may be unset. It gets the same text as the reply, "{{BASE}}" included, and
        // an empty sign when the upload carries none.
        if (avatars) {
            avatars(received.header("usersign").value_or(""), url);
        }
        return htmlReply(0, "", nlohmann::json{{"url", url}}.dump());
    });
}

} // namespace devserver
