#pragma once
// "ScoreTask/doRewardGiftToGoods": the exchange of a gift that is shipped to one of the user's
// addresses. The user (by the "usersign" header) pays the gift's credits through the ledger, the
// gift mall's stock loses one, and the ledger keeps a spending note of level 2 ("status" 1, not
// shipped yet) with the gift's texts and the address as it stood, which the score notes list until
// the shop ships the gift (GiftDispatch.h).
// Refused, with nothing taken: no sign, an address that is not the user's, a gift unknown, virtual
// or sold out, too few credits.

#include "AddressRoutes.h"
#include "GiftMallRoutes.h"

#include <memory>

namespace devserver {

class CreditLedger;
class DevServer;

void addGiftShippingRoutes(DevServer& server, std::shared_ptr<CreditLedger> ledger, AddressLookup addresses,
                           GiftShelf shelf);

} // namespace devserver
