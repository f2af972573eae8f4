#pragma once
// A user's name and sign as an archivable pair. The current user itself is kept as a dictionary by
// the user manager; this record exists for archives that carry the pair.

#include "kit/base/KeyedArchive.h"

#include <memory>
#include <string>

class UserInfo : public kit::Archivable {
public:
    static constexpr const char* ArchiveClassName = "UserInfo";
    static std::shared_ptr<UserInfo> initWithArchive(const kit::ArchiveReader& archive);
    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithArchive(kit::ArchiveWriter& archive) const override;

    static std::shared_ptr<UserInfo> initUserInfo();

    std::string user_name;
    std::string user_sign;

    bool operator==(const UserInfo& other) const;
};
