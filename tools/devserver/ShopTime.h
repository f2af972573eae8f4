#pragma once
// Moments as the shop's pages print them: in Beijing, where the shop is, whatever the time zone of
// the machine the server runs on.

#include <cstdint>
#include <string>

namespace devserver {

// `moment` (seconds since 1970) in Beijing, printed by strftime's `format`.
std::string beijingTime(int64_t moment, const char* format);

} // namespace devserver
