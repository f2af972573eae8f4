#pragma once
// The grey separator lines between rows and sections, as image views of the separator grey.

#include "kit/ui/ImageView.h"

#include <memory>

class UIImageView_SeperateLine {
public:
    // Across the whole screen, half a point thick, at `y`.
    static std::shared_ptr<kit::ui::ImageView> perMaxSeperateLineWithPosition(double y);
    // From `point` to the right edge of the application frame, one point thick.
    static std::shared_ptr<kit::ui::ImageView> perBriefSeperateLineWithPosition(kit::ui::Point point);
    static std::shared_ptr<kit::ui::ImageView> briefSeperateLineWithFrame(const kit::ui::Rect& frame);
};
