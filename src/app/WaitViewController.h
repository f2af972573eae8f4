#pragma once
// The start-up pictures, the top of the three first-run screens of a new version: three pages the
// user swipes through; swiping past the last one takes the screen off the stack.

#include "kit/ui/PageControl.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"

#include <memory>

class WaitViewController : public kit::ui::ViewController, public kit::ui::ScrollViewDelegate {
public:
    static constexpr int PageCount = 3;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView& scrollView) override;
    // A drag that comes to rest without deceleration (already at the end) counts the same.
    void scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate) override;
    // Leaves the pictures for the screen below.
    void swipeAction();

    const std::shared_ptr<kit::ui::ScrollView>& scroll() const { return m_scroll; }
    const std::shared_ptr<kit::ui::PageControl>& pageControl() const { return m_pageControl; }

private:
    std::shared_ptr<kit::ui::ScrollView> m_scroll;
    std::shared_ptr<kit::ui::PageControl> m_pageControl;
};
