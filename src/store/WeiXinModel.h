#pragma once
// One seller's WeChat profile as the server sends it: the user's own profile, the sellers of the
// seller list and detail, and the profile a seller publishes. Screens change a few fields in place.

#include "RecordFields.h"

#include "kit/base/Value.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class WeiXinModel {
public:
    // Nothing without an id (missing, null or empty); other missing keys stay empty.
    static std::shared_ptr<WeiXinModel> initWithDictionary(const kit::Value& dictionary);
    static std::shared_ptr<WeiXinModel> jsonPaserOneWeiXinWithDictionary(const kit::Value& dictionary);

    // The field table of the reader.
    static std::span<const RecordField<WeiXinModel>> fields();

    std::string object_id;
    std::string user_id;
    std::string above_user_id;
    int64_t code = 0;
    std::string weixin_id;
    std::string qq_number;
    std::string weixin_name;
    std::string desc;
    int64_t channel_id = 0;
    int64_t wx_status = 0;
    std::string ws_status_word;
    std::string wx_avatar_img;
    std::string qr_code_img;
    int64_t wx_avatar_img_id = 0;
    int64_t qr_code_img_id = 0;

    bool operator==(const WeiXinModel&) const = default;
};
