#pragma once
// The node of every screen: a rectangle in its superview with bounds (whose origin scrolls the
// content), a transform, alpha, background, corner radius, border, shadow and clipping; subviews in
// back-to-front order; touches and gesture recognizers; layout and drawing hooks; animations of
// its frame, alpha, transform and colour. Views are owned by std::shared_ptr (the superview holds
// its subviews, a subview points back weakly).

#include "kit/base/SharedSelf.h"
#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/Responder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {

class Canvas;
class GestureRecognizer;
class Window;
struct LayerAnimation;
struct Transition;
struct ViewAnimations;
namespace detail {
struct ViewInternals;
}

// What a view does to its frame when its superview's size changes.
namespace Autoresizing {
constexpr unsigned None = 0;
constexpr unsigned FlexibleLeftMargin = 1 << 0;
constexpr unsigned FlexibleWidth = 1 << 1;
constexpr unsigned FlexibleRightMargin = 1 << 2;
constexpr unsigned FlexibleTopMargin = 1 << 3;
constexpr unsigned FlexibleHeight = 1 << 4;
constexpr unsigned FlexibleBottomMargin = 1 << 5;
} // namespace Autoresizing

// Which corners a corner radius rounds (all by default; some screens round only the top two).
namespace Corner {
constexpr unsigned TopLeft = 1 << 0;
constexpr unsigned TopRight = 1 << 1;
constexpr unsigned BottomLeft = 1 << 2;
constexpr unsigned BottomRight = 1 << 3;
constexpr unsigned All = 15;
} // namespace Corner

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

struct AnimationOptions {
    AnimationCurve curve = AnimationCurve::EaseInOut;
    // Start from what shows now rather than the model value (what shows now is used either way
    // here: an animation always starts from the presentation value).
    bool beginFromCurrentState = false;
    bool allowUserInteraction = false;
    bool repeat = false;
    bool autoreverse = false;
};

enum class ViewTransitionStyle { None, CrossDissolve, FlipFromLeft, FlipFromRight, CurlUp, CurlDown };

// What shows on screen now: the model values with running animations applied.
struct Presentation {
    Point center;
    Rect bounds;
    AffineTransform transform;
    double alpha = 1;
    Color backgroundColor;
};

class View : public Responder, public kit::SharedSelf<View> {
public:
    explicit View(const Rect& frame = {});
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // The class name tests and page reports use: the C++ class's own name without namespaces
    // ("Label", "GoodsCell"); a class may answer a different one.
    virtual std::string className() const;

    // Geometry. The frame is the transformed bounds around the centre, in the superview's coordinates.
    Rect frame() const;
    void setFrame(const Rect& frame);
    Rect bounds() const { return m_bounds; }
    void setBounds(const Rect& bounds);
    Point center() const { return m_center; }
    void setCenter(Point center);
    const AffineTransform& transform() const { return m_transform; }
    void setTransform(const AffineTransform& transform);

    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    const Color& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const Color& color);
    int64_t tag() const { return m_tag; }
    void setTag(int64_t tag) { m_tag = tag; }
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    bool isMultipleTouchEnabled() const { return m_multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled) { m_multipleTouchEnabled = enabled; }
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips) { m_clipsToBounds = clips; }
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }

    // Layer look.
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius) { m_cornerRadius = radius; }
    unsigned roundedCorners() const { return m_roundedCorners; }
    void setRoundedCorners(unsigned corners) { m_roundedCorners = corners; }
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width) { m_borderWidth = width; }
    const Color& borderColor() const { return m_borderColor; }
    void setBorderColor(const Color& color) { m_borderColor = color; }
    const Color& shadowColor() const { return m_shadowColor; }
    void setShadowColor(const Color& color) { m_shadowColor = color; }
    double shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(double opacity) { m_shadowOpacity = opacity; }
    Size shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(Size offset) { m_shadowOffset = offset; }
    double shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(double radius) { m_shadowRadius = radius; }

    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool on) { m_autoresizesSubviews = on; }
    // A screen's view: a subview laid over the whole of it (its loading or empty view, a page's
    // scroll view, a night shade) follows its size as it does, though nobody gave it a mask. A screen
    // lays these out from the place it loads in, before it takes its visible area under the bars.
    bool coversFollowSize() const { return m_coversFollowSize; }
    void setCoversFollowSize(bool on) { m_coversFollowSize = on; }

    // The tree. Adding a view that has another superview moves it. A view adds its subviews once a
    // shared_ptr owns it (never in its constructor): debug builds stop when it does not.
    std::shared_ptr<View> superview() const { return m_superview.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    void exchangeSubviews(std::size_t index1, std::size_t index2);
    void removeFromSuperview();
    bool isDescendantOf(const View* view) const;
    // The window the view is on (null when it is not on one).
    Window* window() const;
    // Depth-first, this view first.
    std::shared_ptr<View> viewWithTag(int64_t tag);

    // Coordinates. `other` null means the window's (the root of this view's tree).
    Point convertPointTo(Point point, const View* other) const;
    Point convertPointFrom(Point point, const View* other) const;
    Rect convertRectTo(const Rect& rect, const View* other) const;
    Rect convertRectFrom(const Rect& rect, const View* other) const;
    // Maps this view's coordinates into its superview's, and into the window's (the root's).
    AffineTransform transformToSuperview() const;
    AffineTransform transformToRoot() const;

    // Drawing: override to paint the view's own content (after its background, before its subviews).
    virtual void draw(Canvas& canvas, const Rect& rect);
    void setNeedsDisplay();
    bool needsDisplay() const { return m_needsDisplay; }
    void clearNeedsDisplay() { m_needsDisplay = false; }

    // Layout: layoutSubviews runs before the next render, touch or layoutIfNeeded after a size
    // change or setNeedsLayout.
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    bool needsLayout() const { return m_needsLayout; }
    void layoutIfNeeded();
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();

    // Touch routing. Points are in this view's coordinates.
    virtual std::shared_ptr<View> hitTest(Point point);
    virtual bool pointInside(Point point) const;
    // Whether the view takes part in hit-testing now (controls also need to be enabled).
    virtual bool acceptsTouches() const;
    std::shared_ptr<Responder> nextResponder() const override;
    // A controller whose root view this is: touches the view does not handle go to it.
    void setOwningResponder(std::weak_ptr<Responder> responder) { m_owningResponder = std::move(responder); }
    std::shared_ptr<Responder> owningResponder() const { return m_owningResponder.lock(); }

    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return m_recognizers; }
    // Asked before a recognizer of this view or of a view above it begins; a control keeps its own
    // single tap from its superviews' tap recognizers this way.
    virtual bool gestureRecognizerShouldBegin(const GestureRecognizer& recognizer) const;
    virtual bool preventsGestureOfAncestor(const GestureRecognizer& recognizer) const;

    // The text a person reads on the view (labels, buttons, fields); tests find views by it.
    virtual std::string displayedText() const { return {}; }
    // The window's back (the desktop's Esc), offered front to back to the views that show over the
    // front screen and in it: true when this view took it (an alert or a sheet closes as its cancel
    // does, a panel runs its back action). Other views ignore it.
    virtual bool backRequested();
    // Makes this view a panel for the window's back: while it shows, the back runs `cancel`, what
    // the panel's own cancel or close control does (its 取消, its ⊗, a tap on its dim). A panel with
    // no such control passes an empty one: it keeps the back, and nothing under it moves.
    void setBackAction(std::function<void()> cancel);

    // Animations: the model values change at once; the renderer shows the values moving from what
    // showed before over `duration` seconds of the run loop's clock; `completion` runs after
    // delay + duration with finished = true (false when the animation was replaced or removed).
    // A repeating animation runs until it is replaced or removed or its view leaves the window.
    static void animate(double duration, double delay, AnimationOptions options, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {});
    static void performWithoutAnimation(const std::function<void()>& changes);
    static bool areAnimationsEnabled();
    // Changes the view's content under a transition (cross-dissolve from what showed before).
    static void transition(const std::shared_ptr<View>& view, double duration, ViewTransitionStyle style,
                           const std::function<void()>& changes, std::function<void(bool finished)> completion = {});

    // Layer animations (keyframe paths, spins, pulses) that change only what shows, and layer
    // transitions (move-in, reveal, push, fade) of the view's content.
    void addAnimation(const LayerAnimation& animation, const std::string& key);
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    std::vector<std::string> animationKeys() const;
    void addTransition(const Transition& transition);
    bool hasRunningAnimations() const;

    // The values showing at the run loop clock's now.
    Presentation presentation() const;

protected:
    // Hooks of the tree.
    virtual void willMoveToSuperview(View* /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* /*subview*/) {}
    virtual void willRemoveSubview(View* /*subview*/) {}
    // The bounds size changed (after autoresizing of the subviews).
    virtual void boundsSizeChanged(Size /*old*/) {}

private:
    // The animation machinery and the renderer reach the running animations through
    // detail::ViewInternals.
    friend struct detail::ViewInternals;
    ViewAnimations& animations() const;

    void detach(bool notify);
    void attach(const std::shared_ptr<View>& view, std::size_t index);
    void notifyMovedToWindow(Window* oldWindow);
    void resizeSubviews(Size oldSize);
    void applyAutoresizing(Size oldSuperSize, Size newSuperSize);
    void recordAnimatable(int property);
    // A view taken off its window stops what would otherwise run forever: repeating animations and
    // endless layer animations end with finished = false.
    void endRepeatingAnimations();

    std::weak_ptr<View> m_superview;
    std::vector<std::shared_ptr<View>> m_subviews;
    std::vector<std::shared_ptr<GestureRecognizer>> m_recognizers;
    std::weak_ptr<Responder> m_owningResponder;
    mutable std::unique_ptr<ViewAnimations> m_animations;
    std::unique_ptr<std::function<void()>> m_backAction;

    Point m_center;
    Rect m_bounds;
    AffineTransform m_transform;
    double m_alpha = 1;
    Color m_backgroundColor = Color::clear();
    Color m_borderColor = Color::black();
    Color m_shadowColor = Color::black();
    Size m_shadowOffset{0, -3};
    double m_shadowOpacity = 0;
    double m_shadowRadius = 3;
    double m_cornerRadius = 0;
    double m_borderWidth = 0;
    int64_t m_tag = 0;
    unsigned m_autoresizingMask = Autoresizing::None;
    unsigned m_roundedCorners = Corner::All;
    bool m_hidden = false;
    bool m_userInteractionEnabled = true;
    bool m_multipleTouchEnabled = false;
    bool m_clipsToBounds = false;
    bool m_opaque = true;
    bool m_autoresizesSubviews = true;
    bool m_coversFollowSize = false;
    bool m_needsDisplay = true;
    bool m_needsLayout = true;
};

} // namespace kit::ui
