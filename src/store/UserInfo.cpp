/*
 * Supplies the archive keys of the name and sign pair and a factory for an empty record.
 */
#include "UserInfo.h"

namespace {

constexpr RecordField<UserInfo> UserFields[] = {
    field<&UserInfo::user_name>("user_name"),
    field<&UserInfo::user_sign>("user_sign"),
};

} // namespace

std::span<const RecordField<UserInfo>> UserInfo::fields() {
    return UserFields;
}

std::shared_ptr<UserInfo> UserInfo::initUserInfo() {
    return std::make_shared<UserInfo>();
}
