#pragma once
// Lengths of time in seconds, as the server's moments count them. One place for them, so that two
// files of the server compiled together never name one length twice.

#include <cstdint>

namespace devserver {

inline constexpr int64_t MinuteSeconds = 60;
inline constexpr int64_t HourSeconds = 60 * MinuteSeconds;
inline constexpr int64_t DaySeconds = 24 * HourSeconds;

} // namespace devserver
