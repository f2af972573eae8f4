#pragma once
// The server's accounts: own-account logins by e-mail or mobile number checked against the
// accounts of the fixtures ("accounts.json") and those registered by e-mail since, outside logins that make an account the first time
// and find it again later, the user's record and profile by the "usersign" header, and the credit
// tasks with the score they add. Also the system notice, which is signed with its own texts.

namespace devserver {

class DevServer;
struct Options;

void addAccountRoutes(DevServer& server, const Options& options);

} // namespace devserver
