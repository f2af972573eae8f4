/*
 * Reads the system's wall clock as seconds, keeping their fraction.
 */
#include "kit/base/Clock.h"

#include <chrono>

namespace kit {

double SystemClock::now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

} // namespace kit
