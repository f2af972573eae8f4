/*
 * Builds a status label, an arrow and a spinner, and turns the offset changes of a scroll view
 * into idle, armed and refreshing states. setUp has to run first, on an object already owned by a
 * shared_ptr; setScrollView then starts the observation, and offset changes pass through
 * scrollViewContentOffsetChanged to the virtual setState. The scroll view, the delegate and the
 * three subviews are held weakly, so they may be gone when they are locked for use.
 */
#include "DreloBaseView.h"

#include "Utils.h"

using namespace kit::ui;

DreloBaseView::DreloBaseView() : View(Rect{}) {}

DreloBaseView::~DreloBaseView() = default;

void DreloBaseView::setUp() {
    setAutoresizingMask(Autoresizing::FlexibleWidth);
    setBackgroundColor(Color::fromRGB(239, 239, 244));

    auto label = std::make_shared<Label>();
    label->setFont(Font::boldSystem(13));
    label->setTextColor(Color::fromRGB(178, 178, 178));
    label->setTextAlignment(TextAlignment::Center);
    label->setBackgroundColor(Color::clear());
    label->setAutoresizingMask(Autoresizing::FlexibleWidth);
    addSubview(label);
    m_statusLabel = label;

    // The arrow is a picture of the app package itself, not of the bundle.
    auto arrow = std::make_shared<ImageView>();
    arrow->setContentMode(ContentMode::ScaleAspectFit);
    arrow->setImage(Image::named("loading1.png"));
    addSubview(arrow);
    m_arrowImage = arrow;

    auto spinner = std::make_shared<ActivityIndicator>(ActivityIndicatorStyle::Gray);
    spinner->setHidden(true);
    addSubview(spinner);
    m_activityView = spinner;

    // A virtual call, so the subclass's override sets its idle text; called from the constructor
    // it would not reach that override.
    setState(StateNormal);
}

void DreloBaseView::applyNightBackground() {
    if (Utils::getNightModeStatus()) {
        setBackgroundColor(Color::fromRGB(43, 43, 43));
    }
}

void DreloBaseView::boundsSizeChanged(Size /*old*/) {
    double width = bounds().size.width;
    double height = bounds().size.height;
    if (width == 0) {
        return;
    }
    auto label = statusLabel();
    auto arrow = arrowImage();
    auto spinner = activityView();
    if (!label || !arrow || !spinner) {
        return;
    }
    // In a view 60 points high the label spans 20 to 40, centre 30. The arrow's centre then
    // becomes (70, 30), so only the x and the size of its frame above last.
    label->setFrame({0, height - 40, width, 20});
    arrow->setFrame({60, 23, 20, 20});
    arrow->setCenter({arrow->center().x, label->center().y});
    spinner->setFrame({0, 0, 20, 20});
    spinner->setCenter(arrow->center());
}

void DreloBaseView::setScrollView(const std::shared_ptr<ScrollView>& scrollView) {
    m_offsetObservation.invalidate();
    m_scrollView = scrollView;
    if (!scrollView) {
        return;
    }
    scrollView->addSubview(shared_from_this());
    // A strong capture would let the observation, whose token this view holds, keep the view
    // alive.
    std::weak_ptr<DreloBaseView> weak = weakSelf<DreloBaseView>();
    m_offsetObservation = scrollView->observe("contentOffset", [weak](ScrollView& observed) {
        if (auto self = weak.lock()) {
            self->scrollViewContentOffsetChanged(observed);
        }
    });
}

void DreloBaseView::free() {
    m_offsetObservation.invalidate();
}

void DreloBaseView::scrollViewContentOffsetChanged(ScrollView& scrollView) {
    if (!isUserInteractionEnabled() || alpha() <= 0.01 || isHidden()) {
        return;
    }
    // Header: offset -70 times -1 gives d = 70, past 0 + 60, so it arms. Footer with 1000 points
    // of content in a 600-point view: v is 400, so it arms beyond offset 460. Exactly 60 points
    // does not arm.
    double d = scrollView.contentOffset().y * viewType();
    double v = validY();
    if (d <= v || m_state == StateRefreshing) {
        return;
    }
    if (scrollView.isDragging()) {
        if (d <= v + PullDistance && m_state == StatePulling) {
            setState(StateNormal);
        } else if (d > v + PullDistance && (m_state == StateNormal || m_state == StateLoaded)) {
            setState(StatePulling);
        }
    } else if (m_state == StatePulling) {
        setState(StateRefreshing);
    }
}

void DreloBaseView::setState(int32_t state) {
    // Subclasses replace this method and keep its order: visuals, recorded state, delegate last. A
    // delegate that calls endRefreshing from inside the callback would otherwise have its idle
    // state overwritten.
    baseSetState(state);
    m_state = state;
    if (state == StateRefreshing) {
        tellRefreshingBegan();
    }
}

void DreloBaseView::tellRefreshingBegan() {
    // Keeps the view alive through the callback, in which the owner may drop it.
    auto self = shared_from_this();
    if (auto owner = m_delegate.lock()) {
        owner->refreshViewBeginRefreshing(*this);
    }
}

void DreloBaseView::baseSetState(int32_t state) {
    auto arrow = arrowImage();
    auto spinner = activityView();
    switch (state) {
    case StateNormal:
    case StateLoaded:
        if (arrow) {
            arrow->setHidden(false);
        }
        if (spinner) {
            spinner->stopAnimating();
        }
        break;
    case StateRefreshing: {
        if (spinner) {
            spinner->startAnimating();
        }
        if (arrow) {
            arrow->setHidden(true);
            arrow->setTransform(AffineTransform::identity());
        }
        break;
    }
    default:
        break;
    }
}
