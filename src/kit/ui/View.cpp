/*
 * Keeps the view tree and each view's geometry, and routes layout, touches and animation through
 * it. A superview owns its subviews, which point back weakly; attach() puts views into the tree
 * and removeFromSuperview() takes them out, both telling the views concerned. Position is stored
 * as centre, bounds and transform, from which frame and coordinate conversions are computed. A new
 * bounds size adjusts the subviews and marks layout as due, and layoutIfNeeded() later runs it
 * from parent to child. Setters store final values at once, while presentation() works out what
 * running animations show now.
 */
#include "kit/ui/View.h"

#include "kit/base/LoopThread.h"
#include "kit/ui/Animation.h"
#include "kit/ui/GestureArena.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Window.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

namespace kit::ui {

View::View(const Rect& frame) {
    setFrame(frame);
}

// Subviews and recognizers are shared and may outlive this view, so the links back to it are cut
// and an arena still tracking a recognizer drops it.
View::~View() {
    for (auto& sub : m_subviews) {
        sub->m_superview.reset();
    }
    for (auto& recognizer : m_recognizers) {
        if (recognizer->arena()) {
            recognizer->arena()->forget(*recognizer);
        }
    }
}

std::string View::className() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // __cxa_demangle allocates with malloc, hence free, after the name is copied. On failure the
    // pointer is null, which free accepts, and the mangled name is used.
    std::free(demangled);
    if (auto colons = name.rfind("::"); colons != std::string::npos) {
        name = name.substr(colons + 2);
    }
    return name;
}

// Derived on each call: centre (100, 50) with size 40 × 20 gives origin (80, 40). The bounds
// origin plays no part, so scrolling the contents does not move the frame.
Rect View::frame() const {
    Rect local{-m_bounds.width() / 2, -m_bounds.height() / 2, m_bounds.width(), m_bounds.height()};
    if (m_transform.isIdentity()) {
        return local.offsetBy(m_center.x, m_center.y);
    }
    return m_transform.apply(local).offsetBy(m_center.x, m_center.y);
}

void View::setFrame(const Rect& frame) {
    setCenter({frame.midX(), frame.midY()});
    // Under a transform, the frame's size is not the bounds' size, so just the centre moves. The
    // bounds origin is kept, and with it a scroll position.
    if (m_transform.isIdentity()) {
        setBounds({m_bounds.origin, frame.size});
    }
}

void View::setBounds(const Rect& bounds) {
    if (bounds == m_bounds) {
        return;
    }
    // Called while the old value is still in place, as it is told the property and not the value;
    // the other animatable setters keep the same order.
    recordAnimatable(ViewAnimations::BoundsProperty);
    Size old = m_bounds.size;
    m_bounds = bounds;
    // A change of origin alone, as in scrolling, resizes nothing and asks for no layout. On a new
    // size, subviews are adjusted before boundsSizeChanged runs, so an override finds them at
    // their new frames.
    if (old != bounds.size) {
        resizeSubviews(old);
        setNeedsLayout();
        setNeedsDisplay();
        boundsSizeChanged(old);
    }
}

void View::setCenter(Point center) {
    if (center == m_center) {
        return;
    }
    recordAnimatable(ViewAnimations::CenterProperty);
    m_center = center;
}

void View::setTransform(const AffineTransform& transform) {
    if (transform == m_transform) {
        return;
    }
    recordAnimatable(ViewAnimations::TransformProperty);
    m_transform = transform;
}

void View::setAlpha(double alpha) {
    // Clamped before comparing, so setting 1.5 on an opaque view counts as no change.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == m_alpha) {
        return;
    }
    recordAnimatable(ViewAnimations::AlphaProperty);
    m_alpha = alpha;
}

void View::setHidden(bool hidden) {
    m_hidden = hidden;
}

void View::setBackgroundColor(const Color& color) {
    if (color == m_backgroundColor) {
        return;
    }
    recordAnimatable(ViewAnimations::ColorProperty);
    m_backgroundColor = color;
}

void View::resizeSubviews(Size oldSize) {
    if (!m_autoresizesSubviews) {
        return;
    }
    // m_bounds already has the new size, so the rect a covering subview filled is rebuilt from the
    // old one. A subview without a mask that matched it exactly follows the bounds.
    const Rect covered{m_bounds.origin, oldSize};
    // Iterates over a copy, since resizing a subview can run overrides that change the list.
    auto subviews = m_subviews;
    for (auto& sub : subviews) {
        if (m_coversFollowSize && sub->m_autoresizingMask == Autoresizing::None && sub->frame() == covered) {
            sub->setFrame(m_bounds);
        } else {
            sub->applyAutoresizing(oldSize, m_bounds.size);
        }
    }
}

namespace {

// Shares `delta` among the flexible parts of one axis in proportion to their sizes, as the
// platform does (equally when they are all zero).
void distribute(double delta, double parts[3], const bool flexible[3]) {
    double total = 0;
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        if (flexible[i]) {
            total += parts[i];
            ++count;
        }
    }
    // With nothing flexible the near margin and size stay as they are, and the far margin takes up
    // the difference.
    if (count == 0) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (flexible[i]) {
            // Parts {10, 60, 30} with both margins flexible and delta 20: the total is 40, so the
            // margins gain 5 and 15, giving {15, 60, 45}. The total was summed beforehand, so
            // parts already changed do not skew later shares.
            parts[i] += total > 0 ? delta * parts[i] / total : delta / count;
        }
    }
}

} // namespace

void View::applyAutoresizing(Size oldSuperSize, Size newSuperSize) {
    unsigned m = m_autoresizingMask;
    if (m == Autoresizing::None) {
        return;
    }
    Rect f = frame();
    // Each axis is split into near margin, size and far margin, which add up to the superview's
    // length. A width of 80 at x 10 in 100, with just the width flexible, becomes 130 when the
    // superview grows to 150. The far margin is not stored; it follows from the other two.
    double xs[3] = {f.x(), f.width(), oldSuperSize.width - f.x() - f.width()};
    bool xf[3] = {(m & Autoresizing::FlexibleLeftMargin) != 0, (m & Autoresizing::FlexibleWidth) != 0,
                  (m & Autoresizing::FlexibleRightMargin) != 0};
    distribute(newSuperSize.width - oldSuperSize.width, xs, xf);
    double ys[3] = {f.y(), f.height(), oldSuperSize.height - f.y() - f.height()};
    bool yf[3] = {(m & Autoresizing::FlexibleTopMargin) != 0, (m & Autoresizing::FlexibleHeight) != 0,
                  (m & Autoresizing::FlexibleBottomMargin) != 0};
    distribute(newSuperSize.height - oldSuperSize.height, ys, yf);
    setFrame({xs[0], ys[0], std::max(0.0, xs[1]), std::max(0.0, ys[1])});
}

// Tree

void View::addSubview(const std::shared_ptr<View>& view) {
    attach(view, m_subviews.size());
}

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) {
    attach(view, index);
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto found = std::find(m_subviews.begin(), m_subviews.end(), sibling);
    // An unknown sibling puts the view in front; insertSubviewBelow puts it at the back in that
    // case.
    attach(view, found == m_subviews.end() ? m_subviews.size() : std::size_t(found - m_subviews.begin()) + 1);
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto found = std::find(m_subviews.begin(), m_subviews.end(), sibling);
    attach(view, found == m_subviews.end() ? 0 : std::size_t(found - m_subviews.begin()));
}

void View::attach(const std::shared_ptr<View>& view, std::size_t index) {
    expectAppLoop("View: adding a subview");
#ifndef NDEBUG
    // A view not yet owned by a shared_ptr (still in its constructor) cannot be the subview's way
    // up: the subview would draw, yet know no window, convert no touch and pass none on.
    if (weak_from_this().expired()) {
        std::fprintf(stderr,
                     "kit: View: adding a subview to a %s that no shared_ptr owns yet; add subviews after "
                     "it is made (a make() that builds), not in its constructor\n",
                     className().c_str());
        std::abort();
    }
#endif
    // Adding a view to itself or to one of its descendants would close a loop, and the walks up to
    // the root would never end.
    if (!view || view.get() == this || isDescendantOf(view.get())) {
        return;
    }
    // `view` is just a reference, and the erase below drops the list's own ownership, so a second
    // owner is held.
    auto keep = view;
    if (view->superview().get() == this) {
        // Reordering among siblings: no move notifications.
        auto at = std::find(m_subviews.begin(), m_subviews.end(), view);
        std::size_t old = std::size_t(at - m_subviews.begin());
        m_subviews.erase(at);
        // The index was counted with the view still in the list. Moving A above C in [A, B, C]
        // asks for 3; once A is out that place is 2, giving [B, C, A].
        if (index > old) {
            --index;
        }
        m_subviews.insert(m_subviews.begin() + std::ptrdiff_t(std::min(index, m_subviews.size())), view);
        return;
    }
    // Read before the tree changes, because notifyMovedToWindow compares it with the window found
    // afterwards.
    Window* oldWindow = view->window();
    view->willMoveToSuperview(this);
    if (auto old = view->superview()) {
        old->willRemoveSubview(view.get());
        old->m_subviews.erase(std::find(old->m_subviews.begin(), old->m_subviews.end(), view));
    }
    // An index past the end appends.
    m_subviews.insert(m_subviews.begin() + std::ptrdiff_t(std::min(index, m_subviews.size())), view);
    view->m_superview = weak_from_this();
    didAddSubview(view.get());
    view->didMoveToSuperview();
    view->notifyMovedToWindow(oldWindow);
    // Comes last, once the view can find its window, so that layout due there gets scheduled.
    view->setNeedsLayout();
}

void View::removeFromSuperview() {
    expectAppLoop("View::removeFromSuperview");
    auto super = superview();
    if (!super) {
        return;
    }
    // The superview's list may hold the last reference, so the view keeps itself alive to the end
    // of the move.
    auto self = shared_from_this();
    Window* oldWindow = window();
    // Focus is given up while the view is still in the tree: a responder such as TextView looks up
    // its window to resign, and would find none later. The removal goes on whatever it answers.
    if (oldWindow) {
        if (auto responder = oldWindow->firstResponder()) {
            auto view = std::dynamic_pointer_cast<View>(responder);
            if (view && (view.get() == this || view->isDescendantOf(this))) {
                view->resignFirstResponder();
            }
        }
    }
    willMoveToSuperview(nullptr);
    super->willRemoveSubview(this);
    super->m_subviews.erase(std::find(super->m_subviews.begin(), super->m_subviews.end(), self));
    m_superview.reset();
    didMoveToSuperview();
    notifyMovedToWindow(oldWindow);
}

void View::notifyMovedToWindow(Window* oldWindow) {
    Window* now = window();
    // Moving within one window tells the subtree nothing. Otherwise a view hears before its
    // subviews, and the list is copied because didMoveToWindow may change it.
    if (now == oldWindow) {
        return;
    }
    if (!now) {
        endRepeatingAnimations();
    }
    didMoveToWindow();
    auto subviews = m_subviews;
    for (auto& sub : subviews) {
        sub->notifyMovedToWindow(oldWindow);
    }
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    if (view && view->superview().get() == this) {
        // Already a subview, so attach() just reorders it, without move notifications.
        attach(view, m_subviews.size());
    }
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    if (view && view->superview().get() == this) {
        attach(view, 0);
    }
}

void View::exchangeSubviews(std::size_t index1, std::size_t index2) {
    if (index1 < m_subviews.size() && index2 < m_subviews.size()) {
        std::swap(m_subviews[index1], m_subviews[index2]);
    }
}

bool View::isDescendantOf(const View* view) const {
    // Starts at the view itself, so a view counts as its own descendant.
    for (const View* v = this; v; v = v->m_superview.lock().get()) {
        if (v == view) {
            return true;
        }
    }
    return false;
}

Window* View::window() const {
    const View* root = this;
    while (auto super = root->m_superview.lock()) {
        root = super.get();
    }
    // Null when the topmost view is not a Window, that is, while the tree is not on one.
    return dynamic_cast<Window*>(const_cast<View*>(root));
}

std::shared_ptr<View> View::viewWithTag(int64_t tag) {
    // Depth first, the view itself before its subviews, from back to front; with duplicate tags
    // the first one met wins.
    if (m_tag == tag) {
        return shared_from_this();
    }
    for (auto& sub : m_subviews) {
        if (auto found = sub->viewWithTag(tag)) {
            return found;
        }
    }
    return nullptr;
}

// Coordinates

AffineTransform View::transformToSuperview() const {
    // Moves the bounds' centre to the origin, transforms about it, then moves it to m_center. With
    // bounds (0, 0, 40, 20) and centre (100, 50), point (0, 0) goes to (-20, -10) and then (80,
    // 40), the frame's corner.
    return AffineTransform::translation(-(m_bounds.x() + m_bounds.width() / 2), -(m_bounds.y() + m_bounds.height() / 2))
        .concat(m_transform)
        .concat(AffineTransform::translation(m_center.x, m_center.y));
}

AffineTransform View::transformToRoot() const {
    AffineTransform t;
    const View* v = this;
    // Stops below the root, whose own transform is left out, so results are in the root's
    // coordinates. Conversions between two views go through these, and therefore need both under
    // the same root.
    while (auto super = v->m_superview.lock()) {
        t = t.concat(v->transformToSuperview());
        v = super.get();
    }
    return t;
}

Point View::convertPointTo(Point point, const View* other) const {
    Point root = transformToRoot().apply(point);
    return other ? other->transformToRoot().inverted().apply(root) : root;
}

Point View::convertPointFrom(Point point, const View* other) const {
    Point root = other ? other->transformToRoot().apply(point) : point;
    return transformToRoot().inverted().apply(root);
}

Rect View::convertRectTo(const Rect& rect, const View* other) const {
    AffineTransform t = transformToRoot();
    if (other) {
        // Joined into one transform so the rect is mapped once.
        t = t.concat(other->transformToRoot().inverted());
    }
    return t.apply(rect);
}

Rect View::convertRectFrom(const Rect& rect, const View* other) const {
    AffineTransform t = other ? other->transformToRoot() : AffineTransform{};
    return t.concat(transformToRoot().inverted()).apply(rect);
}

// Drawing and layout

void View::draw(Canvas&, const Rect&) {}

void View::setNeedsDisplay() {
    expectAppLoop("View::setNeedsDisplay");
    m_needsDisplay = true;
}

void View::setNeedsLayout() {
    m_needsLayout = true;
    // Off a window the flag simply stays set; attach() asks again when the view is added
    // somewhere.
    if (Window* w = window()) {
        w->scheduleLayout();
    }
}

void View::layoutIfNeeded() {
    if (m_needsLayout) {
        // Cleared before the call, so a request made during layoutSubviews is kept for the next
        // pass. The subviews are copied afterwards, which includes those just added.
        m_needsLayout = false;
        layoutSubviews();
    }
    auto subviews = m_subviews;
    for (auto& sub : subviews) {
        sub->layoutIfNeeded();
    }
}

Size View::sizeThatFits(Size) const {
    return m_bounds.size;
}

void View::sizeToFit() {
    Rect f = frame();
    // The origin stays and the size changes, growing or shrinking at the right and bottom.
    f.size = sizeThatFits(m_bounds.size);
    setFrame(f);
}

// Touches

bool View::acceptsTouches() const {
    return m_userInteractionEnabled;
}

std::shared_ptr<View> View::hitTest(Point point) {
    // `point` is in this view's coordinates. A failed check here rules out the whole subtree, so a
    // subview reaching outside the bounds gets no touches there.
    if (!acceptsTouches() || m_hidden || m_alpha < 0.01 || !pointInside(point)) {
        return nullptr;
    }
    // Later subviews lie in front, so going backwards gives the touch to the frontmost hit; the
    // view itself answers when no subview does.
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        auto& sub = *it;
        Point local = sub->transformToSuperview().inverted().apply(point);
        if (auto hit = sub->hitTest(local)) {
            return hit;
        }
    }
    return shared_from_this();
}

bool View::pointInside(Point point) const {
    return m_bounds.contains(point);
}

std::shared_ptr<Responder> View::nextResponder() const {
    // An owning responder comes before the superview in the chain.
    if (auto owner = m_owningResponder.lock()) {
        return owner;
    }
    return superview();
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer || std::find(m_recognizers.begin(), m_recognizers.end(), recognizer) != m_recognizers.end()) {
        return;
    }
    // A recognizer serves one view at a time, so it leaves the old one first.
    if (auto old = recognizer->view()) {
        old->removeGestureRecognizer(recognizer);
    }
    recognizer->attachTo(shared_from_this());
    m_recognizers.push_back(recognizer);
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto found = std::find(m_recognizers.begin(), m_recognizers.end(), recognizer);
    if (found == m_recognizers.end()) {
        return;
    }
    // The arena forgets it while it is still attached; the list entry goes last, as `recognizer`
    // may refer to that very entry.
    if (recognizer->arena()) {
        recognizer->arena()->forget(*recognizer);
    }
    recognizer->attachTo(nullptr);
    m_recognizers.erase(found);
}

void View::setBackAction(std::function<void()> cancel) {
    m_backAction = std::make_unique<std::function<void()>>(std::move(cancel));
}

bool View::backRequested() {
    if (!m_backAction) {
        return false;
    }
    // A copy: the cancel may take the panel off the window and free it.
    if (auto cancel = *m_backAction) {
        cancel();
    }
    // A stored action claims the request even when its function is empty; false means none was
    // set.
    return true;
}

bool View::gestureRecognizerShouldBegin(const GestureRecognizer&) const {
    return true;
}

bool View::preventsGestureOfAncestor(const GestureRecognizer&) const {
    return false;
}

ViewAnimations& View::animations() const {
    // Made on first use, so a view that never animates carries none.
    if (!m_animations) {
        m_animations = std::make_unique<ViewAnimations>();
    }
    return *m_animations;
}

Presentation View::presentation() const {
    // Starts from the stored values and lays running animations over them for the current time,
    // leaving the view itself unchanged.
    Presentation p{m_center, m_bounds, m_transform, m_alpha, m_backgroundColor};
    if (m_animations && !m_animations->empty()) {
        m_animations->apply(p, uiNow());
    }
    return p;
}

bool View::hasRunningAnimations() const {
    if (!m_animations) {
        return false;
    }
    // Finished animations are dropped first; otherwise they would still count as running.
    m_animations->prune(uiNow());
    return !m_animations->empty();
}

} // namespace kit::ui
