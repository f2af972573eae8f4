#include "ShopTime.h"

#include "Seconds.h"

#include <ctime>

namespace devserver {

std::string beijingTime(int64_t moment, const char* format) {
    constexpr int64_t BeijingOffset = 8 * HourSeconds;
    std::time_t shifted = static_cast<std::time_t>(moment + BeijingOffset);
    std::tm parts{};
    gmtime_r(&shifted, &parts);
    char text[64];
    std::size_t length = std::strftime(text, sizeof text, format, &parts);
    return std::string(text, length);
}

} // namespace devserver
