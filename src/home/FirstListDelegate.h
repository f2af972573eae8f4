#pragma once
// What a home goods list asks of the home page while the user scrolls and taps it: the filter
// pop-up closes on every scroll report, and a tap first lets an open pop-up close.

#include <memory>

namespace kit::ui {
class ScrollView;
}

class FirstListDelegate {
public:
    virtual ~FirstListDelegate() = default;
    // A scroll report of the list: moving towards the end, the scroll view (or none), whether it
    // came from a scroll rather than a drag's start.
    virtual void hideBottomView(bool towardsEnd, kit::ui::ScrollView* scrollView, bool scrolled) = 0;
    // True when no filter pop-up is open; false when one was open and now closes.
    virtual bool siftViewHide() = 0;
    // The footprints list's way to the search slot.
    virtual void gotoChaojijia() {}
};
