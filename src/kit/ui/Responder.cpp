/*
 * Tracks one finger in window coordinates and passes unanswered touches along a chain of
 * responders. Touch keeps the current and the previous point and converts them to a view's
 * coordinates only when asked. The Responder defaults forward each phase to nextResponder(), so a
 * touch nobody handles ends where that returns null.
 */
#include "kit/ui/Responder.h"

#include "kit/ui/Window.h"

namespace kit::ui {

Touch::Touch(std::weak_ptr<Window> window, Point location, double timestamp, int tapCount)
    : m_window(std::move(window)), m_location(location), m_previous(location), m_timestamp(timestamp),
      m_tapCount(tapCount) {}

Point Touch::locationIn(const View* view) const {
    return view ? view->convertPointFrom(m_location, nullptr) : m_location;
}

Point Touch::previousLocationIn(const View* view) const {
    return view ? view->convertPointFrom(m_previous, nullptr) : m_previous;
}

void Touch::update(TouchPhase phase, Point windowLocation, double timestamp) {
    // Saved before the overwrite, so previousLocationIn() stays one update behind.
    m_previous = m_location;
    m_location = windowLocation;
    m_phase = phase;
    m_timestamp = timestamp;
}

void Responder::touchesBegan(const Touches& touches) {
    if (auto next = nextResponder()) {
        next->touchesBegan(touches);
    }
}

void Responder::touchesMoved(const Touches& touches) {
    if (auto next = nextResponder()) {
        next->touchesMoved(touches);
    }
}

void Responder::touchesEnded(const Touches& touches) {
    if (auto next = nextResponder()) {
        next->touchesEnded(touches);
    }
}

void Responder::touchesCancelled(const Touches& touches) {
    if (auto next = nextResponder()) {
        next->touchesCancelled(touches);
    }
}

} // namespace kit::ui
