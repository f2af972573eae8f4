#pragma once
// The row of dots under a pager: one per page, the current one highlighted. A tap on the left or
// right half steps one page back or forward and sends value-changed.

#include "kit/ui/Control.h"

namespace kit::ui {

class PageControl : public Control {
public:
    static constexpr double DotSize = 7;
    static constexpr double DotSpacing = 9;

    explicit PageControl(const Rect& frame = {});

    int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides);
    const Color& pageIndicatorTintColor() const { return m_dotColor; }
    void setPageIndicatorTintColor(const Color& color);
    const Color& currentPageIndicatorTintColor() const { return m_currentColor; }
    void setCurrentPageIndicatorTintColor(const Color& color);

    Size sizeForNumberOfPages(int pages) const;
    Size sizeThatFits(Size size) const override;
    void draw(Canvas& canvas, const Rect& rect) override;

protected:
    void endTracking(const Touch& touch) override;

private:
    void updateVisibility();
    int m_pages = 0;
    int m_current = 0;
    bool m_hidesForSinglePage = false;
    Color m_dotColor = Color::white().withAlpha(0.3);
    Color m_currentColor = Color::white();
};

} // namespace kit::ui
