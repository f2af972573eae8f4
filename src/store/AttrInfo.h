#pragma once
// The attribute of an article: the corner mark of the article cells (1 hot, other values other
// marks).

#include "RecordFields.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class AttrInfo : public ArchivedRecord<AttrInfo> {
public:
    static constexpr const char* ArchiveClassName = "AttrInfo";

    static std::shared_ptr<AttrInfo> initAttrInfo();

    // The field table: equality, the keyed archive and the keys of an article's "attr" object.
    static std::span<const RecordField<AttrInfo>> fields();

    int64_t attr_id = 0;
    std::string attr_name;
};
