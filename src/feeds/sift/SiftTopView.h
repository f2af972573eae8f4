#pragma once
// The sort bar under the title bar of the tag goods feed: "默认", "关注度", "价格" and "最新".
// "关注度" starts descending and "价格" ascending, each further tap on them flips the direction
// (shown by an arrow); every tap hands the feed the new sort type.

#include "kit/ui/Button.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class SiftTopView : public kit::ui::View {
public:
    using DidSortype = std::function<void(int64_t sortType)>;

    static constexpr double Height = 35;
    static constexpr const char* UpArrow = "sift_up_h.png";
    static constexpr const char* DownArrow = "sift_down_h.png";
    static constexpr const char* NeutralArrow = "sift_df_h.png";

    static std::shared_ptr<SiftTopView> initWithFrame(const kit::ui::Rect& frame);
    explicit SiftTopView(const kit::ui::Rect& frame);

    int64_t sortype() const { return m_sortype; }
    void setDidSortype(DidSortype block) { m_didSortype = std::move(block); }
    // Shows a sort type chosen elsewhere (the sort pop-up's price or attention choice) without
    // calling back.
    void setDefSortype(int64_t sortType);
    // A tap on a button of the bar.
    void btnAction(const kit::ui::Button& button);

    const std::vector<std::shared_ptr<kit::ui::Button>>& btnArray() const { return m_btnArray; }

private:
    void build();
    // Brand red and `arrow` for the button of `tag`, the neutral look for the others.
    void highlight(int64_t tag, const char* arrow);

    std::vector<std::shared_ptr<kit::ui::Button>> m_btnArray;
    DidSortype m_didSortype;
    int64_t m_sortype = 0;
};
