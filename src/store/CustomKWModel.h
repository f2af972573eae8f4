#pragma once
// One keyword the user follows, from the "keywords" list of the follow-list reply. MonitorManager
// keeps the list in the "KwModelCacheData" archive; the footprint list makes a keyword footprint of
// each.

#include "RecordFields.h"

#include "kit/base/Value.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class CustomKWModel : public ArchivedRecord<CustomKWModel> {
public:
    static constexpr const char* ArchiveClassName = "CustomKWModel";

    // A record from one keyword object; JSON null keeps a field's starting value.
    static std::shared_ptr<CustomKWModel> initWithDictionary(const kit::Value& dictionary);
    // The field table: equality, the keyed archive and the keyword object's keys.
    static std::span<const RecordField<CustomKWModel>> fields();

    int64_t keyword_id = 0;
    std::string name;
    int64_t followNum = 0;
    int64_t valid_num = 0;
    std::string first_image;
    std::string first_intro;
    int64_t latestGoodsId = 0;
    // Nothing fills it and it is not archived.
    bool isFollowed = false;
};
