#pragma once
// The stack of screens the user moves through: pushing slides a screen in from the right, popping
// slides it out, the bar on top shows the top screen's navigation item. Appearance calls follow
// the platform's order: the screen going away hears viewWillDisappear, the one coming hears
// viewWillAppear, and when the transition has run the first hears viewDidDisappear and the second
// viewDidAppear. A screen that is already on the stack is not pushed again.

#include "kit/ui/NavigationBar.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <vector>

namespace kit::ui {

class GestureRecognizer;

class NavigationController : public ViewController {
public:
    // Seconds of an animated push or pop, and of showing or hiding the bar.
    static constexpr double TransitionDuration = 0.35;
    static constexpr double BarAnimationDuration = 0.2;
    // How close to the left edge a swipe back has to start.
    static constexpr double EdgeSwipeWidth = 20;

    NavigationController();
    // The root is taken into the stack as soon as the controller is used.
    explicit NavigationController(std::shared_ptr<ViewController> root);
    ~NavigationController() override;

    std::vector<std::shared_ptr<ViewController>> viewControllers() const;
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    std::shared_ptr<ViewController> topViewController() const;
    // What the user sees: what the top screen presents, else the top screen.
    std::shared_ptr<ViewController> visibleViewController() const;

    virtual void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // The popped screen, or null when only the root is left.
    virtual std::shared_ptr<ViewController> popViewController(bool animated);
    // The popped screens from the bottom up; empty when `controller` is not on the stack or on top.
    virtual std::vector<std::shared_ptr<ViewController>>
    popToViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    virtual std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);

    // Finishes a running push or pop at once (its did-calls happen now).
    void completeTransition();
    bool isTransitioning() const { return m_transition != nullptr; }
    // A push is sliding its screen in.
    bool isPushing() const;

    NavigationBar& navigationBar();
    std::shared_ptr<NavigationBar> navigationBarPointer();
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // The swipe from the left edge that pops the top screen. Its delegate may refuse to begin.
    std::shared_ptr<GestureRecognizer> interactivePopGestureRecognizer();
    // The window's back: nothing at the root or while screens slide; else the top screen's own back
    // if it has one (the one its back button runs), else the top screen goes, as after the swipe
    // from the left edge, when that swipe could begin; whatever the top screen shows under the edge
    // (a zoomed picture that pans) plays no part.
    bool backRequested() override;

    void loadView() override;
    std::string className() const override { return ViewController::className(); }

    // Places the bar and the top screen's view (the navigation view's layout).
    void layoutNavigationView();

protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

private:
    struct Transition;

    void adoptPending();
    void startTransition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                         bool forward, bool animated, std::vector<std::shared_ptr<ViewController>> leaving);
    void finishTransition(uint64_t id);
    void showTopItem();
    Rect contentFrameFor(const ViewController& controller) const;
    Rect barFrame() const;
    bool isOnScreen() const;

    std::vector<std::shared_ptr<ViewController>> m_stack;
    std::shared_ptr<NavigationBar> m_bar;
    std::shared_ptr<GestureRecognizer> m_popGesture;
    std::unique_ptr<Transition> m_transition;
    uint64_t m_transitionCounter = 0;
    bool m_pendingAdoption = false;
    bool m_barHidden = false;
};

} // namespace kit::ui
