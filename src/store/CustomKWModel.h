#pragma once
// One keyword the user follows, from the "keywords" list of the follow-list reply. MonitorManager
// keeps the list in the "KwModelCacheData" archive; the footprint list makes a keyword footprint of
// each.

#include "kit/base/KeyedArchive.h"
#include "kit/base/Value.h"

#include <cstdint>
#include <memory>
#include <string>

class CustomKWModel : public kit::Archivable {
public:
    static constexpr const char* ArchiveClassName = "CustomKWModel";
    static std::shared_ptr<CustomKWModel> initWithArchive(const kit::ArchiveReader& archive);
    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithArchive(kit::ArchiveWriter& archive) const override;

    // A record from one keyword object; JSON null keeps a field's starting value.
    static std::shared_ptr<CustomKWModel> initWithDictionary(const kit::Value& dictionary);

    int64_t keyword_id = 0;
    std::string name;
    int64_t followNum = 0;
    int64_t valid_num = 0;
    std::string first_image;
    std::string first_intro;
    int64_t latestGoodsId = 0;
    // Nothing fills it and it is not archived.
    bool isFollowed = false;

    bool operator==(const CustomKWModel& other) const;
};
