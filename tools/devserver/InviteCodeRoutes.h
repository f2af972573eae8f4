#pragma once
// The invitation codes of the credit tasks: each signed-in user has one code of their own
// ("ScoreTask/getUserRequestCode"), and a friend enters it once ("ScoreTask/useRequestCode"). A
// user can enter no code of their own and only one code at all, and a phone ("device_id") takes one
// code whatever account enters it; a good code earns both users the task's credits in the ledger. A
// code is known to the server once its owner has asked for it.

#include <memory>
#include <string>

namespace devserver {

class CreditLedger;
class DevServer;
struct Options;

// The tasks' awards come from the fixtures' task list ("accounts.json"): EnterInviteCodeTask for the
// friend who enters the code, InviteFriendTask for the user who invited them (CreditLedger.h).
void addInviteCodeRoutes(DevServer& server, const Options& options, std::shared_ptr<CreditLedger> ledger);

// The code of the user with this sign: six letters and digits that are never mistaken for one
// another, the same each time.
std::string inviteCodeOf(const std::string& sign);

} // namespace devserver
