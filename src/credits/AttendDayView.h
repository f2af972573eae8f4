#pragma once
// One day tile of the older sign-in page's streak strip: the day's credits on a round picture and
// the day count below it, lit once the streak has reached that day.

#include "kit/ui/View.h"

#include <cstdint>
#include <memory>

namespace kit::ui {
class ImageView;
class Label;
} // namespace kit::ui

class AttendDayView : public kit::ui::View {
public:
    explicit AttendDayView(const kit::ui::Rect& frame = {});
    // A tile with its picture and labels.
    static std::shared_ptr<AttendDayView> make(const kit::ui::Rect& frame);

    // 0, 1 and 2 are the first three days (5, 10 and 20 credits); any other index stands for
    // "3天以上".
    void setIndex(int64_t index);
    int64_t index() const { return m_index; }
    void setHighlited(bool lit);
    bool isHighlited() const { return m_lit; }

    const std::shared_ptr<kit::ui::Label>& creditLabel() const { return m_creditLabel; }
    const std::shared_ptr<kit::ui::Label>& dayLabel() const { return m_dayLabel; }

private:
    void build();

    std::shared_ptr<kit::ui::ImageView> m_bgView;
    std::shared_ptr<kit::ui::Label> m_creditLabel;
    std::shared_ptr<kit::ui::Label> m_dayLabel;
    int64_t m_index = 0;
    bool m_lit = false;
};
