/*
 * Keeps a 60-point strip under the end of a list and, when it enters refreshing, asks the owner
 * for more before making room for itself with a bottom inset. Two observations drive it: content
 * size changes move the strip through placeBelowContent, and the base class's offset observation
 * changes the state. Both end with free() or when another scroll view is set.
 */
#include "DreloFooterView.h"

#include <algorithm>
#include <cmath>

using namespace kit::ui;

std::shared_ptr<DreloFooterView> DreloFooterView::initWithScrollView(const std::shared_ptr<ScrollView>& scrollView) {
    auto footer = init();
    footer->setScrollView(scrollView);
    // Has to follow setUp, which paints the light background; init() alone leaves that colour at
    // night too.
    footer->applyNightBackground();
    return footer;
}

std::shared_ptr<DreloFooterView> DreloFooterView::init() {
    auto footer = std::make_shared<DreloFooterView>();
    footer->setUp();
    return footer;
}

double DreloFooterView::validY() const {
    auto scroll = scrollView();
    if (!scroll) {
        return 0;
    }
    double height = scroll->bounds().size.height;
    // Content of 1000 in a 600-point view gives 400; content of 300 gives 0, so a short list
    // counts the pull from its resting offset.
    return std::max(scroll->contentSize().height, height) - height;
}

void DreloFooterView::setScrollView(const std::shared_ptr<ScrollView>& scrollView) {
    m_sizeObservation.invalidate();
    if (scrollView) {
        std::weak_ptr<DreloFooterView> weak = weakSelf<DreloFooterView>();
        m_sizeObservation = scrollView->observe("contentSize", [weak](ScrollView&) {
            if (auto self = weak.lock()) {
                self->placeBelowContent();
            }
        });
    }
    // The base class stores the scroll view that placeBelowContent reads, so placing comes second;
    // it covers the size the content already has, before any change is observed.
    DreloBaseView::setScrollView(scrollView);
    placeBelowContent();
}

void DreloFooterView::free() {
    DreloBaseView::free();
    m_sizeObservation.invalidate();
}

void DreloFooterView::placeBelowContent() {
    auto scroll = scrollView();
    if (!scroll) {
        return;
    }
    Size size = scroll->bounds().size;
    setFrame({0, std::max(scroll->contentSize().height, size.height - 1), size.width, 60});
    auto label = statusLabel();
    auto arrow = arrowImage();
    if (label && arrow) {
        // Measured from the arrow's centre, not from the label's own, so repeated placing does not
        // make the label creep upwards.
        label->setCenter({label->center().x, arrow->center().y - 2});
    }
}

void DreloFooterView::setState(int32_t state) {
    // Repeating a state does nothing, so a second beginRefreshing does not ask the owner twice.
    if (state == this->state()) {
        return;
    }
    baseSetState(state);
    recordState(state);
    auto label = statusLabel();
    auto arrow = arrowImage();
    auto scroll = scrollView();
    // Rewrites only the bottom edge, so a top inset set by the list's header survives.
    auto setBottomInset = [&scroll](double bottom) {
        if (scroll) {
            EdgeInsets inset = scroll->contentInset();
            inset.bottom = bottom;
            scroll->setContentInset(inset);
        }
    };
    switch (state) {
    case StatePulling:
        label->setText("松开立即加载更多数据");
        View::animate(0.2, [&] {
            arrow->setTransform(AffineTransform::identity());
            setBottomInset(0);
        });
        break;
    case StateNormal:
        label->setText("上拉可以加载更多数据");
        View::animate(0.2, [&] {
            arrow->setTransform(AffineTransform::rotation(M_PI));
            setBottomInset(0);
        });
        break;
    case StateRefreshing:
        label->setText("正在加载数据...");
        // The owner hears first, so its page is on its way before the offset below scrolls the
        // list near its end (which would ask for the next page a second time); an owner that
        // ends the refreshing at once leaves nothing to animate.
        tellRefreshingBegan();
        if (this->state() != StateRefreshing) {
            break;
        }
        View::animate(0.2, [&] {
            if (scroll) {
                // With 1000 points of content in a 600-point view the strip starts at 1000, so the
                // inset is 60 and the offset 460. With 300 points it starts at 599 and the inset
                // is 359, which also fills the gap below the content.
                setBottomInset(frame().minY() - scroll->contentSize().height + PullDistance);
                scroll->setContentOffset({0, validY() + PullDistance});
            }
        });
        break;
    case StateLoaded:
        label->setText("上拉可以加载更多数据");
        arrow->setTransform(AffineTransform::rotation(M_PI));
        setBottomInset(0);
        break;
    default:
        break;
    }
}
