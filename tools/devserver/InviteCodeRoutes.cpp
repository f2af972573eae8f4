/*
 * Hands out invitation codes and credits both users when one is entered. requestCode derives the
 * code from the user's sign and keeps its owner; useCode finds the owner through that record, so a
 * code works only after it was requested. Both handlers share one InviteCodes, which holds the
 * kept state and the ledger. useCode goes through all its refusals before it writes anything.
 */
#include "InviteCodeRoutes.h"

#include "ApiReplies.h"
#include "CreditLedger.h"
#include "DevServer.h"
#include "DevServerErrnos.h"
#include "FixtureFiles.h"
#include "KeptState.h"

#include "kit/base/Digest.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace devserver {

namespace {

constexpr int OwnCodeErrno = 3002;
constexpr int CodeUsedErrno = 3003;
constexpr int NoSuchCodeErrno = 3004;
constexpr int PhoneUsedErrno = 3006;
constexpr int64_t DefaultAward = 20;
// The owner's sign by code; whether a user has entered a code, by sign; who entered a code on a
// phone, by the phone's id.
constexpr const char* InviteOwnerKind = "invite code";
constexpr const char* InviteEnteredKind = "invite code entered";
constexpr const char* InviteEnteredOnPhoneKind = "invite code entered on phone";

struct TaskAward {
    std::string title;
    int64_t score = DefaultAward;
};

// The first entry with the task's id wins. Its title and score fall back separately, so an entry
// with only a score keeps the given title; without an entry the award is that title and 20
// credits.
TaskAward awardOf(const nlohmann::json& tasks, int64_t taskID, const char* title) {
    for (const auto& task : tasks) {
        if (task.is_object() && task.value("task_id", int64_t(0)) == taskID) {
            return {task.value("title", std::string(title)), task.value("score", DefaultAward)};
        }
    }
    return {title, DefaultAward};
}

// Who owns which code (known once its owner asked for it) and who has entered one, as kept.
struct InviteCodes {
    std::shared_ptr<KeptState> kept;
    std::shared_ptr<CreditLedger> ledger;
    TaskAward inviterAward;
    TaskAward friendAward;

    // A sign the ledger does not know is treated like a missing one, so both routes refuse it as
    // not logged in.
    std::optional<std::string> signedUser(const ReceivedRequest& received) const {
        std::string sign = received.header("usersign").value_or("");
        return !sign.empty() && ledger->knows(sign) ? std::optional(sign) : std::nullopt;
    }

    Reply requestCode(const ReceivedRequest& received) {
        auto sign = signedUser(received);
        if (!sign) {
            return refused(NotLoggedInErrno, "请先登录");
        }
        std::string code = inviteCodeOf(*sign);
        // The code depends on the sign alone, so asking again writes the same owner under the same
        // code.
        kept->put(InviteOwnerKind, code, *sign);
        return success({{"request_code", code}});
    }

    Reply useCode(const ReceivedRequest& received) {
        auto sign = signedUser(received);
        if (!sign) {
            return refused(NotLoggedInErrno, "请先登录");
        }
        // A missing code is looked up as an empty text. requestCode keeps owners only under
        // six-character codes, so this ends in the refusal below.
        std::optional<nlohmann::json> ownerSign =
            kept->get(InviteOwnerKind, received.pair("request_code").value_or(""));
        if (!ownerSign || !ownerSign->is_string()) {
            return refused(NoSuchCodeErrno, "邀请码不存在");
        }
        std::string owner = ownerSign->get<std::string>();
        if (owner == *sign) {
            return refused(OwnCodeErrno, "不能使用自己的邀请码");
        }
        // Only the presence of the record counts here; its value is not read.
        if (kept->get(InviteEnteredKind, *sign)) {
            return refused(CodeUsedErrno, "你已经使用过邀请码了");
        }
        // One invitation per phone as well: new accounts made on one phone earn it nothing more.
        std::string phone = received.pair("device_id").value_or("");
        // Without a phone id only the rule of one code per user applies, and no phone record is
        // written below.
        if (!phone.empty() && kept->get(InviteEnteredOnPhoneKind, phone)) {
            return refused(PhoneUsedErrno, "这台手机已经使用过邀请码了");
        }
        // The marks are kept before any credits are given: if a later step fails, the code cannot
        // be entered again to earn twice.
        kept->put(InviteEnteredKind, *sign, true);
        if (!phone.empty()) {
            kept->put(InviteEnteredOnPhoneKind, phone, *sign);
        }
        int64_t time = requestTime(received);
        ledger->earn(*sign, friendAward.score, time,
                     {{"detail", friendAward.title}, {"task_id", EnterInviteCodeTask}, {"level", 0}});
        ledger->earn(owner, inviterAward.score, time,
                     {{"detail", inviterAward.title}, {"task_id", InviteFriendTask}, {"level", 0}});
        // The balance is read after earn(), so the total already includes this award.
        return success({{"total_score", ledger->balance(*sign)}, {"task_score", friendAward.score}});
    }
};

} // namespace

// Each pair of hex digits of the digest picks one letter: "2b" is 43, and 43 % 32 is 11, an M. The
// alphabet has 32 letters, leaving out I, O, 0 and 1, and 256 divides evenly by 32, so no letter
// is favoured. Six letters use the first 12 of the 40 digits. Changing the prefix or the alphabet
// changes users' codes, while owners already kept stay under the old ones.
std::string inviteCodeOf(const std::string& sign) {
    static constexpr char Letters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string digest = kit::sha1Hex("invite:" + sign);
    std::string code;
    for (size_t at = 0; code.size() < 6; at += 2) {
        code += Letters[std::stoi(digest.substr(at, 2), nullptr, 16) % (sizeof(Letters) - 1)];
    }
    return code;
}

void addInviteCodeRoutes(DevServer& server, const Options& options, std::shared_ptr<CreditLedger> ledger) {
    auto codes = std::make_shared<InviteCodes>();
    codes->kept = server.keptState();
    codes->ledger = std::move(ledger);
    nlohmann::json tasks = nlohmann::json::array();
    // Without a fixtures folder the list stays empty, and both awards take the titles below and
    // the default score.
    if (!options.fixtures.empty()) {
        tasks = readJsonFile(options.fixtures / "accounts.json", nlohmann::json::object()).value("tasks", tasks);
    }
    codes->inviterAward = awardOf(tasks, InviteFriendTask, "邀请好友");
    codes->friendAward = awardOf(tasks, EnterInviteCodeTask, "填写邀请码");
    server.addRoute("ScoreTask/getUserRequestCode",
                    [codes](const ReceivedRequest& received) { return codes->requestCode(received); });
    server.addRoute("ScoreTask/useRequestCode",
                    [codes](const ReceivedRequest& received) { return codes->useCode(received); });
}

} // namespace devserver
