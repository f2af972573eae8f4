#include "KeptPictures.h"

#include "KeptState.h"

#include "kit/base/Digest.h"

#include <nlohmann/json.hpp>

#include <ctime>

namespace devserver {

std::string keptPicturePath(const std::string& folder, int64_t number, const std::string& extension) {
    return KeptState::PictureAddressStart + folder + "/" + std::to_string(number) + extension;
}

int64_t keepPicture(KeptState& kept, const std::string& folder, const std::string& extension,
                    const UploadedFile& file) {
    int64_t number = kept.next("picture " + folder, 1);
    kept.put(KeptState::PictureKind, keptPicturePath(folder, number, extension),
             {{"type", file.contentType},
              {"bytes", kit::base64Encode(file.content)},
              {KeptState::PicturePutAtKey, int64_t(std::time(nullptr))}});
    return number;
}

std::optional<Reply> keptPicture(KeptState& kept, const std::string& path) {
    if (path.rfind(KeptState::PictureAddressStart, 0) != 0) {
        return std::nullopt;
    }
    std::optional<nlohmann::json> picture = kept.get(KeptState::PictureKind, path);
    if (!picture || !picture->is_object()) {
        return std::nullopt;
    }
    std::optional<std::string> bytes = kit::base64Decode(picture->value("bytes", ""));
    if (!bytes) {
        return std::nullopt;
    }
    return replyOf(200, std::move(*bytes), picture->value("type", "application/octet-stream"));
}

} // namespace devserver
