#pragma once
// How a goods feed shows its filter panel: a dark cover over the screen that closes the panel when
// tapped, the panel sliding in from the right edge and out again, and the look of the "筛选"
// button while a filter is set. The tag goods feed and the search results present it alike.

#include "kit/ui/Button.h"

#include <functional>
#include <memory>

class SiftPanelPresenter {
public:
    static constexpr double SlideSeconds = 0.3;
    static constexpr const char* ActiveFilterPicture = "sift_right_sel.png";

    // The cover over `bounds`: black at 0.8, transparent until the panel slides in. A tap on it and
    // the window's back run `onTap`, what the panel's "取消" does.
    static std::shared_ptr<kit::ui::View> makeCover(const kit::ui::Rect& bounds, std::function<void()> onTap);
    // Brings cover and panel to the front of `host`, shows them and slides the panel in.
    static void slideIn(kit::ui::View& host, const std::shared_ptr<kit::ui::View>& cover,
                        const std::shared_ptr<kit::ui::View>& panel);
    // Slides the panel out past the right edge of `host` and then hides cover and panel.
    static void slideOut(kit::ui::View& host, const std::shared_ptr<kit::ui::View>& cover,
                         const std::shared_ptr<kit::ui::View>& panel);
    // The filter-set look (the mark beside the title) or the plain one.
    static void setFilterButtonActive(kit::ui::Button& button, bool active);
};
