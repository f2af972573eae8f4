#pragma once
// One item of the get-fans service menu of the micro-business page; the get-fans screens it opens
// keep it as their configuration.

#include "RecordFields.h"

#include "kit/base/Value.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class WsMenuModel {
public:
    // Nothing when "id" is missing or empty (a null id is let through empty).
    static std::shared_ptr<WsMenuModel> initWithDictionary(const kit::Value& dictionary);
    static std::shared_ptr<WsMenuModel> jsonPaserOneWsMenuWithDictionary(const kit::Value& dictionary);

    // The field table of the reader.
    static std::span<const RecordField<WsMenuModel>> fields();

    std::string menu_id;
    std::string title;
    std::string desc;
    std::string share_title;
    std::string icon_url;
    std::string sybz_url;
    std::string jfyl_url;
    std::string zysx_url;
    std::string tzlj_url;
    std::string ksjr_url;
    int64_t is_del = 0;

    bool operator==(const WsMenuModel&) const = default;
};
