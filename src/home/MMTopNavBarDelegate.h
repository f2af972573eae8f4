#pragma once
// What the home top bar asks of the home page. A bar without a living delegate does nothing, the
// list-style step included.

class MMTopNavBarDelegate {
public:
    virtual ~MMTopNavBarDelegate() = default;
    // The category button.
    virtual void navLeftButtonAction() {}
    // The Mine button.
    virtual void navRightButtonAction() {}
    // "ListStyle" has just moved one step: the lists restyle (the bar ignores the answer).
    virtual bool navRfreshListStyleAction() { return true; }
    // The logo.
    virtual void clickTitleScrollToTopAction() {}
};
