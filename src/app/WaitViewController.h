#pragma once
// The start-up pictures, the top of the three first-run screens of a new version: three pages the
// user swipes through; swiping past the last one takes the screen off the stack.

#include "kit/ui/ImageView.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <vector>

class WaitViewController : public kit::ui::ViewController, public kit::ui::ScrollViewDelegate {
public:
    static constexpr int PageCount = 3;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The pictures, the paging width and the page dots follow the view's size.
    void viewDidLayoutSubviews() override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView& scrollView) override;
    // A drag that comes to rest without deceleration (already at the end) counts the same.
    void scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate) override;
    // Leaves the pictures for the screen below.
    void swipeAction();

    const std::shared_ptr<kit::ui::ScrollView>& scroll() const { return m_scroll; }
    const std::shared_ptr<kit::ui::PageControl>& pageControl() const { return m_pageControl; }

private:
    void layoutPages();

    std::shared_ptr<kit::ui::ScrollView> m_scroll;
    std::vector<std::shared_ptr<kit::ui::ImageView>> m_pages;
    // A page's own height when the picture's middle is cut out for a short screen; 0: the view's.
    double m_cutHeight = 0;
    kit::ui::Size m_laidOutSize;
    std::shared_ptr<kit::ui::PageControl> m_pageControl;
};
