#include "ShopTime.h"

#include <ctime>

namespace devserver {

int64_t shopDayOf(int64_t moment) {
    // The UTC day and its second, then the offset: adding it to the moment first would overflow
    // for a request's time near the ends of the range.
    int64_t day = moment / DaySeconds;
    int64_t second = moment % DaySeconds;
    if (second < 0) {
        second += DaySeconds;
        --day;
    }
    return second + ShopUtcOffset >= DaySeconds ? day + 1 : day;
}

int64_t shopDayStart(int64_t day) {
    return day * DaySeconds - ShopUtcOffset;
}

int64_t shopMidnightOf(int64_t moment) {
    return shopDayStart(shopDayOf(moment));
}

std::string beijingTime(int64_t moment, const char* format) {
    std::time_t shifted = static_cast<std::time_t>(moment + ShopUtcOffset);
    std::tm parts{};
    gmtime_r(&shifted, &parts);
    char text[64];
    std::size_t length = std::strftime(text, sizeof text, format, &parts);
    return std::string(text, length);
}

} // namespace devserver
