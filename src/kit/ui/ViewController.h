#pragma once
// A screen: owns its view (made on first use), hears when it appears and disappears, carries the
// navigation item the bar shows for it, and presents other screens modally. The app's screens
// derive from it; containers (the navigation controller) drive its appearance calls.

#include "kit/base/SharedSelf.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Responder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit::ui {

class NavigationController;
class View;

// Edges under which a controller's view extends below the bars.
namespace RectEdge {
constexpr unsigned None = 0;
constexpr unsigned Top = 1 << 0;
constexpr unsigned Left = 1 << 1;
constexpr unsigned Bottom = 1 << 2;
constexpr unsigned Right = 1 << 3;
constexpr unsigned All = 15;
} // namespace RectEdge

enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

class ViewController : public Responder, public kit::SharedSelf<ViewController> {
public:
    // How long a modal presentation or dismissal takes when animated.
    static constexpr double PresentationDuration = 0.4;

    ViewController();
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The run-time class name without namespaces ("MainViewController"): pages report under it.
    virtual std::string className() const;

    // The view, made on first use by loadView and then viewDidLoad.
    std::shared_ptr<View> view();
    // The same, made (when it is not yet) with the frame of the place it is to show in: the
    // containers ask this way (the navigation stack its content area, a presentation and the window
    // their bounds), so the view has that size before viewDidLoad lays content out from it. A view
    // made on first use through view() takes the window's bounds, where every screen shows.
    std::shared_ptr<View> viewFor(const Rect& place);
    const std::shared_ptr<View>& viewIfLoaded() const { return m_view; }
    bool isViewLoaded() const { return m_view != nullptr; }
    void setView(std::shared_ptr<View> view);

    // Overridable steps of the life of a screen.
    // Makes the view (the default: an empty view of placeForView()); set it with setView. Whatever
    // frame it is made with, it is given the place's before viewDidLoad.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    // Around the layout of the view's subviews (the default view's size changed or it was asked to).
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void didReceiveMemoryWarning() {}

    // The title shows in the navigation bar (it is the navigation item's title).
    const std::string& title() const;
    void setTitle(std::string title);
    NavigationItem& navigationItem() { return m_navigationItem; }
    const NavigationItem& navigationItem() const { return m_navigationItem; }

    // Layout under the bars (the app turns these off for its screens).
    unsigned edgesForExtendedLayout() const { return m_edgesForExtendedLayout; }
    void setEdgesForExtendedLayout(unsigned edges) { m_edgesForExtendedLayout = edges; }
    bool automaticallyAdjustsScrollViewInsets() const { return m_adjustsScrollViewInsets; }
    void setAutomaticallyAdjustsScrollViewInsets(bool adjusts) { m_adjustsScrollViewInsets = adjusts; }

    // The containers around this controller.
    std::shared_ptr<ViewController> parentViewController() const { return m_parent.lock(); }
    // The nearest navigation controller this controller (or a parent of it) is a child of.
    std::shared_ptr<NavigationController> navigationController() const;
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return m_children; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();

    // Modal screens. The presentation is made by the outermost container of this controller and
    // covers the window; presenting while something is already presented does nothing.
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this controller presents, or, when it presents nothing, this controller itself.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presentedViewController() const { return m_presented; }
    std::shared_ptr<ViewController> presentingViewController() const { return m_presenting.lock(); }
    // The window's back (the desktop's Esc), heard by the screen presented in front, else by the
    // root screen (a navigation stack passes it to its top screen): true when the screen took it
    // (ran its own back: closed itself as its own cancel does, went back a screen). A screen
    // ignores it by default.
    virtual bool backRequested() { return false; }

    // Appearance, as containers and the window drive it. A call that repeats the current state
    // does nothing, so nobody hears viewWillAppear twice in a row.
    AppearanceState appearanceState() const { return m_appearance; }
    bool isAppeared() const { return m_appearance == AppearanceState::Appeared; }
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // The memory warning travels down the tree: this controller, its children, what it presents.
    void receiveMemoryWarning();

    std::shared_ptr<Responder> nextResponder() const override;

    // Run by the default view around its layout.
    void runLayoutOfView(const std::function<void()>& layout);

protected:
    // While the view is made: the frame of the place it is to show in.
    const Rect& placeForView() const { return m_place; }
    // The children whose appearance follows this controller's (all of them unless a container says).
    virtual std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const { return m_children; }

private:
    void finishPresentation(bool presenting, const std::shared_ptr<ViewController>& presented,
                            const std::function<void()>& completion);
    std::shared_ptr<ViewController> outermost();

    std::shared_ptr<View> m_view;
    Rect m_place;
    NavigationItem m_navigationItem;
    std::weak_ptr<ViewController> m_parent;
    std::vector<std::shared_ptr<ViewController>> m_children;
    std::shared_ptr<ViewController> m_presented;
    std::weak_ptr<ViewController> m_presenting;
    std::weak_ptr<View> m_coveredWindow;
    uint64_t m_transitionId = 0;
    AppearanceState m_appearance = AppearanceState::Disappeared;
    bool m_appearingAnimated = false;
    bool m_loadingView = false;
    unsigned m_edgesForExtendedLayout = RectEdge::All;
    bool m_adjustsScrollViewInsets = true;
};

} // namespace kit::ui
