#pragma once
// The seller profile form's picture upload: the avatar or QR-code picture the seller chose goes to
// the web site as a signed multipart post, whose reply names the image id the profile then refers
// to the picture by. One upload per call; the caller keeps the task to cancel it.

#include "kit/base/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit {
class HttpTask;
}
namespace kit::ui {
class Image;
}

class WsImageUpload {
public:
    // The picture type the upload is for.
    static constexpr int64_t AvatarType = 1;
    static constexpr int64_t QRCodeType = 2;

    // The image id on success; nullopt when the post failed or the server refused the picture.
    using Completion = std::function<void(std::optional<int64_t> imgId)>;

    static std::string uploadURL();

    // The bytes sent for a picture: an avatar as the smallest JPEG, a QR code as a JPEG of high
    // quality, because a coarse one no longer scans. nullopt when it cannot be encoded.
    static std::optional<std::string> pictureData(const kit::ui::Image& picture, int64_t type);

    // Posts the picture now; nullptr (and no completion) for empty data. On success the picture at
    // `replacedURL`, the one the profile showed until now, leaves the image cache, so that screens
    // showing it load it again; the rest of the cache stays.
    static std::shared_ptr<kit::HttpTask> postHeadImage(std::string data, std::string replacedURL,
                                                        Completion completion);

    // The image id of an upload reply: "errno" present and 0 and "data"."img_id" above 0.
    static std::optional<int64_t> imageIdOf(const std::optional<kit::Value>& reply);
};
