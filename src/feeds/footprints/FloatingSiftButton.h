#pragma once
// The round sort button that floats at the lower right of the footprint and operation-tag screens,
// and the sort pop-up it opens: made at the first tap, faded in and out in 0.2 s, closed by the
// screen before a tap or a swipe takes effect. A choice opens the sorted feed of the screen's
// entry and current tab (SiftFeedListViewController): "男" and "女" as the default order for that
// gender, the other choices as their sort type.

#include "kit/ui/Button.h"

#include <cstdint>
#include <functional>
#include <memory>

class FootprintsModel;
class SiftFeedListViewController;
class SiftView;
class TagModel;

class FloatingSiftButton {
public:
    using Choose = std::function<void(int64_t sortValue)>;
    // The pop-up's choices that stand for a gender in the default order.
    static constexpr int64_t MaleChoice = 6;
    static constexpr int64_t FemaleChoice = 7;

    // Adds the button ("sift_default.png") to `host`, 10 pt from its right edge and 100 pt above
    // its bottom edge; a tap calls `tapped` (the screen's siftAction), a choice calls `choose`.
    void build(const std::shared_ptr<kit::ui::View>& host, std::function<void()> tapped, Choose choose);
    // The button's tap: makes the pop-up the first time, then shows or hides it.
    void toggle();
    // YES when no pop-up shows; otherwise the pop-up starts fading out and the answer is NO.
    bool hideIfShown();
    // Takes the pop-up away at once (no fade).
    void hideNow();
    void fadeOut();

    const std::shared_ptr<kit::ui::Button>& siftBtn() const { return m_siftBtn; }
    const std::shared_ptr<SiftView>& siftView() const { return m_siftView; }

    // The sorted feed of a pop-up choice for an entry and a tab's tag (either may be null).
    static std::shared_ptr<SiftFeedListViewController>
    sortedFeed(int64_t sortValue, std::shared_ptr<FootprintsModel> entry, std::shared_ptr<TagModel> tag);

private:
    void fade(bool show);

    std::weak_ptr<kit::ui::View> m_host;
    std::shared_ptr<kit::ui::Button> m_siftBtn;
    std::shared_ptr<SiftView> m_siftView;
    Choose m_choose;
};
