#pragma once
// The base of the goods feed screens (tag, search, free, best-seller, sale-slot and footprint
// feeds). On top of MMViewController's steps, which hide the tip bar as a screen goes, a feed
// screen's row countdowns take the shared timer each time it appears, and a memory warning empties
// the picture memory cache and the URL cache, which the list fills again as its rows show. A
// screen with a list-style button switches its list through one short animation. A screen that
// shows or hides the navigation bar says so, and the bar follows on each appearance.

#include "MMViewController.h"

#include <cstdint>

class MMFeedViewController : public MMViewController {
public:
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void didReceiveMemoryWarning() override;

    // One tick of the shared timer: the countdowns of the rows that show.
    virtual void refreshCountDownAction() {}
    // Lays the list (or the pages' lists) out again in the stored list style.
    virtual void toRefreshShowStyleAnimation(bool /*animated*/) {}

    static constexpr double ListStyleSeconds = 0.1;

protected:
    enum class NavigationBar { Untouched, Shown, Hidden };
    // What the screen does with the navigation bar as it appears.
    virtual NavigationBar navigationBar() const { return NavigationBar::Untouched; }
    // Whether the screen's own rows take the shared timer when it appears; a screen whose pages
    // keep their own countdowns leaves the timer to them.
    virtual bool takesSharedTimer() const { return true; }
    // The style button was tapped and `style` comes next: the list is laid out anew inside a
    // short animation, and the button shows `style` once it ends (unless the screen has gone).
    void animateListStyle(int64_t style);
    // The style button shows `style`.
    virtual void showListStyleButton(int64_t /*style*/) {}
};
