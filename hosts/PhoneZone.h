#pragma once
// The phone the app is made for keeps China's time, as the shop it talks to does. The window and the
// headless program run the app on that zone whatever the machine's, as a phone set to it, so that
// what the app shows of a day or an hour (the home's date, the notices' slots, the tip bar, the times
// of records) is what a shopper sees. The app's code reads its phone's zone as every program reads
// its own (TZ), and the web pages it opens read the same.

#include <cstdlib>
#include <ctime>

namespace hosts {

inline constexpr const char* PhoneZone = "Asia/Shanghai";

// Called first in main, before any thread starts: the zone is the process's.
inline void runOnThePhonesZone() {
    ::setenv("TZ", PhoneZone, 1);
    ::tzset();
}

} // namespace hosts
