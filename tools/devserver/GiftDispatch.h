#pragma once
// The shop's dispatch of the gifts exchanged for credits and sent by post: an exchange notes its
// gift as not shipped yet (a spending note of level 2 with "status" 1), and the shop ships it
// ShippingDelay later by the app's clock; from then on the note says shipped ("status" 2) with the
// carrier and the tracking number under "transmit", the same at every later reading.

#include "Seconds.h"

#include <cstdint>
#include <string>

namespace devserver {

class CreditLedger;

inline constexpr int64_t ShippedGiftLevel = 2;
inline constexpr int NotShippedStatus = 1;
inline constexpr int ShippedStatus = 2;
// The shop ships a gift two days after its exchange.
inline constexpr int64_t ShippingDelay = 2 * DaySeconds;

// Ships every gift of the user (by sign) that is due by `now`, noting it in the ledger.
void shipDueGifts(CreditLedger& ledger, const std::string& sign, int64_t now);

} // namespace devserver
