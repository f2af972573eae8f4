#pragma once
// The server's gift mall: the gift list ("ScoreTask/getRewardGiftList") with each gift's stock as
// it stands, and the exchange of a virtual gift for an exchange code
// ("ScoreTask/doRewardGiftToMobileCard"). The gifts and their starting stock come from the gift
// list's fixture reply; an exchange spends the user's credits through the credit ledger (which
// notes it in the user's score notes) and takes one from the stock. An exchange beyond the user's
// credits or the stock is refused, and a request without a sign is refused as not logged in.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace devserver {

class CreditLedger;
class DevServer;
struct Options;

// The mall's stock as the exchange of a shipped gift uses it.
struct GiftShelf {
    // The gift's entry of the list as it stands; nullopt for an id the mall does not have.
    std::function<std::optional<nlohmann::json>(int64_t giftID)> find;
    // Takes one from the stock; false when none is left.
    std::function<bool(int64_t giftID)> takeOne;
};

GiftShelf addGiftMallRoutes(DevServer& server, const Options& options, std::shared_ptr<CreditLedger> ledger);

} // namespace devserver
