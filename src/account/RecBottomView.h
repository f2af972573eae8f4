#pragma once
// The invitation under the feedback form: "欢迎来提建议！" and, in pattern 1, a picture above it
// and three lines below, the last naming the official QQ group.

#include "kit/ui/View.h"

#include <cstdint>
#include <memory>

class RecBottomView : public kit::ui::View {
public:
    static constexpr const char* OfficialQQGroup = "213857364";

    // Pattern 0: the title alone; any other: the picture and the three lines too.
    static std::shared_ptr<RecBottomView> initWithFrame(const kit::ui::Rect& frame, int64_t pattern);
    RecBottomView(const kit::ui::Rect& frame, int64_t pattern);

    int64_t pattern() const { return m_pattern; }
    // Kept only: what shows was drawn for the pattern at creation.
    void setPattern(int64_t pattern) { m_pattern = pattern; }

private:
    void initUI();

    int64_t m_pattern = 0;
};
