/*
 * Marks a user's posted gifts as shipped once their delay has passed, going through the user's
 * ledger notes. A note marked shipped no longer has the status isDue() asks for, so a repeated
 * call passes over it.
 */
#include "GiftDispatch.h"

#include "CreditLedger.h"
#include "JsonFields.h"

#include "kit/base/Digest.h"

#include <nlohmann/json.hpp>

namespace devserver {

namespace {

constexpr const char* Carrier = "顺丰速运";

// Twelve characters, the carrier's "SF" and ten digits, the same for the same note each time.
std::string trackingNumberOf(const std::string& sign, int64_t noteID) {
    std::string digest = kit::sha1Hex("tracking:" + sign + ":" + std::to_string(noteID));
    std::string number = "SF";
    for (size_t at = 0; number.size() < 12; ++at) {
        // Each hex digit is taken modulo 10, so "c" (12) gives 2; the first ten of the digest's
        // forty digits are enough.
        number += char('0' + std::stoi(digest.substr(at, 1), nullptr, 16) % 10);
    }
    return number;
}

bool isDue(const nlohmann::json& note, int64_t now) {
    // The last second counts: a note made at 1000 is due from 1000 + 172800 = 173800 on.
    return wholeNumber(note, "level") == ShippedGiftLevel && wholeNumber(note, "status") == NotShippedStatus &&
           wholeNumber(note, "create_time") + ShippingDelay <= now;
}

} // namespace

void shipDueGifts(CreditLedger& ledger, const std::string& sign, int64_t now) {
    for (const nlohmann::json& note : ledger.notes(sign)) {
        if (!note.is_object() || !isDue(note, now)) {
            continue;
        }
        int64_t noteID = wholeNumber(note, "id");
        ledger.updateNote(
            sign, noteID,
            {{"status", ShippedStatus},
             {"transmit", {{"transmit_company", Carrier}, {"transmit_numbers", trackingNumberOf(sign, noteID)}}}});
    }
}

} // namespace devserver
