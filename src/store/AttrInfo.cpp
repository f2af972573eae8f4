#include "AttrInfo.h"

std::shared_ptr<AttrInfo> AttrInfo::initAttrInfo() {
    return std::make_shared<AttrInfo>();
}

std::shared_ptr<AttrInfo> AttrInfo::initWithArchive(const kit::ArchiveReader& archive) {
    std::shared_ptr<AttrInfo> attribute = initAttrInfo();
    attribute->attr_id = archive.decodeInteger("attr_id");
    attribute->attr_name = archive.decodeText("attr_name");
    return attribute;
}

void AttrInfo::encodeWithArchive(kit::ArchiveWriter& archive) const {
    archive.encodeInteger("attr_id", attr_id);
    archive.encodeText("attr_name", attr_name);
}

bool AttrInfo::operator==(const AttrInfo& other) const {
    return attr_id == other.attr_id && attr_name == other.attr_name;
}
