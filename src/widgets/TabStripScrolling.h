#pragma once
// How the app's tab strips keep the selected tab in view and show that more tabs lie beyond either
// edge: the selected tab is centred where it can be, the last tab never (the strip then rests
// against an end), and an arrow picture shows at each edge with tabs beyond it. Used by the goods
// feeds' strip and the home page's channel strip.

#include "kit/ui/ImageView.h"
#include "kit/ui/ScrollView.h"

#include <cstdint>
#include <memory>
#include <vector>

class TabStripScrolling {
public:
    // Scrolls `scrollView` so the tab's button shows (nothing when the strip is already scrolled
    // past its end by more than 10 points, or there is no button), then updates the arrows.
    void keepInView(kit::ui::View& strip, kit::ui::ScrollView& scrollView, const kit::ui::View* button, bool isLast,
                    bool animated);
    // The arrows are laid in `strip` just above `scrollView`. "top_left.png" while the offset is past 5 points,
    // "top_right.png" while more than 5 points of tabs lie beyond the right edge; made the first time they show.
    void updateArrows(kit::ui::View& strip, kit::ui::ScrollView& scrollView);

    // The pages under a strip: one page at a time, no indicators, no bouncing, grey behind the
    // pages, growing in height with its owner.
    static std::shared_ptr<kit::ui::ScrollView> pagesWithFrame(const kit::ui::Rect& frame);

    // The tab's button or label; null for an index outside the list.
    template <class T> static T* at(const std::vector<std::shared_ptr<T>>& list, int64_t index) {
        return index >= 0 && index < int64_t(list.size()) ? list[std::size_t(index)].get() : nullptr;
    }

    const std::shared_ptr<kit::ui::ImageView>& leftImage() const { return m_leftImage; }
    const std::shared_ptr<kit::ui::ImageView>& rightImage() const { return m_rightImage; }

private:
    std::shared_ptr<kit::ui::ImageView> m_leftImage;
    std::shared_ptr<kit::ui::ImageView> m_rightImage;
};
