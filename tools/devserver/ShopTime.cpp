#include "ShopTime.h"

#include <ctime>

namespace devserver {

int64_t shopDayOf(int64_t moment) {
    int64_t local = moment + ShopUtcOffset;
    return local / DaySeconds - (local % DaySeconds < 0 ? 1 : 0);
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
