#pragma once
// A small badge of the home page on the picture "today_bg.png": how many of the day's recommended
// goods lie beyond a row (the setting "recommend_count", 300 when unset, less the row). No screen
// shows it yet.

#include "kit/ui/Label.h"

#include <cstdint>
#include <memory>

class IndexView : public kit::ui::View {
public:
    static std::shared_ptr<IndexView> init();
    IndexView();

    void setIndex(int64_t index);
    int64_t index() const { return m_index; }
    const std::shared_ptr<kit::ui::Label>& label() const { return m_label; }

private:
    void build();

    int64_t m_index = 0;
    std::shared_ptr<kit::ui::Label> m_label;
};
