#pragma once
// A cell or supplementary view (header, footer) of a collection view, reused by identifier.

#include "kit/ui/View.h"

#include <string>

namespace kit::ui {

class CollectionReusableView : public View {
public:
    explicit CollectionReusableView(const Rect& frame = {}) : View(frame) {}
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(std::string identifier) { m_reuseIdentifier = std::move(identifier); }
    // Before it is handed out again.
    virtual void prepareForReuse() {}

private:
    std::string m_reuseIdentifier;
};

class CollectionViewCell : public CollectionReusableView {
public:
    explicit CollectionViewCell(const Rect& frame = {});
    const std::shared_ptr<View>& contentView() const { return m_contentView; }
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected) {
        m_selected = selected;
        setNeedsDisplay();
    }
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted) {
        m_highlighted = highlighted;
        setNeedsDisplay();
    }
    void prepareForReuse() override {
        m_selected = false;
        m_highlighted = false;
    }

protected:
    // Until the cell is on its collection view the content view is not yet its subview; it takes
    // the cell's size all the same, so what a data source places while filling a new cell stays
    // where it was put when the cell shows.
    void boundsSizeChanged(Size old) override {
        CollectionReusableView::boundsSizeChanged(old);
        if (m_contentView->superview().get() != this) {
            m_contentView->setFrame({0, 0, bounds().width(), bounds().height()});
        }
    }
    void didMoveToSuperview() override {
        CollectionReusableView::didMoveToSuperview();
        if (m_contentView->superview().get() != this) {
            m_contentView->setFrame({0, 0, bounds().width(), bounds().height()});
            insertSubview(m_contentView, 0);
        }
    }

private:
    std::shared_ptr<View> m_contentView;
    bool m_selected = false;
    bool m_highlighted = false;
};

} // namespace kit::ui
