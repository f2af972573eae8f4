/*
 * Ties an attribute's id and name to keys spelled alike in archive and reply, and makes blank
 * records with id 0.
 */
#include "AttrInfo.h"

namespace {

constexpr RecordField<AttrInfo> AttrFields[] = {
    field<&AttrInfo::attr_id>("attr_id").reply("attr_id"),
    field<&AttrInfo::attr_name>("attr_name").reply("attr_name"),
};

} // namespace

std::span<const RecordField<AttrInfo>> AttrInfo::fields() {
    return AttrFields;
}

std::shared_ptr<AttrInfo> AttrInfo::initAttrInfo() {
    return std::make_shared<AttrInfo>();
}
