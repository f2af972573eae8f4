#include "UserInfo.h"

std::shared_ptr<UserInfo> UserInfo::initUserInfo() {
    return std::make_shared<UserInfo>();
}
