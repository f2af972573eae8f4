#pragma once
// What the pull-down header and the pull-up footer of every paged list share: they watch their
// scroll view's offset and arm when pulled 60 points past their edge, start refreshing when
// released armed, and tell their owner, which ends the state when its reply is in.
//
// States: 1 armed (pulled past the threshold, finger still down), 2 idle, 3 refreshing, 4 loaded
// (the footer's quiet return to idle after a page); 0 before the first state is set.
//
// The observation of the scroll view ends with free() and, in case an owner forgets it, when the
// view itself goes away.

#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

#include <cstdint>
#include <memory>

class DreloBaseView;

class DreloBaseViewDelegate {
public:
    virtual ~DreloBaseViewDelegate() = default;
    // Refreshing began: the owner compares the view with its header and footer and sends its request.
    virtual void refreshViewBeginRefreshing(DreloBaseView& refreshView) = 0;
};

class DreloBaseView : public kit::ui::View {
public:
    enum State : int32_t { StatePulling = 1, StateNormal = 2, StateRefreshing = 3, StateLoaded = 4 };
    static constexpr double PullDistance = 60;

    DreloBaseView();
    ~DreloBaseView() override;

    // The pull distance at which pulling starts to count, and the sign that turns the vertical
    // content offset into a pull distance.
    virtual double validY() const = 0;
    virtual double viewType() const = 0;

    // Attaches to another scroll view (null detaches).
    virtual void setScrollView(const std::shared_ptr<kit::ui::ScrollView>& scrollView);
    std::shared_ptr<kit::ui::ScrollView> scrollView() const { return m_scrollView.lock(); }
    void setDelegate(std::weak_ptr<DreloBaseViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<DreloBaseViewDelegate> delegate() const { return m_delegate.lock(); }

    int32_t state() const { return m_state; }
    virtual void setState(int32_t state);
    void beginRefreshing() { setState(StateRefreshing); }
    void endRefreshing() { setState(StateNormal); }
    // Ends the observation of the scroll view.
    virtual void free();

    std::shared_ptr<kit::ui::Label> statusLabel() const { return m_statusLabel.lock(); }
    std::shared_ptr<kit::ui::ImageView> arrowImage() const { return m_arrowImage.lock(); }
    std::shared_ptr<kit::ui::ActivityIndicator> activityView() const { return m_activityView.lock(); }

protected:
    // Builds the label, arrow and spinner and enters the idle state.
    void setUp();
    // The common part of a state change: arrow and spinner.
    void baseSetState(int32_t state);
    // Tells the delegate that refreshing began, once the new state is recorded and laid out, so a
    // delegate that ends the refreshing at once leaves the view idle.
    void tellRefreshingBegan();
    void recordState(int32_t state) { m_state = state; }
    void applyNightBackground();
    void boundsSizeChanged(kit::ui::Size old) override;
    virtual void scrollViewContentOffsetChanged(kit::ui::ScrollView& scrollView);

private:
    std::weak_ptr<kit::ui::ScrollView> m_scrollView;
    std::weak_ptr<DreloBaseViewDelegate> m_delegate;
    std::weak_ptr<kit::ui::Label> m_statusLabel;
    std::weak_ptr<kit::ui::ImageView> m_arrowImage;
    std::weak_ptr<kit::ui::ActivityIndicator> m_activityView;
    kit::ui::ObservationToken m_offsetObservation;
    int32_t m_state = 0;
};
