#pragma once
// The attribute of an article: the corner mark of the article cells (1 hot, other values other
// marks).

#include "kit/base/KeyedArchive.h"

#include <cstdint>
#include <memory>
#include <string>

class AttrInfo : public kit::Archivable {
public:
    static constexpr const char* ArchiveClassName = "AttrInfo";
    static std::shared_ptr<AttrInfo> initWithArchive(const kit::ArchiveReader& archive);
    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithArchive(kit::ArchiveWriter& archive) const override;

    static std::shared_ptr<AttrInfo> initAttrInfo();

    int64_t attr_id = 0;
    std::string attr_name;

    bool operator==(const AttrInfo& other) const;
};
