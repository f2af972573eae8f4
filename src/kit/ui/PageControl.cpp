/*
 * Keeps a page count and a current page, draws them as a centred row of dots, and turns a tap into
 * a step of one page. Setters and taps alike keep the current page within 0..pages-1, or at 0 when
 * there are no pages. Setting the page from code only redraws, while a tap that moves the page
 * also sends the action.
 */
#include "kit/ui/PageControl.h"

#include "kit/ui/Canvas.h"

#include <algorithm>

namespace kit::ui {

PageControl::PageControl(const Rect& frame) : Control(frame) {
    setOpaque(false);
}

void PageControl::setNumberOfPages(int pages) {
    m_pages = std::max(0, pages);
    // Dropping pages pulls the current one back: on page 4 of 5, a change to 3 pages leaves page 2
    // (counted from 0).
    m_current = std::clamp(m_current, 0, std::max(0, m_pages - 1));
    updateVisibility();
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page) {
    m_current = std::clamp(page, 0, std::max(0, m_pages - 1));
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides) {
    m_hidesForSinglePage = hides;
    updateVisibility();
}

void PageControl::updateVisibility() {
    if (m_hidesForSinglePage) {
        setHidden(m_pages <= 1);
    }
}

void PageControl::setPageIndicatorTintColor(const Color& color) {
    m_dotColor = color;
    setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(const Color& color) {
    m_currentColor = color;
    setNeedsDisplay();
}

// Three pages give 3 * 7 + 2 * 9 = 39 wide. Without the test, no pages would give -9.
Size PageControl::sizeForNumberOfPages(int pages) const {
    return {pages > 0 ? pages * DotSize + (pages - 1) * DotSpacing : 0, 37};
}

Size PageControl::sizeThatFits(Size) const {
    return sizeForNumberOfPages(m_pages);
}

void PageControl::draw(Canvas& canvas, const Rect& rect) {
    if (m_pages <= 0) {
        return;
    }
    double width = sizeForNumberOfPages(m_pages).width;
    double x = rect.midX() - width / 2;
    double y = rect.midY() - DotSize / 2;
    canvas.save();
    for (int i = 0; i < m_pages; ++i) {
        canvas.setFillColor(i == m_current ? m_currentColor : m_dotColor);
        canvas.fillEllipse({x + i * (DotSize + DotSpacing), y, DotSize, DotSize});
    }
    canvas.restore();
}

void PageControl::endTracking(const Touch& touch) {
    Point p = touch.locationIn(this);
    if (!pointInside(p)) {
        return;
    }
    // At either end the step leaves 0..m_pages-1, so the page stays and no action goes out.
    int page = p.x < bounds().midX() ? m_current - 1 : m_current + 1;
    if (page >= 0 && page < m_pages) {
        m_current = page;
        setNeedsDisplay();
        sendActions(ControlEvent::ValueChanged);
    }
}

} // namespace kit::ui
