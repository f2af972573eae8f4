#pragma once
// What the root screen's page holder hears from the home page: the channel editor covers the
// bottom bar while it is open.

class FirstViewDelegate {
public:
    virtual ~FirstViewDelegate() = default;
    // YES when the channel editor opens, NO when it closes.
    virtual void coverBottomBar(bool cover) = 0;
};
