#pragma once
// A user's name and sign as an archivable pair. The current user itself is kept as a dictionary by
// the user manager; this record exists for archives that carry the pair.

#include "RecordFields.h"

#include <memory>
#include <span>
#include <string>

class UserInfo : public ArchivedRecord<UserInfo> {
public:
    static constexpr const char* ArchiveClassName = "UserInfo";

    static std::shared_ptr<UserInfo> initUserInfo();

    // The field table: equality and the keyed archive.
    static std::span<const RecordField<UserInfo>> fields();

    std::string user_name;
    std::string user_sign;
};
