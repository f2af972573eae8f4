#pragma once
// The date head at the top of the recommend list's header: today's date with its weekday and the
// word "今天", over a thin line. The date is the one of the moment the head was made.

#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>

class HomeDateView : public kit::ui::View {
public:
    static constexpr double Height = 20;
    static constexpr const char* TodayText = "今天";

    static std::shared_ptr<HomeDateView> initWithFrame(const kit::ui::Rect& frame);
    explicit HomeDateView(const kit::ui::Rect& frame);

    const std::shared_ptr<kit::ui::Label>& dateLabel() const { return m_dateLabel; }
    const std::shared_ptr<kit::ui::Label>& dayLabel() const { return m_dayLabel; }

private:
    void build();

    std::shared_ptr<kit::ui::View> m_dateLine;
    std::shared_ptr<kit::ui::Label> m_dateLabel;
    std::shared_ptr<kit::ui::Label> m_dayLabel;
};
