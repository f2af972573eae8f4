#pragma once
// What a footprint goods page asks of the screen that holds it: to close the screen's sort pop-up
// before a tap or a drag takes effect, and to show the screen's empty state when the "all" tag
// has no goods at all.

class SiftDefListViewDelegate {
public:
    virtual ~SiftDefListViewDelegate() = default;
    // The feed of the "all" tag (45) ended without a single goods item.
    virtual void hasNotGoods() {}
    // YES when no sort pop-up shows; otherwise the pop-up starts closing and the answer is NO.
    virtual bool siftViewHide() { return true; }
};
