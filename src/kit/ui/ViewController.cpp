/*
 * Loads a screen's view on demand, keeps the parent and child links between controllers, and runs
 * modal presentations together with the appearance calls that go with them. A view comes into
 * being through viewFor, which sizes it before viewDidLoad. Presenting and dismissing both climb
 * to the outermost controller, move the views, begin the appearance transitions and then end them
 * in finishPresentation, at once or after the slide. A transition counter on the presenter decides
 * whether a delayed finish still applies. Appearance moves through four states, and a begin call
 * has to come before the end call that completes it.
 */
#include "kit/ui/ViewController.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

namespace kit::ui {

namespace {

// The view a controller makes by default; it tells its controller around each layout.
class ControllerView : public View {
public:
    ControllerView(const Rect& frame, std::weak_ptr<ViewController> controller)
        : View(frame), m_controller(std::move(controller)) {}
    std::string className() const override { return "View"; }
    void layoutSubviews() override {
        if (auto controller = m_controller.lock()) {
            // The base call is qualified because a plain layoutSubviews() would dispatch back to
            // this override and recurse without end.
            controller->runLayoutOfView([this] { View::layoutSubviews(); });
        } else {
            View::layoutSubviews();
        }
    }

private:
    // Weak because the controller owns its view through a shared_ptr; a strong pointer back would
    // keep both alive for ever.
    std::weak_ptr<ViewController> m_controller;
};

// Schedules the task on the current context's run loop. With no context there is no loop to wait
// on, so the task runs before this returns and the delay is dropped.
void runAfter(double seconds, std::function<void()> task) {
    if (auto* context = AppContext::currentOrNull()) {
        context->loop().schedule(seconds, std::move(task));
    } else {
        task();
    }
}

} // namespace

ViewController::ViewController() = default;

ViewController::~ViewController() {
    // A superview can hold the view longer than the controller lives, so the view's link back is
    // cleared here.
    if (m_view) {
        m_view->setOwningResponder({});
    }
}

std::string ViewController::className() const {
    // typeid on the dereferenced object gives the most derived class, so a subclass gets its own
    // name without overriding this. For example kit::ui::ViewController demangles to that full
    // name and is cut after the last "::" to "ViewController".
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // The demangler allocates its result with malloc, so it is released with free; on failure the
    // pointer is null, which free accepts.
    std::free(demangled);
    if (auto colon = name.rfind("::"); colon != std::string::npos) {
        name = name.substr(colon + 2);
    }
    return name;
}

std::shared_ptr<View> ViewController::view() {
    // While loadView runs, this returns whatever has been set so far, possibly null, instead of
    // starting a second load from inside the first.
    if (m_view || m_loadingView) {
        return m_view;
    }
    auto window = Window::keyWindow();
    return viewFor(window ? window->bounds() : Screen::current().bounds());
}

std::shared_ptr<View> ViewController::viewFor(const Rect& place) {
    if (!m_view && !m_loadingView) {
        // Set before loadView so that a call to view() or viewFor() from within it does not
        // recurse; m_place is stored first too, since the default loadView reads it through
        // placeForView().
        m_loadingView = true;
        m_place = place;
        loadView();
        if (!m_view) {
            // An override that set no view gets the default one. The qualified call skips the
            // override, and from here on m_view is not null.
            ViewController::loadView();
        }
        // Screens lay their content out from their bounds when they load: those are the place's.
        m_view->setFrame(place);
        m_loadingView = false;
        viewDidLoad();
    }
    return m_view;
}

// Replaces the view and moves the responder link to the new one. Null is accepted and leaves the
// controller unloaded, so the next view() loads again and viewDidLoad runs again.
void ViewController::setView(std::shared_ptr<View> view) {
    if (m_view) {
        m_view->setOwningResponder({});
    }
    m_view = std::move(view);
    if (m_view) {
        m_view->setOwningResponder(weak_from_this());
        // A scrolling view's subviews are its content, which keeps its own size.
        m_view->setCoversFollowSize(!dynamic_cast<ScrollView*>(m_view.get()));
    }
}

void ViewController::loadView() {
    setView(std::make_shared<ControllerView>(placeForView(), weak_from_this()));
}

void ViewController::runLayoutOfView(const std::function<void()>& layout) {
    viewWillLayoutSubviews();
    layout();
    viewDidLayoutSubviews();
}

const std::string& ViewController::title() const {
    return m_navigationItem.title();
}

void ViewController::setTitle(std::string title) {
    m_navigationItem.setTitle(std::move(title));
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    // The search starts at the parent, so a navigation controller asking for its own gets an
    // enclosing one or null, never itself.
    for (auto parent = parentViewController(); parent; parent = parent->parentViewController()) {
        if (auto navigation = std::dynamic_pointer_cast<NavigationController>(parent)) {
            return navigation;
        }
    }
    return nullptr;
}

// A child has one parent at a time: it leaves its old parent first, and adding it again to the
// same parent keeps a single entry in its place. Only the links change here; views and appearance
// calls are left to the caller.
void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    if (!child || child.get() == this) {
        return;
    }
    if (auto old = child->parentViewController(); old && old.get() != this) {
        child->removeFromParentViewController();
    }
    if (std::find(m_children.begin(), m_children.end(), child) == m_children.end()) {
        m_children.push_back(child);
    }
    child->m_parent = weak_from_this();
}

void ViewController::removeFromParentViewController() {
    auto parent = parentViewController();
    m_parent.reset();
    if (!parent) {
        return;
    }
    // The parent's list may hold the last reference to this controller, so this one keeps it alive
    // while the entry is erased.
    auto keep = shared_from_this();
    auto& siblings = parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
}

std::shared_ptr<ViewController> ViewController::outermost() {
    auto controller = shared_from_this();
    while (auto parent = controller->parentViewController()) {
        controller = parent;
    }
    return controller;
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           std::function<void()> completion) {
    auto presenter = outermost();
    // A refused presentation returns silently, and its completion is not run. The same holds below
    // when the presenter's view is not on a window.
    if (!controller || presenter->m_presented || controller->presentingViewController() ||
        controller->parentViewController() || controller == presenter) {
        return;
    }
    Window* window = presenter->isViewLoaded() ? presenter->m_view->window() : nullptr;
    if (!window) {
        return;
    }
    // The presenter owns the presented controller, which points back weakly, so the pair forms no
    // ownership cycle.
    presenter->m_presented = controller;
    controller->m_presenting = presenter;

    Rect bounds = window->bounds();
    auto shown = controller->viewFor(bounds);
    // An animated screen starts one window height down: in a window 480 high it is placed at y =
    // 480 and slides to y = 0.
    shown->setFrame(bounds.offsetBy(0, animated ? bounds.height() : 0));
    // A presented screen covers the window whatever size the window takes later, as pushed ones do.
    shown->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    window->addSubview(shown);
    if (animated) {
        View::animate(PresentationDuration, [shown, bounds] { shown->setFrame(bounds); });
    }

    // A presenter that is not showing passes no appearance calls on; the end calls in
    // finishPresentation then find a controller at rest in Disappeared and do nothing.
    bool visible = presenter->isAppeared() || presenter->appearanceState() == AppearanceState::Appearing;
    if (visible) {
        presenter->beginAppearanceTransition(false, animated);
        controller->beginAppearanceTransition(true, animated);
    }
    // Each presentation or dismissal takes a new number, and a delayed finish acts only if its
    // number is still current. If presenting took 1 and a dismissal within the 0.4 seconds takes
    // 2, the first finish sees 2, returns, and its completion is never run.
    uint64_t transition = ++presenter->m_transitionId;
    auto finish = [presenter, controller, transition, completion = std::move(completion)] {
        if (presenter->m_transitionId != transition) {
            return;
        }
        presenter->finishPresentation(true, controller, completion);
    };
    if (animated) {
        runAfter(PresentationDuration, std::move(finish));
    } else {
        finish();
    }
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    auto presenter = outermost();
    auto presented = presenter->m_presented;
    // With nothing presented by the outermost controller, that controller is itself the one to
    // dismiss, and its presenter takes over the role. If it was not presented either, the call
    // does nothing.
    if (!presented) {
        presented = presenter;
        presenter = presented->presentingViewController();
        if (!presenter) {
            return;
        }
    }
    // Screens stacked on the one being dismissed go first and without animation, so a chain
    // unwinds from the front.
    if (presented->m_presented) {
        presented->dismissViewController(false);
    }
    presenter->m_presented.reset();
    presented->m_presenting.reset();

    auto shown = presented->viewIfLoaded();
    // Puts the covered view back before the slide starts, at index 0 so it lies beneath the
    // departing screen. It takes the window's present bounds because it missed any resize while it
    // was off the window. If the presentation never finished, the view was never taken off and
    // this is skipped.
    if (auto window = presenter->m_coveredWindow.lock();
        window && presenter->m_view && !presenter->m_view->superview()) {
        presenter->m_view->setFrame(window->bounds());
        window->insertSubview(presenter->m_view, 0);
    }
    presenter->m_coveredWindow.reset();
    if (shown && animated) {
        Rect frame = shown->frame();
        View::animate(PresentationDuration, [shown, frame] { shown->setFrame(frame.offsetBy(0, frame.height())); });
    }
    bool visible = presented->appearanceState() == AppearanceState::Appeared ||
                   presented->appearanceState() == AppearanceState::Appearing;
    if (visible) {
        presented->beginAppearanceTransition(false, animated);
        presenter->beginAppearanceTransition(true, animated);
    }
    uint64_t transition = ++presenter->m_transitionId;
    auto finish = [presenter, presented, transition, completion = std::move(completion)] {
        if (presenter->m_transitionId != transition) {
            return;
        }
        presenter->finishPresentation(false, presented, completion);
    };
    if (animated) {
        runAfter(PresentationDuration, std::move(finish));
    } else {
        finish();
    }
}

// Presenting: the presented screen has appeared, then the one beneath has gone. Dismissing: the
// presented screen has gone (its view leaves the window), then the one beneath has appeared.
void ViewController::finishPresentation(bool presenting, const std::shared_ptr<ViewController>& presented,
                                        const std::function<void()>& completion) {
    if (presenting) {
        // The presented screen covers the window: what it covers leaves the window until dismissal.
        auto shown = presented->viewIfLoaded();
        // Only a view sharing a superview with the presented one is taken off; that superview is
        // remembered weakly so dismissal can put the view back.
        if (m_view && shown && m_view->superview() && m_view->superview() == shown->superview()) {
            m_coveredWindow = m_view->superview();
            m_view->removeFromSuperview();
        }
        presented->endAppearanceTransition();
        endAppearanceTransition();
    } else {
        if (auto shown = presented->viewIfLoaded()) {
            shown->removeFromSuperview();
        }
        presented->endAppearanceTransition();
        endAppearanceTransition();
    }
    if (completion) {
        completion();
    }
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    // A hook may drop the last outside reference to this controller, so it holds itself until the
    // children have been told.
    auto keep = shared_from_this();
    if (appearing) {
        if (m_appearance == AppearanceState::Appeared || m_appearance == AppearanceState::Appearing) {
            return;
        }
        // Loads the view while the state is still the old one, so viewDidLoad comes before
        // viewWillAppear. The state then changes ahead of the hook, and a repeated call from
        // inside the hook returns early.
        view();
        m_appearance = AppearanceState::Appearing;
        m_appearingAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (m_appearance == AppearanceState::Disappeared || m_appearance == AppearanceState::Disappearing) {
            return;
        }
        m_appearance = AppearanceState::Disappearing;
        m_appearingAnimated = animated;
        viewWillDisappear(animated);
    }
    // The list is fetched after the hook, so by default children added in viewWillAppear are
    // included. It is a copy, which a child may outdate without breaking the loop.
    for (const auto& child : childrenForAppearance()) {
        child->beginAppearanceTransition(appearing, animated);
    }
}

void ViewController::endAppearanceTransition() {
    auto keep = shared_from_this();
    if (m_appearance == AppearanceState::Appearing) {
        m_appearance = AppearanceState::Appeared;
        viewDidAppear(m_appearingAnimated);
    } else if (m_appearance == AppearanceState::Disappearing) {
        m_appearance = AppearanceState::Disappeared;
        viewDidDisappear(m_appearingAnimated);
    } else {
        // With no transition under way the call stops here and does not reach the children.
        return;
    }
    for (const auto& child : childrenForAppearance()) {
        child->endAppearanceTransition();
    }
}

void ViewController::receiveMemoryWarning() {
    auto keep = shared_from_this();
    didReceiveMemoryWarning();
    // Iterates over a copy because a handler may add or remove children while the warning travels.
    auto children = m_children;
    for (const auto& child : children) {
        child->receiveMemoryWarning();
    }
    if (auto presented = m_presented) {
        presented->receiveMemoryWarning();
    }
}

// Continues the chain from the view's superview, skipping the view itself, which already hands its
// unhandled touches to this controller. The chain ends here when the view is not loaded or has no
// superview.
std::shared_ptr<Responder> ViewController::nextResponder() const {
    if (m_view) {
        if (auto superview = m_view->superview()) {
            return superview;
        }
    }
    return nullptr;
}

} // namespace kit::ui
