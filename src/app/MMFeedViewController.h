#pragma once
// The base of the goods feed screens (tag, search, free, best-seller, sale-slot and footprint
// feeds). On top of MMViewController's steps, which hide the tip bar as a screen goes, a feed
// screen's row countdowns take the shared timer each time it appears, and a memory warning empties
// the picture memory cache and the URL cache, which the list fills again as its rows show.

#include "MMViewController.h"

class MMFeedViewController : public MMViewController {
public:
    void viewDidAppear(bool animated) override;
    void didReceiveMemoryWarning() override;

    // One tick of the shared timer: the countdowns of the rows that show.
    virtual void refreshCountDownAction() {}

protected:
    // Whether the screen's own rows take the shared timer when it appears; a screen whose pages
    // keep their own countdowns leaves the timer to them.
    virtual bool takesSharedTimer() const { return true; }
};
