#pragma once
// Whose activities the screens and lists ask for: the logged-in user's "uid", empty without a user.

#include "net/state/MMUserInfoManager.h"

#include "kit/base/Value.h"

#include <optional>
#include <string>

namespace activity_user {

inline std::string currentUid() {
    std::optional<kit::Value> user = MMUserInfoManager::sharedPaser()->curUserInfo();
    return user ? kit::readText(*user, "uid") : std::string();
}

} // namespace activity_user
