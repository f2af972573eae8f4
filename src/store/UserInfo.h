#pragma once
// A user's name and sign as an archivable pair. The current user itself is kept as a dictionary by
// the user manager; this record exists for archives that carry the pair.

#include <memory>
#include <string>

class UserInfo {
public:
    static std::shared_ptr<UserInfo> initUserInfo();

    std::string user_name;
    std::string user_sign;

    bool operator==(const UserInfo&) const = default;
};
