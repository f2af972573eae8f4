#pragma once
// The shop's calendar: Beijing's, where the shop is, whatever the time zone of the machine the
// server runs on. Every day and hour of the day the server works out (the credit tasks' day, the
// advance notices' slots and the day the app asks them for, the goods new today) and every moment
// its pages print is one of this calendar; none reads the machine's zone or counts UTC days.

#include "Seconds.h"

#include <cstdint>
#include <string>

namespace devserver {

// Beijing is eight hours ahead of UTC all year round: China keeps no summer time.
inline constexpr int64_t ShopUtcOffset = 8 * HourSeconds;

// The shop's day that holds `moment` (seconds since 1970), counted in days from 1970-01-01
// (negative before it).
int64_t shopDayOf(int64_t moment);
// The moment the shop's day `day` begins: its midnight in Beijing.
int64_t shopDayStart(int64_t day);
// The shop's midnight that begins the day holding `moment`.
int64_t shopMidnightOf(int64_t moment);

// `moment` in Beijing, printed by strftime's `format`.
std::string beijingTime(int64_t moment, const char* format);

} // namespace devserver
