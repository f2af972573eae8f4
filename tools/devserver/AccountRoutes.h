#pragma once
// The server's accounts: own-account logins by e-mail or mobile number checked against the
// accounts of the fixtures ("accounts.json") and those registered since (by e-mail, or by phone
// with an SMS code), password resets and phone bindings with SMS codes, outside logins that make
// an account the first time and find it again later, the user's record and profile by the
// "usersign" header, and the credit tasks with the score they add. Also the system notice, which
// is signed with its own texts.

#include <functional>
#include <memory>
#include <string>

namespace devserver {

class AccountBook;
class CreditLedger;
class DevServer;
class SellerProfiles;
class ToldLines;
struct Options;

// Makes a picture address the avatar ("avatar_200_200" of "avatar") of the account whose sign is
// `userSign`; a sign no account has changes nothing. Safe from any of the server's threads.
using AvatarRecorder = std::function<void(const std::string& userSign, const std::string& url)>;

// The users' credits are kept in `ledger`: fixture users open it with their "score" and
// "credit_notes", task awards are earned through it. The accounts are kept in `accounts`, the
// fixtures' put in at the set-up; each user record shows its union standing as `sellers` says. The
// text message carrying each SMS code is told through `told`, as a phone would show it.
// Answers how the avatar upload records its picture in the accounts.
AvatarRecorder addAccountRoutes(DevServer& server, const Options& options, std::shared_ptr<CreditLedger> ledger,
                                std::shared_ptr<AccountBook> accounts, std::shared_ptr<SellerProfiles> sellers,
                                std::shared_ptr<ToldLines> told);

} // namespace devserver
