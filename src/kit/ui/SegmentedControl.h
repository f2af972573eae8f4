/*
 * Holds the titles, the selected index and the tint of a segmented control. The selected index is
 * either NoSegment or a valid position in m_items, and the members that change the list or the
 * selection keep it so.
 */
#pragma once
// A row of titled segments; a tap selects one and sends ValueChanged.

#include "kit/ui/Control.h"
#include "kit/ui/Font.h"

#include <string>
#include <vector>

namespace kit::ui {

enum class SegmentedControlStyle { Plain, Bordered, Bar };

class SegmentedControl : public Control {
public:
    // Lies below every real index, so it can share an int with them.
    static constexpr int NoSegment = -1;
    explicit SegmentedControl(std::vector<std::string> items = {}, const Rect& frame = {});

    int numberOfSegments() const { return int(m_items.size()); }
    // The reference points into the control's own list, so copy the title before changing the
    // segments.
    const std::string& titleForSegment(int index) const;
    void setTitle(const std::string& title, int index);
    void insertSegment(const std::string& title, int index);
    void removeAllSegments();
    int selectedSegmentIndex() const { return m_selected; }
    // In code: no event.
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return m_momentary; }
    void setMomentary(bool momentary) { m_momentary = momentary; }
    SegmentedControlStyle controlStyle() const { return m_style; }
    void setControlStyle(SegmentedControlStyle style) {
        m_style = style;
        setNeedsDisplay();
    }
    const Color& tintColor() const { return m_tint; }
    void setTintColor(const Color& color) {
        m_tint = color;
        setNeedsDisplay();
    }
    // In the control's own coordinates; the index is not checked against the number of segments.
    Rect rectForSegment(int index) const;

    std::string displayedText() const override;
    void draw(Canvas& canvas, const Rect& rect) override;
    // The selected segment's title: the colour behind the control, showing through the tint.
    Color selectedTitleColor() const;

protected:
    void endTracking(const Touch& touch) override;

private:
    std::vector<std::string> m_items;
    // Change it only together with m_items, as draw compares it with segment positions.
    int m_selected = NoSegment;
    bool m_momentary = false;
    SegmentedControlStyle m_style = SegmentedControlStyle::Plain;
    Color m_tint = Color::fromRGB(0, 122, 255);
};

} // namespace kit::ui
