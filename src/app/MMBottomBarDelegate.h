#pragma once
// What the owner of the bottom bar (the root screen's page holder) implements: switching to the
// page of a tapped tab, and ending the home page's tag editing when the bar's cover is tapped.

#include <cstdint>

class MMBottomBarDelegate {
public:
    virtual ~MMBottomBarDelegate() = default;
    virtual void didselectControlIndex(int64_t index) = 0;
    virtual void tabEndEditTag() = 0;
};
