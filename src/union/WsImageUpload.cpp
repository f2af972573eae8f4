/*
 * Encodes a picked picture as JPEG, posts it as a single signed multipart file and reduces the
 * reply to an image id. postHeadImage takes bytes such as pictureData returns; its reply handler
 * runs imageIdOf first, and that result decides both the cache removal and what the completion
 * receives. No state is kept between calls.
 */
#include "WsImageUpload.h"

#include "net/AppConfig.h"
#include "net/MMSignedUpload.h"

#include "kit/net/ImageLoader.h"
#include "kit/ui/Image.h"

#include <nlohmann/json.hpp>

namespace {

constexpr double AvatarQuality = 0;
constexpr double QRCodeQuality = 0.9;

} // namespace

std::string WsImageUpload::uploadURL() {
    return AppConfig::shared()->webSiteBase() + "/index.php/Mobile/FxWeb/uploadWxImages";
}

std::optional<std::string> WsImageUpload::pictureData(const kit::ui::Image& picture, int64_t type) {
    // Any type other than QRCodeType, not just AvatarType, gets the avatar quality.
    return picture.jpegData(type == QRCodeType ? QRCodeQuality : AvatarQuality);
}

std::shared_ptr<kit::HttpTask> WsImageUpload::postHeadImage(std::string data, std::string replacedURL,
                                                            Completion completion) {
    if (data.empty()) {
        return nullptr;
    }
    return MMSignedUpload::post(
        uploadURL(), {}, {{"file", "tmp.jpg", "image/jpeg", std::move(data)}},
        [replacedURL = std::move(replacedURL), completion = std::move(completion)](std::optional<kit::Value> reply) {
            std::optional<int64_t> imgId = imageIdOf(reply);
            // The old picture is dropped only once a new id is known, so a refused upload leaves
            // the cached one in place.
            if (imgId && !replacedURL.empty()) {
                kit::ImageLoader::shared()->removeImage(replacedURL);
            }
            if (completion) {
                completion(imgId);
            }
        });
}

std::optional<int64_t> WsImageUpload::imageIdOf(const std::optional<kit::Value>& reply) {
    // A reply without a readable "errno" is no success, whatever else it holds.
    constexpr int64_t Unreadable = -1;
    if (!reply || kit::readInteger(*reply, "errno", Unreadable) != 0) {
        return std::nullopt;
    }
    const kit::Value* data = kit::member(*reply, "data");
    // A missing "data" gives 0, which the test below turns into nullopt, as it does a negative id.
    int64_t imgId = data ? kit::readInteger(*data, "img_id") : 0;
    return imgId > 0 ? std::optional<int64_t>(imgId) : std::nullopt;
}
