#pragma once
// Fingers on the screen and the objects that answer them. A Touch lives from the finger coming down
// to it lifting (the same object in every phase); a Responder is a view or a controller in the chain
// that touches travel along when a view does not handle them itself.

#include "kit/ui/Geometry.h"

#include <memory>
#include <vector>

namespace kit::ui {

class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

class Touch {
public:
    Touch(std::weak_ptr<Window> window, Point location, double timestamp, int tapCount);

    // The location in `view`'s own coordinates; null means the window's.
    Point locationIn(const View* view) const;
    Point previousLocationIn(const View* view) const;
    TouchPhase phase() const { return m_phase; }
    int tapCount() const { return m_tapCount; }
    double timestamp() const { return m_timestamp; }
    // The view the finger came down on (hit-testing decided).
    std::shared_ptr<View> view() const { return m_view.lock(); }
    std::shared_ptr<Window> window() const { return m_window.lock(); }

    // Moved along by the window as the finger moves.
    void update(TouchPhase phase, Point windowLocation, double timestamp);
    void setView(const std::shared_ptr<View>& view) { m_view = view; }
    Point windowLocation() const { return m_location; }

private:
    std::weak_ptr<Window> m_window;
    std::weak_ptr<View> m_view;
    Point m_location;
    Point m_previous;
    double m_timestamp;
    int m_tapCount;
    TouchPhase m_phase = TouchPhase::Began;
};

using Touches = std::vector<std::shared_ptr<Touch>>;

class Responder {
public:
    virtual ~Responder() = default;

    // The next one in the chain: a view's controller when it is a controller's root view, else its
    // superview; a controller's is its view's superview.
    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    // Unhandled touches travel up the chain, as a finger that lands on a plain label reaches the
    // cell below it.
    virtual void touchesBegan(const Touches& touches);
    virtual void touchesMoved(const Touches& touches);
    virtual void touchesEnded(const Touches& touches);
    virtual void touchesCancelled(const Touches& touches);

    // Keyboard focus (text fields and text views take it; the window keeps who has it).
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return false; }
    virtual bool resignFirstResponder() { return true; }
    virtual bool isFirstResponder() const { return false; }
};

} // namespace kit::ui
