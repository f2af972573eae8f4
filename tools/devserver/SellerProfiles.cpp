/*
 * Keeps one seller profile per sign as JSON and works out its audit's outcome whenever it is read,
 * from the stored audit and the moment given, so no timer is needed and the outcome is not written
 * back. publish() stores a waiting profile with its auditor, confirm() flags it, and verdictOf()
 * turns both into waiting, passed or refused. Profiles are returned through shown(), which puts
 * the verdict in and takes the audit out. Membership rests on that verdict and on the account
 * book, and the choice of an auditor rests on membership.
 */
#include "SellerProfiles.h"

#include "AccountBook.h"
#include "JsonFields.h"
#include "KeptState.h"

#include "kit/base/Digest.h"

#include <algorithm>
#include <cctype>

namespace devserver {

namespace {

// Every user's own seller profile, by sign.
constexpr const char* SellerProfileKind = "seller profile";
// Texts rather than numbers: verdictOf() brings a stored status to a text before comparing it.
constexpr const char* Waiting = "0";
constexpr const char* Passed = "1";
constexpr const char* Refused = "2";

// A value the fixtures write as a text or a number, as a text.
std::string textForm(const nlohmann::json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    // The number 12 becomes "12" and so matches an id that came as text; null and other kinds
    // become an empty text.
    return value.is_number() ? value.dump() : std::string();
}

// What WeChat gives as an id: 6 to 20 letters, digits, "_" and "-", a letter first.
bool isWeChatId(const std::string& id) {
    // Takes an unsigned char because std::isalnum is undefined for negative values, which the
    // bytes of UTF-8 text can be as plain char.
    auto allowed = [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    };
    return id.size() >= 6 && id.size() <= 20 && std::isalpha(static_cast<unsigned char>(id.front())) &&
           std::all_of(id.begin(), id.end(), allowed);
}

struct Verdict {
    std::string status;
    std::string words;
};

// The audit's outcome at `now`. A profile kept waiting without the time it was published has waited
// since long ago.
Verdict verdictOf(const nlohmann::json& profile, int64_t now) {
    // A profile without a status counts as passed. A status other than waiting stands as stored,
    // whatever the time.
    std::string status = textForm(profile.value("wx_status", nlohmann::json(Passed)));
    if (status != Waiting) {
        return {status, textOf(profile, "ws_status_word")};
    }
    const nlohmann::json audit = profile.value("audit", nlohmann::json::object());
    bool confirmed = audit.is_object() && audit.value("confirmed", false);
    // The bound is inclusive: a profile published at 1000 falls to the staff from 87400 on. From
    // then "abc_123" passes, while "ab12", too short, is refused. A confirmation passes the
    // profile without waiting and without a look at the id.
    bool staffsTurn = wholeNumber(audit, "create_time") + SellerProfiles::AuditDelay <= now;
    if (confirmed || (staffsTurn && isWeChatId(textOf(profile, "weixin_id")))) {
        return {Passed, "审核通过"};
    }
    if (staffsTurn) {
        return {Refused, "微信号不是有效的微信号，请修改后重新提交"};
    }
    return {Waiting, "等待审核"};
}

// Carries membership over a change of profile: the new one waits again, so its status alone would
// no longer show that its owner was a member. publish() writes this flag.
bool wasMember(const nlohmann::json& profile) {
    const nlohmann::json audit = profile.value("audit", nlohmann::json::object());
    return audit.is_object() && audit.value("member", false);
}

// The union code of the user with this sign and account (null for a sign no account has).
std::string unionCodeOf(const nlohmann::json* account, const std::string& sign) {
    const nlohmann::json info = account ? account->value("weishang_info", nlohmann::json()) : nlohmann::json();
    if (info.is_object() && !textForm(info.value("code", nlohmann::json())).empty()) {
        return textForm(info["code"]);
    }
    // Four hex digits give 0 to 65535, which the remainder brings into 1000 to 9999: "ffff" is
    // 65535, leaves 2535 and gives the code 3535.
    return std::to_string(1000 + std::stoi(kit::sha1Hex("lumi:" + sign).substr(0, 4), nullptr, 16) % 9000);
}

} // namespace

SellerProfiles::SellerProfiles(std::shared_ptr<KeptState> kept, std::shared_ptr<AccountBook> accounts)
    : m_kept(std::move(kept)), m_accounts(std::move(accounts)) {}

void SellerProfiles::seed(const nlohmann::json& profilesBySign) {
    for (const auto& [sign, profile] : profilesBySign.items()) {
        m_kept->put(SellerProfileKind, sign, profile);
    }
}

nlohmann::json SellerProfiles::shown(const std::string& sign, nlohmann::json profile, int64_t now) const {
    // Must come before the lines below, which overwrite the stored status and erase the audit it
    // is worked out from. The profile is a copy, so the kept record stays as it was.
    Verdict verdict = verdictOf(profile, now);
    profile["wx_status"] = verdict.status;
    profile["ws_status_word"] = verdict.words;
    profile["code"] = codeOf(sign);
    if (std::string uid = m_accounts->uidOf(sign); !uid.empty()) {
        profile["user_id"] = uid;
    }
    profile.erase("audit");
    return profile;
}

std::optional<nlohmann::json> SellerProfiles::profileOf(const std::string& sign, int64_t now) const {
    std::optional<nlohmann::json> found = sign.empty() ? std::nullopt : m_kept->get(SellerProfileKind, sign);
    if (!found || !found->is_object()) {
        return std::nullopt;
    }
    return shown(sign, std::move(*found), now);
}

// Records are kept by sign, so an id is looked for through all of them, and the first match is
// taken.
std::optional<SellerProfiles::Kept> SellerProfiles::keptWithId(const std::string& id) const {
    for (auto& record : m_kept->all(SellerProfileKind)) {
        if (record.value.is_object() && textForm(record.value.value("id", nlohmann::json())) == id) {
            return Kept{record.owner, std::move(record.value)};
        }
    }
    return std::nullopt;
}

std::optional<nlohmann::json> SellerProfiles::profileWithId(const std::string& id, int64_t now) const {
    // An empty id is turned away here because a profile without an "id" reads as an empty text too
    // and would match it.
    std::optional<Kept> found = id.empty() ? std::nullopt : keptWithId(id);
    return found ? std::optional(shown(found->sign, std::move(found->profile), now)) : std::nullopt;
}

std::vector<nlohmann::json> SellerProfiles::passed(int64_t now) const {
    std::vector<std::pair<int64_t, nlohmann::json>> byId;
    for (auto& record : m_kept->all(SellerProfileKind)) {
        if (record.value.is_object() && verdictOf(record.value, now).status == Passed) {
            // Read in a statement of its own, before the record's value is moved from; as
            // arguments of one call the two would have no fixed order.
            int64_t id = wholeNumber(record.value, "id");
            byId.emplace_back(id, shown(record.owner, std::move(record.value), now));
        }
    }
    std::sort(byId.begin(), byId.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<nlohmann::json> profiles;
    for (auto& [id, profile] : byId) {
        profiles.push_back(std::move(profile));
    }
    return profiles;
}

nlohmann::json SellerProfiles::publish(const std::string& sign, nlohmann::json profile, int64_t now) {
    // Asked before put(), while the user's earlier profile is still the one isMember() reads.
    bool member = isMember(sign, now);
    profile["wx_status"] = Waiting;
    profile["audit"] = {{"create_time", now}, {"auditor", auditorFor(sign, now)}, {"member", member}};
    m_kept->put(SellerProfileKind, sign, profile);
    return shown(sign, std::move(profile), now);
}

std::string SellerProfiles::codeOf(const std::string& sign) const {
    std::optional<nlohmann::json> account = m_accounts->withSign(sign);
    return unionCodeOf(account ? &*account : nullptr, sign);
}

bool SellerProfiles::isMember(const std::string& sign, int64_t now) const {
    std::optional<nlohmann::json> account = m_accounts->withSign(sign);
    return isMember(account ? &*account : nullptr, sign, now);
}

// One of three grounds is enough: the account's own flag, the membership noted when the profile
// was last published, or a present profile that has passed.
bool SellerProfiles::isMember(const nlohmann::json* account, const std::string& sign, int64_t now) const {
    if (account && wholeNumber(*account, "is_weishang") != 0) {
        return true;
    }
    std::optional<nlohmann::json> profile = sign.empty() ? std::nullopt : m_kept->get(SellerProfileKind, sign);
    return profile && profile->is_object() && (wasMember(*profile) || verdictOf(*profile, now).status == Passed);
}

void SellerProfiles::showStanding(nlohmann::json& record, const nlohmann::json& account, int64_t now) const {
    std::string sign = textOf(account, "user_sign");
    bool member = isMember(&account, sign, now);
    nlohmann::json info = account.value("weishang_info", nlohmann::json());
    // A user who is no member and has no stored info leaves the record untouched.
    if (!member && !info.is_object()) {
        return;
    }
    if (!info.is_object()) {
        info = nlohmann::json::object();
    }
    if (member) {
        // emplace() leaves a value the account already has, so a stored "weishang_status" of 2
        // stays 2.
        info.emplace("weishang_status", 1);
        info.emplace("is_fabu_ac", 1);
    }
    if (std::optional<nlohmann::json> profile = profileOf(sign, now)) {
        for (const char* key : {"weixin_name", "weixin_id", "qq_number", "wx_avatar_img", "wx_status"}) {
            // Unlike the defaults above, these replace what the account holds; a key the profile
            // lacks becomes null.
            info[key] = profile->value(key, nlohmann::json());
        }
    }
    info["code"] = unionCodeOf(&account, sign);
    info["not_audit_count"] = waitingForUid(std::to_string(wholeNumber(account, "uid")), now).size();
    record["is_weishang"] = member ? 1 : wholeNumber(account, "is_weishang");
    record["weishang_info"] = info;
}

std::string SellerProfiles::auditorFor(const std::string& publisherSign, int64_t now) const {
    for (const nlohmann::json& account : m_accounts->all()) {
        std::string sign = textOf(account, "user_sign");
        if (sign != publisherSign && isMember(&account, sign, now)) {
            return std::to_string(wholeNumber(account, "uid"));
        }
    }
    // Without an auditor nobody can confirm the profile, and it waits out AuditDelay for the
    // staff.
    return {};
}

std::string SellerProfiles::auditorOf(const std::string& sign, int64_t now) const {
    std::optional<nlohmann::json> profile = sign.empty() ? std::nullopt : m_kept->get(SellerProfileKind, sign);
    if (!profile || !profile->is_object() || verdictOf(*profile, now).status != Waiting) {
        return {};
    }
    return textOf(profile->value("audit", nlohmann::json::object()), "auditor");
}

std::vector<nlohmann::json> SellerProfiles::waitingFor(const std::string& auditorSign, int64_t now) const {
    return waitingForUid(m_accounts->uidOf(auditorSign), now);
}

std::vector<nlohmann::json> SellerProfiles::waitingForUid(const std::string& uid, int64_t now) const {
    std::vector<nlohmann::json> waiting;
    // An empty uid would otherwise match every waiting profile that was given no auditor.
    if (uid.empty()) {
        return waiting;
    }
    for (auto& record : m_kept->all(SellerProfileKind)) {
        const nlohmann::json& profile = record.value;
        if (profile.is_object() && verdictOf(profile, now).status == Waiting &&
            textOf(profile.value("audit", nlohmann::json::object()), "auditor") == uid) {
            waiting.push_back(shown(record.owner, profile, now));
        }
    }
    return waiting;
}

bool SellerProfiles::confirm(const std::string& auditorSign, const std::string& profileId, const std::string& code,
                             int64_t now) {
    std::optional<Kept> found = profileId.empty() ? std::nullopt : keptWithId(profileId);
    std::string uid = m_accounts->uidOf(auditorSign);
    // The tests run left to right, so the profile is read only once one is found. After AuditDelay
    // the verdict is no longer waiting, and a late confirmation returns false.
    if (!found || uid.empty() || verdictOf(found->profile, now).status != Waiting ||
        textOf(found->profile["audit"], "auditor") != uid || code != codeOf(found->sign)) {
        return false;
    }
    // The stored "wx_status" stays "0"; verdictOf() passes the profile by this flag.
    found->profile["audit"]["confirmed"] = true;
    m_kept->put(SellerProfileKind, found->sign, found->profile);
    return true;
}

} // namespace devserver
