#pragma once
// Moments written on Beijing's clock, where the shop counts its days: eight hours ahead of UTC all
// year round. The tests form their expectations with these, never with the machine's time zone,
// since they run under several.

#include <cstdint>

namespace devserver_tests {

inline constexpr int64_t BeijingHour = 3600;
inline constexpr int64_t BeijingDay = 24 * BeijingHour;

// The moment `secondOfDay` seconds after the start of the Beijing day `day` (days from 1970-01-01).
constexpr int64_t onBeijingDay(int64_t day, int64_t secondOfDay) {
    return day * BeijingDay - 8 * BeijingHour + secondOfDay;
}

} // namespace devserver_tests
