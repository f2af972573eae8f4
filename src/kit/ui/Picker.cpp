/*
 * Shows columns of rows around a middle band and turns touches into a new chosen row. A new data
 * source or delegate only marks the contents as stale; the next layout, or an earlier question
 * about the selection, reads the row counts and brings the selections into range. The rows near
 * each selection are then laid out, reusing the views already on show. A touch is judged as a
 * whole when it ends: its start picks the column, its travel the number of rows, and the delegate
 * hears of a real change last.
 */
#include "kit/ui/Picker.h"

#include "kit/ui/Canvas.h"
#include "kit/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace kit::ui {

// An empty frame keeps its origin and gets the default size of 320 by 216.
PickerView::PickerView(const Rect& frame) : View(frame.isEmpty() ? Rect{frame.origin, Size{320, 216}} : frame) {
    setBackgroundColor(Color::white());
    setClipsToBounds(true);
}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource) {
    m_dataSource = std::move(dataSource);
    m_loaded = false;
    setNeedsLayout();
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> delegate) {
    m_delegate = std::move(delegate);
    m_loaded = false;
    setNeedsLayout();
}

void PickerView::reload() {
    // Set before the data source is asked, so that a source which calls selectedRow while
    // answering does not start a second reload.
    m_loaded = true;
    auto source = m_dataSource.lock();
    int components = source ? std::max(0, source->numberOfComponents(*this)) : 0;
    // Both lists must end up equally long, since other methods check a component against one and
    // index the other. The selections are resized, not reset, so choices survive a reload: row 7
    // of a column that shrinks to 5 rows becomes row 4.
    m_rows.assign(components, 0);
    m_selected.resize(components, 0);
    for (int c = 0; c < components; ++c) {
        m_rows[c] = std::max(0, source->numberOfRows(*this, c));
        m_selected[c] = std::clamp(m_selected[c], 0, std::max(0, m_rows[c] - 1));
    }
    showRows();
}

void PickerView::reloadAllComponents() {
    // showRows reuses a view by its component and row alone, so the old ones must go first or they
    // would keep showing outdated contents.
    for (auto& rv : m_rowViews) {
        rv.view->removeFromSuperview();
    }
    m_rowViews.clear();
    reload();
}

void PickerView::reloadComponent(int component) {
    // Only this column's views are made anew; the row counts of all columns are still read again.
    std::erase_if(m_rowViews, [&](const RowView& rv) {
        if (rv.component == component) {
            rv.view->removeFromSuperview();
            return true;
        }
        return false;
    });
    reload();
}

int PickerView::numberOfRows(int component) const {
    return component >= 0 && component < int(m_rows.size()) ? m_rows[component] : 0;
}

int PickerView::selectedRow(int component) const {
    // Loads on demand, so the answer is right even before the first layout.
    if (!m_loaded) {
        const_cast<PickerView*>(this)->reload();
    }
    return component >= 0 && component < numberOfComponents() ? m_selected[component] : -1;
}

void PickerView::selectRow(int row, int component, bool /*animated*/) {
    if (!m_loaded) {
        reload();
    }
    // An empty column has no row to choose, and the clamp below needs an upper bound of at least
    // 0.
    if (component < 0 || component >= numberOfComponents() || m_rows[component] == 0) {
        return;
    }
    m_selected[component] = std::clamp(row, 0, m_rows[component] - 1);
    showRows();
}

double PickerView::rowHeight(int component) const {
    auto d = m_delegate.lock();
    double h = d ? d->rowHeightForComponent(*const_cast<PickerView*>(this), component) : -1;
    // The result is above zero whatever the delegate says, which showRows and touchesEnded rely on
    // when they divide by it.
    return h > 0 ? h : DefaultRowHeight;
}

Rect PickerView::rectForComponent(int component) const {
    auto d = m_delegate.lock();
    int n = numberOfComponents();
    std::vector<double> widths(n);
    double total = 0;
    int automatic = 0;
    for (int c = 0; c < n; ++c) {
        widths[c] = d ? d->widthForComponent(*const_cast<PickerView*>(this), c) : -1;
        if (widths[c] < 0) {
            ++automatic;
        } else {
            total += widths[c];
        }
    }
    double gap = 5;
    // Columns with a negative width share what the fixed ones and the gaps leave. In a 320 wide
    // picker with two such columns, 320 - 3 * 5 = 305 is free, so each gets 152.5; together with
    // the one gap between them they use 310, and the first starts at x = 5.
    double free = bounds().width() - total - gap * (n + 1);
    double x = 0;
    for (int c = 0; c < n; ++c) {
        if (widths[c] < 0) {
            widths[c] = automatic > 0 ? std::max(0.0, free / automatic) : 0;
        }
    }
    double used = gap * (n - 1);
    for (double w : widths) {
        used += w;
    }
    // The columns sit together in the middle.
    x = (bounds().width() - used) / 2;
    for (int c = 0; c < n; ++c) {
        if (c == component) {
            return {x, 0, widths[c], bounds().height()};
        }
        x += widths[c] + gap;
    }
    return {};
}

std::shared_ptr<View> PickerView::viewForRow(int row, int component) const {
    for (const auto& rv : m_rowViews) {
        if (rv.component == component && rv.row == row) {
            return rv.view;
        }
    }
    return nullptr;
}

void PickerView::showRows() {
    auto d = m_delegate.lock();
    // The views on show are set aside; those still wanted are taken back by component and row, and
    // what is left at the end has moved off the wheel and is removed.
    std::vector<RowView> old = std::move(m_rowViews);
    m_rowViews.clear();
    double middle = bounds().height() / 2;
    for (int c = 0; c < numberOfComponents(); ++c) {
        Rect column = rectForComponent(c);
        double h = rowHeight(c);
        // Rows needed on each side to reach the edge: with a height of 216 and rows of 32, 108 /
        // 32 = 3.375 rounds up to 4, so at most 9 rows are built however long the column is.
        int around = int(std::ceil(middle / h));
        for (int r = std::max(0, m_selected[c] - around); r <= std::min(m_rows[c] - 1, m_selected[c] + around); ++r) {
            auto found = std::find_if(old.begin(), old.end(),
                                      [&](const RowView& rv) { return rv.component == c && rv.row == r; });
            std::shared_ptr<View> view;
            if (found != old.end()) {
                view = found->view;
                old.erase(found);
            } else {
                view = d ? d->viewForRow(*this, r, c, nullptr) : nullptr;
                if (!view) {
                    auto label = std::make_shared<Label>();
                    label->setText(d ? d->titleForRow(*this, r, c) : std::string{});
                    label->setTextAlignment(TextAlignment::Center);
                    label->setFont(Font::system(20));
                    view = label;
                }
                addSubview(view);
            }
            // The chosen row is centred: at height 216 and row height 32 it starts at 108 - 16 =
            // 92, and the next one at 124.
            double y = middle - h / 2 + (r - m_selected[c]) * h;
            view->setFrame({column.x(), y, column.width(), h});
            view->setAlpha(r == m_selected[c] ? 1 : 0.5);
            m_rowViews.push_back({c, r, view});
        }
    }
    for (auto& rv : old) {
        rv.view->removeFromSuperview();
    }
}

void PickerView::layoutSubviews() {
    if (!m_loaded) {
        reload();
    } else {
        showRows();
    }
}

void PickerView::touchesBegan(const Touches& touches) {
    if (!touches.empty()) {
        m_touchStart = touches.front()->locationIn(this);
        m_tracking = true;
    }
}

void PickerView::touchesCancelled(const Touches&) {
    m_tracking = false;
}

void PickerView::touchesEnded(const Touches& touches) {
    if (!m_tracking || touches.empty()) {
        return;
    }
    m_tracking = false;
    // The delegate may let go of the last outside reference to this picker in didSelectRow; this
    // one keeps it alive until the method returns.
    auto keep = shared_from_this();
    Point end = touches.front()->locationIn(this);
    for (int c = 0; c < numberOfComponents(); ++c) {
        Rect column = rectForComponent(c);
        // The column is the one where the touch began, even if the finger ended over another.
        // Touches in the gaps match none.
        if (m_touchStart.x < column.minX() || m_touchStart.x >= column.maxX() || m_rows[c] == 0) {
            continue;
        }
        double h = rowHeight(c);
        double moved = end.y - m_touchStart.y;
        int delta = 0;
        // From 10 points on it is a drag: 70 points up with rows of 32 gives -lround(-2.19) = 2
        // rows forward. A drag of less than half a row rounds to 0 and changes nothing.
        if (std::abs(moved) >= 10) {
            // Dragging up brings later rows into the band.
            delta = -int(std::lround(moved / h));
        } else {
            double fromMiddle = end.y - bounds().height() / 2;
            // A tap within the band leaves the row alone. Outside it the tapped row is chosen: 60
            // points below the middle, 60 / 32 = 1.875 rounds to 2 rows on.
            if (std::abs(fromMiddle) > h / 2) {
                delta = int(std::lround(fromMiddle / h));
            }
        }
        int row = std::clamp(m_selected[c] + delta, 0, m_rows[c] - 1);
        if (row == m_selected[c]) {
            return;
        }
        // The new row is stored and shown before the delegate is told, so the delegate sees the
        // picker in its new state.
        m_selected[c] = row;
        showRows();
        if (auto d = m_delegate.lock()) {
            d->didSelectRow(*this, row, c);
        }
        // Leaves at once, as the delegate may have reloaded the picker and changed the columns
        // this loop runs over.
        return;
    }
}

void PickerView::draw(Canvas& canvas, const Rect& /*rect*/) {
    if (!m_showsSelectionIndicator || numberOfComponents() == 0) {
        return;
    }
    // The two lines run across the whole width, so the first column's row height sets the band for
    // all columns.
    double h = rowHeight(0);
    double y = bounds().height() / 2 - h / 2;
    canvas.setFillColor(Color::fromRGB(200, 199, 204));
    canvas.fillRect({0, y, bounds().width(), 0.5});
    canvas.fillRect({0, y + h, bounds().width(), 0.5});
}

} // namespace kit::ui
