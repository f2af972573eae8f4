/*
 * Splits a control into equal-width titled segments, paints them and turns a lifted finger into a
 * selection. rectForSegment does the dividing for both draw and endTracking, so the area that
 * answers a touch is the area painted. m_selected holds the chosen index or NoSegment, and
 * inserting or clearing segments adjusts it along with m_items.
 */
#include "kit/ui/SegmentedControl.h"

#include "kit/ui/Canvas.h"
#include "kit/ui/TextLayout.h"

namespace kit::ui {

// An empty frame keeps its origin and gets a default size: three items give 180 by 29, no items 60
// by 29. The base is built before m_items takes the vector, so its size can still be read here.
SegmentedControl::SegmentedControl(std::vector<std::string> items, const Rect& frame)
    : Control(frame.isEmpty() ? Rect{frame.origin, Size{double(60 * std::max<std::size_t>(1, items.size())), 29}}
                              : frame),
      m_items(std::move(items)) {}

const std::string& SegmentedControl::titleForSegment(int index) const {
    // Static, so the reference returned for an index out of range stays valid.
    static const std::string none;
    return index >= 0 && index < numberOfSegments() ? m_items[index] : none;
}

void SegmentedControl::setTitle(const std::string& title, int index) {
    if (index >= 0 && index < numberOfSegments()) {
        m_items[index] = title;
        setNeedsDisplay();
    }
}

void SegmentedControl::insertSegment(const std::string& title, int index) {
    // Any index is accepted: -5 inserts at the front, 99 appends.
    index = std::clamp(index, 0, numberOfSegments());
    m_items.insert(m_items.begin() + index, title);
    // Keeps the same segment selected: with 1 selected, inserting at 1 makes it 2. NoSegment is
    // below any clamped index and stays.
    if (m_selected >= index) {
        ++m_selected;
    }
    setNeedsDisplay();
}

void SegmentedControl::removeAllSegments() {
    m_items.clear();
    m_selected = NoSegment;
    setNeedsDisplay();
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    m_selected = index >= 0 && index < numberOfSegments() ? index : NoSegment;
    setNeedsDisplay();
}

Rect SegmentedControl::rectForSegment(int index) const {
    Rect b = bounds();
    // With no segments the width is 0, which avoids dividing by zero.
    double w = numberOfSegments() > 0 ? b.width() / numberOfSegments() : 0;
    return {w * index, 0, w, b.height()};
}

void SegmentedControl::endTracking(const Touch& touch) {
    Control::endTracking(touch);
    Point p = touch.locationIn(this);
    if (!pointInside(p)) {
        return;
    }
    for (int i = 0; i < numberOfSegments(); ++i) {
        if (rectForSegment(i).contains(p)) {
            m_selected = m_momentary ? NoSegment : i;
            setNeedsDisplay();
            sendActions(ControlEvent::ValueChanged);
            if (m_momentary) {
                m_selected = NoSegment;
            }
            return;
        }
    }
}

std::string SegmentedControl::displayedText() const {
    std::string all;
    for (const auto& item : m_items) {
        // A space goes in only once there is text, so empty leading titles add none.
        all += (all.empty() ? "" : " ") + item;
    }
    return all;
}

Color SegmentedControl::selectedTitleColor() const {
    // The platform cuts the selected title out of the tint: what shows through is the first solid
    // colour behind the control (the bar it sits on), white when nothing behind it has one.
    if (backgroundColor().alpha > 0.5) {
        return backgroundColor().withAlpha(1);
    }
    // Nearest view first; a background of alpha 0.5 or less is looked through.
    for (auto view = superview(); view; view = view->superview()) {
        if (view->backgroundColor().alpha > 0.5) {
            return view->backgroundColor().withAlpha(1);
        }
    }
    return Color::white();
}

void SegmentedControl::draw(Canvas& canvas, const Rect& /*rect*/) {
    Rect b = bounds();
    Color selectedTitle = selectedTitleColor();
    canvas.setStrokeColor(m_tint);
    canvas.setLineWidth(1);
    // Half a unit in, the one-unit line falls wholly inside the bounds.
    canvas.strokeRoundedRect(b.insetBy(0.5, 0.5), 4);
    for (int i = 0; i < numberOfSegments(); ++i) {
        Rect r = rectForSegment(i);
        bool on = i == m_selected;
        if (on) {
            canvas.setFillColor(m_tint);
            canvas.fillRect(r);
        } else if (i > 0) {
            canvas.strokeLine({r.minX(), 0}, {r.minX(), b.height()});
        }
        TextStyle style;
        style.font = Font::system(13);
        style.color = on ? selectedTitle : m_tint;
        style.alignment = TextAlignment::Center;
        TextLayout(m_items[i], style).draw(canvas, r);
    }
}

} // namespace kit::ui
