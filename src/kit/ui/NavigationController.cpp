/*
 * Keeps a stack of screens and turns a change of its top into a transition between the old and the
 * new top screen. Push, pop and replacement adopt a waiting root, finish a running transition,
 * edit m_stack and hand over to startTransition(), which places the views, sends the will-calls
 * when on screen and records m_transition. finishTransition() sends the did-calls; it is called
 * directly without animation, or from a run loop timer with it. m_stack is therefore already in
 * its new state while screens still slide, and layout leaves the sliding views alone until
 * m_transition is cleared.
 */
#include "kit/ui/NavigationController.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <algorithm>

namespace kit::ui {

namespace {

// The view of a navigation controller: lays out the bar and the top screen's view.
class NavigationView : public View {
public:
    // The owner is held weakly because the controller holds this view; a strong pointer back would
    // keep both alive for good.
    NavigationView(const Rect& frame, std::weak_ptr<ViewController> owner) : View(frame), m_owner(std::move(owner)) {}
    std::string className() const override { return "NavigationView"; }
    void layoutSubviews() override {
        if (auto owner = std::static_pointer_cast<NavigationController>(m_owner.lock())) {
            owner->runLayoutOfView([&owner] { owner->layoutNavigationView(); });
        }
    }

private:
    std::weak_ptr<ViewController> m_owner;
};

// The swipe from the left edge that pops the top screen.
class EdgePopGestureRecognizer : public PanGestureRecognizer {
public:
    explicit EdgePopGestureRecognizer(std::weak_ptr<ViewController> owner) : m_owner(std::move(owner)) {}
    std::string className() const override { return "ScreenEdgePanGestureRecognizer"; }

protected:
    // Decides at the first touch whether a pan may start: it must land no further in than
    // EdgeSwipeWidth (x 20 passes, 21 fails), with at least two screens and nothing sliding.
    // Otherwise the recognizer fails and the base class never gets the touch.
    void touchesBegan(const Touches& touches) override {
        auto owner = std::static_pointer_cast<NavigationController>(m_owner.lock());
        auto host = view();
        bool fromEdge = !touches.empty() && host &&
                        touches.front()->locationIn(host.get()).x <= NavigationController::EdgeSwipeWidth;
        if (!owner || !fromEdge || owner->viewControllers().size() < 2 || owner->isTransitioning()) {
            setState(GestureState::Failed);
            return;
        }
        PanGestureRecognizer::touchesBegan(touches);
    }

private:
    std::weak_ptr<ViewController> m_owner;
};

// Drops nulls and keeps the first place of a repeated controller, which decides what ends on top:
// A, B, A becomes A, B with B on top.
std::vector<std::shared_ptr<ViewController>> withoutRepeats(std::vector<std::shared_ptr<ViewController>> list) {
    std::vector<std::shared_ptr<ViewController>> result;
    for (auto& controller : list) {
        if (controller && std::find(result.begin(), result.end(), controller) == result.end()) {
            result.push_back(std::move(controller));
        }
    }
    return result;
}

bool contains(const std::vector<std::shared_ptr<ViewController>>& list, const std::shared_ptr<ViewController>& c) {
    return std::find(list.begin(), list.end(), c) != list.end();
}

} // namespace

// What finishTransition() needs once the slide has run. The shared pointers keep both screens
// alive after m_stack has let go of them.
struct NavigationController::Transition {
    uint64_t id = 0;
    std::shared_ptr<ViewController> from;
    std::shared_ptr<ViewController> to;
    // Screens to detach from this parent at the end; a `from` that stays lower in the stack is not
    // among them.
    std::vector<std::shared_ptr<ViewController>> leaving;
    // Whether will-calls were sent at the start, so that the did-calls match them even if the
    // controller's state has changed since.
    bool onScreen = false;
    bool forward = false;
};

NavigationController::NavigationController() = default;

// No shared_ptr owns the object during construction, so weak_from_this() would still be empty. The
// root is only stored here and adoptPending() attaches it later.
NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
    if (root) {
        m_stack.push_back(std::move(root));
        m_pendingAdoption = true;
    }
}

NavigationController::~NavigationController() = default;

void NavigationController::adoptPending() {
    if (!m_pendingAdoption) {
        return;
    }
    // Cleared first, so a call back into this class while children are being added does not adopt
    // them twice.
    m_pendingAdoption = false;
    for (const auto& controller : m_stack) {
        addChildViewController(controller);
    }
}

std::vector<std::shared_ptr<ViewController>> NavigationController::viewControllers() const {
    return m_stack;
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return m_stack.empty() ? nullptr : m_stack.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    auto top = topViewController();
    if (auto presented = presentedViewController()) {
        return presented;
    }
    return top;
}

// Only the top screen is reported, so the screens below stay out of appearance calls passed on to
// children.
std::vector<std::shared_ptr<ViewController>> NavigationController::childrenForAppearance() const {
    if (m_stack.empty()) {
        return {};
    }
    return {m_stack.back()};
}

void NavigationController::loadView() {
    adoptPending();
    auto view = std::make_shared<NavigationView>(Screen::current().bounds(), weak_from_this());
    // Set before the bar is made, because barFrame() takes its width from the loaded view.
    setView(view);
    m_bar = std::make_shared<NavigationBar>(barFrame());
    // The controller owns the bar and the bar keeps this action, so a strong capture would form a
    // cycle.
    std::weak_ptr<NavigationController> weak = weakSelf<NavigationController>();
    m_bar->setBackAction([weak] {
        if (auto self = weak.lock()) {
            self->popViewController(true);
        }
    });
    view->addSubview(m_bar);
    if (auto top = topViewController()) {
        // The bar is already a subview at this point, which lets the screen be placed right
        // beneath it.
        auto topView = top->viewFor(contentFrameFor(*top));
        topView->setFrame(contentFrameFor(*top));
        topView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        view->insertSubviewBelow(topView, m_bar);
    }
    showTopItem();
    view->addGestureRecognizer(interactivePopGestureRecognizer());
}

NavigationBar& NavigationController::navigationBar() {
    return *navigationBarPointer();
}

std::shared_ptr<NavigationBar> NavigationController::navigationBarPointer() {
    // The bar is made in loadView(), so asking for the view first gives it the chance to exist.
    view();
    return m_bar;
}

// Built on first use and then kept, so a delegate or enabled state set by a caller lasts, and
// backRequested() asks the same object that handles the swipe.
std::shared_ptr<GestureRecognizer> NavigationController::interactivePopGestureRecognizer() {
    if (!m_popGesture) {
        std::weak_ptr<NavigationController> weak = weakSelf<NavigationController>();
        m_popGesture = std::make_shared<EdgePopGestureRecognizer>(weak);
        m_popGesture->addTarget([weak](GestureRecognizer& recognizer) {
            auto self = weak.lock();
            // Only the end of the swipe counts; the screen does not follow the finger.
            if (!self || recognizer.state() != GestureState::Ended) {
                return;
            }
            auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
            auto host = recognizer.view();
            double width = host ? host->bounds().width() : Screen::current().size().width;
            // More than a third of the width (over 100 on a view 300 wide) or a flick to the right
            // faster than 500 pops; a short, slow drag changes nothing.
            if (pan.translationInView(host.get()).x > width / 3 || pan.velocityInView(host.get()).x > 500) {
                self->popViewController(true);
            }
        });
    }
    return m_popGesture;
}

bool NavigationController::backRequested() {
    // At the root there is nowhere to go back to; while screens slide, the back waits for them.
    if (viewControllers().size() < 2 || isTransitioning()) {
        return false;
    }
    if (auto top = topViewController(); top && top->backRequested()) {
        return true;
    }
    // The swipe's settings govern this way back too: if it is disabled or its delegate refuses,
    // the back is reported as not handled. Having no delegate counts as consent.
    auto swipe = interactivePopGestureRecognizer();
    if (!swipe->isEnabled()) {
        return false;
    }
    if (auto delegate = swipe->delegate(); delegate && !delegate->gestureRecognizerShouldBegin(*swipe)) {
        return false;
    }
    popViewController(true);
    return true;
}

// Appearing counts too, so a stack change made while the controller is coming in still sends
// appearance calls to its screens.
bool NavigationController::isOnScreen() const {
    return appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
}

Rect NavigationController::barFrame() const {
    double statusBar = Screen::current().statusBarHidden() ? 0 : Screen::StatusBarHeight;
    double width = Screen::current().size().width;
    if (auto view = viewIfLoaded()) {
        width = view->bounds().width();
        if (view->window()) {
            // A navigation view that starts below the status bar keeps its bar at its own top.
            double top = view->convertRectTo(view->bounds(), nullptr).y();
            // Only the part of the status bar that overlaps the view pushes the bar down: for a
            // height of 20, a view starting at 5 gets 15, and one starting at 30 gets 0 rather
            // than -10.
            statusBar = std::max(0.0, statusBar - top);
        }
    }
    return {0, statusBar, width, NavigationBar::Height};
}

// A screen that extends under the top edge gets the full bounds, as does any screen while the bar
// is hidden; others start at the bar's lower edge. With bounds 600 high and a bar ending at 64,
// that gives top 64 and height 536.
Rect NavigationController::contentFrameFor(const ViewController& controller) const {
    Rect bounds = viewIfLoaded() ? viewIfLoaded()->bounds() : Screen::current().bounds();
    double top = 0;
    if (!m_barHidden && !(controller.edgesForExtendedLayout() & RectEdge::Top)) {
        top = barFrame().maxY();
    }
    return {0, top, bounds.width(), bounds.height() - top};
}

void NavigationController::layoutNavigationView() {
    if (!m_bar) {
        return;
    }
    Rect bar = barFrame();
    // A hidden bar is moved up by its own lower edge: one at y 20 ends at 64, so it goes to y -44,
    // just above the view.
    m_bar->setFrame(m_barHidden ? bar.offsetBy(0, -bar.maxY()) : bar);
    // While screens slide, their frames belong to the animation; finishTransition() sets the final
    // one.
    if (m_transition) {
        return;
    }
    if (auto top = topViewController(); top && top->isViewLoaded()) {
        top->viewIfLoaded()->setFrame(contentFrameFor(*top));
    }
}

void NavigationController::showTopItem() {
    if (!m_bar) {
        return;
    }
    auto top = topViewController();
    if (!top) {
        m_bar->showItem(nullptr, nullptr);
        return;
    }
    // The screen directly below the top supplies the back button: index 1 of three screens, and
    // none when there is only the root.
    const NavigationItem* back = m_stack.size() >= 2 ? &m_stack[m_stack.size() - 2]->navigationItem() : nullptr;
    std::weak_ptr<NavigationController> weak = weakSelf<NavigationController>();
    // Each screen in the stack reports changes, not just the top one, because the item below feeds
    // the back button. The capture is weak since the handlers sit in items of screens this
    // controller owns.
    for (const auto& controller : m_stack) {
        controller->navigationItem().setChangeHandler([weak] {
            if (auto self = weak.lock()) {
                self->showTopItem();
            }
        });
    }
    m_bar->showItem(&top->navigationItem(), back);
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    adoptPending();
    // These are refused before a running transition is touched: null, this controller itself, a
    // screen already stacked, another navigation controller, a child of a different parent, and a
    // screen that is being presented.
    if (!controller || controller.get() == this || contains(m_stack, controller) ||
        std::dynamic_pointer_cast<NavigationController>(controller) ||
        (controller->parentViewController() && controller->parentViewController().get() != this) ||
        controller->presentingViewController()) {
        return;
    }
    // Runs before `from` is read, since the did-calls it sends may change the stack.
    completeTransition();
    auto from = topViewController();
    m_stack.push_back(controller);
    addChildViewController(controller);
    startTransition(from, controller, true, animated, {});
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    adoptPending();
    completeTransition();
    if (m_stack.size() < 2) {
        return nullptr;
    }
    // With A, B, C the target is B, and the result holds just C.
    auto popped = popToViewController(m_stack[m_stack.size() - 2], animated);
    return popped.empty() ? nullptr : popped.front();
}

// Cuts the stack above the target and lets only the old top take part in the transition. Going
// from A, B, C, D to B returns C, D: C is detached at once, while D is handed to startTransition()
// as leaving. A null, unknown or already topmost target leaves the stack alone, though a running
// transition has been finished by then.
std::vector<std::shared_ptr<ViewController>>
NavigationController::popToViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    adoptPending();
    completeTransition();
    auto found = std::find(m_stack.begin(), m_stack.end(), controller);
    if (!controller || found == m_stack.end() || found + 1 == m_stack.end()) {
        return {};
    }
    std::vector<std::shared_ptr<ViewController>> popped(found + 1, m_stack.end());
    auto from = m_stack.back();
    m_stack.erase(found + 1, m_stack.end());
    // The screens between never showed: they leave at once, without appearance calls.
    for (const auto& between : popped) {
        if (between == from) {
            continue;
        }
        if (auto view = between->viewIfLoaded(); view && view->superview()) {
            view->removeFromSuperview();
        }
        between->removeFromParentViewController();
    }
    startTransition(from, controller, false, animated, {from});
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
    adoptPending();
    completeTransition();
    if (m_stack.empty()) {
        return {};
    }
    return popToViewController(m_stack.front(), animated);
}

// Replaces the whole stack and makes the last controller the top one. A list that is empty, or
// holds only nulls, leaves the stack as it was.
void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
    adoptPending();
    completeTransition();
    controllers = withoutRepeats(std::move(controllers));
    if (controllers.empty()) {
        return;
    }
    auto from = topViewController();
    auto to = controllers.back();
    auto old = std::move(m_stack);
    m_stack = controllers;
    for (const auto& controller : old) {
        // The old top is spared here because it may still have to slide out.
        if (controller != from && !contains(m_stack, controller)) {
            if (auto view = controller->viewIfLoaded(); view && view->superview()) {
                view->removeFromSuperview();
            }
            controller->removeFromParentViewController();
        }
    }
    for (const auto& controller : m_stack) {
        addChildViewController(controller);
    }
    // The same screen stays on top, but the one below may differ, and with it the back button.
    if (from == to) {
        showTopItem();
        return;
    }
    // Going back to a screen that was below shows as a pop; anything else as a push.
    bool forward = !contains(old, to);
    // From A, B, C to A, B the new top was in the old stack, so it shows as a pop and C leaves.
    // From A, B to A, B, D nothing leaves: B stays a child and only its view is taken away at the
    // end.
    std::vector<std::shared_ptr<ViewController>> leaving;
    if (from && !contains(m_stack, from)) {
        leaving.push_back(from);
    }
    startTransition(from, to, forward, animated, std::move(leaving));
}

void NavigationController::startTransition(const std::shared_ptr<ViewController>& from,
                                           const std::shared_ptr<ViewController>& to, bool forward, bool animated,
                                           std::vector<std::shared_ptr<ViewController>> leaving) {
    // Calls into screens may drop the last outside reference to this controller; this one lasts
    // until the method returns.
    auto keep = shared_from_this();
    // Without a view there is nothing to slide and no appearance to report; loadView() later shows
    // whichever screen is on top.
    if (!isViewLoaded()) {
        for (const auto& controller : leaving) {
            controller->removeFromParentViewController();
        }
        return;
    }
    bool onScreen = isOnScreen();
    animated = animated && onScreen && from != nullptr && View::areAnimationsEnabled();
    auto container = viewIfLoaded();
    // The place is measured again once the view has loaded: a screen may change its edges or the
    // bar in viewDidLoad.
    auto toView = to->viewFor(contentFrameFor(*to));
    toView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    toView->setFrame(contentFrameFor(*to));
    auto fromView = from ? from->viewIfLoaded() : nullptr;
    // On a pop the old screen must lie above the uncovered one while it slides away; on a push the
    // new one goes above the old, right under the bar.
    if (!forward && fromView && fromView->superview() == container) {
        container->insertSubviewBelow(toView, fromView);
    } else {
        container->insertSubviewBelow(toView, m_bar);
    }
    showTopItem();

    if (onScreen) {
        if (from) {
            from->beginAppearanceTransition(false, animated);
        }
        to->beginAppearanceTransition(true, animated);
    }
    auto transition = std::make_unique<Transition>();
    transition->id = ++m_transitionCounter;
    transition->from = from;
    transition->to = to;
    transition->leaving = std::move(leaving);
    transition->onScreen = onScreen;
    transition->forward = forward;
    uint64_t id = transition->id;
    m_transition = std::move(transition);

    // Even without animation the transition is recorded and then finished at once, so both ways
    // share the same cleanup and did-calls.
    if (!animated) {
        finishTransition(id);
        return;
    }
    Rect target = toView->frame();
    double width = target.width();
    // Both screens move, the lower one by less. At width 300 a push starts the new screen at 300
    // while the old one goes to -90; a pop starts the uncovered screen at -90 while the old one
    // goes to 300.
    toView->setFrame(target.offsetBy(forward ? width : -width * 0.3, 0));
    Rect fromTarget = fromView ? fromView->frame().offsetBy(forward ? -width * 0.3 : width, 0) : Rect{};
    View::animate(TransitionDuration, 0, AnimationOptions{}, [toView, target, fromView, fromTarget] {
        toView->setFrame(target);
        if (fromView) {
            fromView->setFrame(fromTarget);
        }
    });
    std::weak_ptr<NavigationController> weak = weakSelf<NavigationController>();
    // Carries the id because the transition may end early: if another push has finished it and
    // begun the next, the timer finds a different id and does nothing.
    AppContext::current().loop().schedule(TransitionDuration, [weak, id] {
        if (auto self = weak.lock()) {
            self->finishTransition(id);
        }
    });
}

void NavigationController::finishTransition(uint64_t id) {
    if (!m_transition || m_transition->id != id) {
        return;
    }
    auto keep = shared_from_this();
    // Taken out before screens are called, so isTransitioning() is already false in the did-calls
    // and a push made from there starts a transition of its own.
    auto transition = std::move(m_transition);
    auto top = topViewController();
    // The old view is removed only if its screen is no longer on top and it still sits in this
    // view; it may have been placed elsewhere meanwhile.
    if (transition->from && transition->from != top) {
        if (auto view = transition->from->viewIfLoaded(); view && view->superview() == viewIfLoaded()) {
            view->removeFromSuperview();
        }
    }
    // Layout skipped this view during the slide, so a change of size or of the bar in that time
    // takes effect here.
    if (top && top->isViewLoaded()) {
        top->viewIfLoaded()->setFrame(contentFrameFor(*top));
    }
    for (const auto& controller : transition->leaving) {
        controller->removeFromParentViewController();
    }
    if (transition->onScreen) {
        if (transition->from) {
            transition->from->endAppearanceTransition();
        }
        transition->to->endAppearanceTransition();
    }
}

bool NavigationController::isPushing() const {
    return m_transition && m_transition->forward;
}

void NavigationController::completeTransition() {
    if (m_transition) {
        finishTransition(m_transition->id);
    }
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    if (m_barHidden == hidden) {
        return;
    }
    // Set before the frames are worked out below, because contentFrameFor() reads it.
    m_barHidden = hidden;
    if (!m_bar) {
        return;
    }
    auto bar = m_bar;
    Rect shown = barFrame();
    Rect target = hidden ? shown.offsetBy(0, -shown.maxY()) : shown;
    // During a transition only the bar moves; finishTransition() gives the top screen its frame
    // afterwards.
    auto top = m_transition ? nullptr : topViewController();
    auto topView = top ? top->viewIfLoaded() : nullptr;
    Rect content = top ? contentFrameFor(*top) : Rect{};
    // The bar has to be visible before it slides in; when hiding, it is marked hidden only after
    // the slide.
    if (!hidden) {
        bar->setHidden(false);
    }
    auto apply = [bar, target, topView, content] {
        bar->setFrame(target);
        if (topView) {
            topView->setFrame(content);
        }
    };
    if (!animated || !isOnScreen()) {
        apply();
        bar->setHidden(hidden);
        return;
    }
    std::weak_ptr<NavigationController> weak = weakSelf<NavigationController>();
    // The bar holds its own animations, so the completion holds it weakly (no cycle through them).
    View::animate(BarAnimationDuration, apply, [weak, weakBar = std::weak_ptr<View>(bar)](bool) {
        auto self = weak.lock();
        auto shownBar = weakBar.lock();
        // The state is read again here: if the bar was shown once more before the hiding animation
        // ended, it must stay visible.
        if (self && shownBar && self->m_barHidden) {
            shownBar->setHidden(true);
        }
    });
}

} // namespace kit::ui
