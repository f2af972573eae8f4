#pragma once
// What the parts of the advance-notice screen share: the slot statuses set by the screen's sort
// and the colours its header, rows and lines are drawn in.

#include "store/NoticeModel.h"

#include "kit/ui/Color.h"

#include <cstdint>

namespace notice_look {

// `timeStatus` of a slot (and of its shops).
constexpr int32_t Past = 100;
constexpr int32_t Current = 101;
constexpr int32_t Next = 102;
constexpr int32_t Later = 103;

// The slot has begun: it shows its goods count.
inline bool hasBegun(const NoticeModel& notice) {
    return notice.timeStatus == Past || notice.timeStatus == Current;
}

inline kit::ui::Color pageGrey() {
    return kit::ui::Color::fromRGB(239, 239, 244);
}
inline kit::ui::Color countBlue() {
    return kit::ui::Color::fromRGB(127, 196, 233);
}
inline kit::ui::Color alarmRed() {
    return kit::ui::Color::fromRGB(228, 44, 49);
}
inline kit::ui::Color grey(int white) {
    return kit::ui::Color::fromWhite(white / 255.0);
}

} // namespace notice_look
