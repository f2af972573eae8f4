#include "UserInfo.h"

std::shared_ptr<UserInfo> UserInfo::initUserInfo() {
    return std::make_shared<UserInfo>();
}

std::shared_ptr<UserInfo> UserInfo::initWithArchive(const kit::ArchiveReader& archive) {
    std::shared_ptr<UserInfo> user = initUserInfo();
    user->user_name = archive.decodeText("user_name");
    user->user_sign = archive.decodeText("user_sign");
    return user;
}

void UserInfo::encodeWithArchive(kit::ArchiveWriter& archive) const {
    archive.encodeText("user_name", user_name);
    archive.encodeText("user_sign", user_sign);
}

bool UserInfo::operator==(const UserInfo& other) const {
    return user_name == other.user_name && user_sign == other.user_sign;
}
