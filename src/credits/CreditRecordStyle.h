#pragma once
// What the credit record rows and the exchange detail page show alike: their colours and the
// time of a record.

#include "CreditColors.h"

#include "kit/ui/Color.h"

#include <cstdint>
#include <string>

namespace credit_record_style {

inline kit::ui::Color grey() {
    return kit::ui::Color::fromRGB(149, 149, 149);
}
inline kit::ui::Color earnedOrange() {
    return kit::ui::Color::fromRGB(255, 160, 5);
}
inline kit::ui::Color returnedYellow() {
    return kit::ui::Color::fromRGB(254, 186, 1);
}
inline kit::ui::Color stripBackground() {
    return kit::ui::Color::fromRGB(249, 249, 249);
}
inline kit::ui::Color stateGrey() {
    return kit::ui::Color::fromRGB(123, 123, 123);
}

// The record's time in the system time zone, "yyyy-MM-dd HH:mm:ss".
std::string timeText(int64_t unixSeconds);

} // namespace credit_record_style
