#pragma once
// The server's gift mall: the gift list ("ScoreTask/getRewardGiftList") with each gift's stock as
// it stands, and the exchange of a virtual gift for an exchange code
// ("ScoreTask/doRewardGiftToMobileCard"). The gifts and their starting stock come from the gift
// list's fixture reply; an exchange spends the user's credits through the credit ledger (which
// notes it in the user's score notes) and takes one from the stock. An exchange beyond the user's
// credits or the stock is refused, and a request without a sign is refused as not logged in.

#include <memory>

namespace devserver {

class CreditLedger;
class DevServer;
struct Options;

void addGiftMallRoutes(DevServer& server, const Options& options, std::shared_ptr<CreditLedger> ledger);

} // namespace devserver
