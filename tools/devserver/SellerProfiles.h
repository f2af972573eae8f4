#pragma once
// The seller union as the shop keeps it: every user's own seller profile (the WeChat profile
// published through "WsApp/createWeixin", kept by the user's sign), its audit, each user's union
// code ("露米码") and the union standing the shop shows in the user's record.
//
// A published profile waits for the audit ("wx_status" 0). It is handed to a union member, its
// auditor, who confirms it on the audit page with the publisher's union code (the join page shows
// the publisher that code); one its auditor has not confirmed within AuditDelay, by the app's clock,
// is audited by the shop's staff, who pass it ("wx_status" 1) unless its WeChat id is none WeChat
// gives, which they refuse ("wx_status" 2, their words in "ws_status_word"). A passed profile makes
// its publisher a union member for good, as the fixtures' members are: the user's record then says
// "is_weishang" 1 with a "weishang_info" built from the profile, the member's code, the right to
// publish activities and the number of profiles waiting for the member's confirmation. A changed
// profile waits for the audit again.
//
// Every member may be called from any thread.

#include "Seconds.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class AccountBook;
class KeptState;

class SellerProfiles {
public:
    // A day: the auditor's time to confirm, and the staff's to audit what is left to them.
    static constexpr int64_t AuditDelay = DaySeconds;

    SellerProfiles(std::shared_ptr<KeptState> kept, std::shared_ptr<AccountBook> accounts);

    // The profiles users start with, by sign, as the fixtures give them: each as the shop shows it,
    // with its audit under "audit" ("create_time" when it was published, "auditor" the uid of the
    // member asked to confirm it) while it waits.
    void seed(const nlohmann::json& profilesBySign);

    // The user's own profile as the shop shows it at `now`, its audit's outcome included; none
    // before a first publish.
    std::optional<nlohmann::json> profileOf(const std::string& sign, int64_t now) const;
    // The profile with this "id", whoever published it.
    std::optional<nlohmann::json> profileWithId(const std::string& id, int64_t now) const;
    // Every profile that has passed its audit at `now`, as shown, in the order they were published:
    // the union's sellers besides the fixture's.
    std::vector<nlohmann::json> passed(int64_t now) const;
    // Keeps `profile` as the user's own, waiting for the audit from `now`; returns it as shown.
    nlohmann::json publish(const std::string& sign, nlohmann::json profile, int64_t now);

    // The user's union code: the one the account was given, else one made from the sign, the same
    // each time.
    std::string codeOf(const std::string& sign) const;
    bool isMember(const std::string& sign, int64_t now) const;
    // Sets "is_weishang" and "weishang_info" of the record the app receives of `account`, as of
    // `now`.
    void showStanding(nlohmann::json& record, const nlohmann::json& account, int64_t now) const;

    // The uid of the member asked to confirm the user's profile while it waits at `now`; empty when
    // it does not wait for one.
    std::string auditorOf(const std::string& sign, int64_t now) const;
    // The profiles waiting at `now` for the confirmation of the member with this sign, as shown.
    std::vector<nlohmann::json> waitingFor(const std::string& auditorSign, int64_t now) const;
    // The auditor confirms the profile with this id with its publisher's code; false, with nothing
    // changed, when the profile is not waiting for this auditor or the code is not its publisher's.
    bool confirm(const std::string& auditorSign, const std::string& profileId, const std::string& code, int64_t now);

private:
    struct Kept {
        std::string sign;
        nlohmann::json profile;
    };
    std::optional<Kept> keptWithId(const std::string& id) const;
    // As isMember(sign, now), for a user whose account is at hand (null for a sign no account has).
    bool isMember(const nlohmann::json* account, const std::string& sign, int64_t now) const;
    // As waitingFor(), for the member with this uid.
    std::vector<nlohmann::json> waitingForUid(const std::string& uid, int64_t now) const;
    nlohmann::json shown(const std::string& sign, nlohmann::json profile, int64_t now) const;
    // The uid of the first member other than the publisher, who is asked to confirm a profile;
    // empty when there is none.
    std::string auditorFor(const std::string& publisherSign, int64_t now) const;

    std::shared_ptr<KeptState> m_kept;
    std::shared_ptr<AccountBook> m_accounts;
};

} // namespace devserver
