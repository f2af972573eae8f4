#pragma once
// A spinning-wheel chooser: columns (components) of rows with the chosen row in the middle band.
// A finger dragging a column turns it by whole rows; a tap above or below the band turns it by
// one. The delegate gives widths, row heights, titles or row views, and hears did-select.

#include "kit/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponents(PickerView& picker) = 0;
    virtual int numberOfRows(PickerView& picker, int component) = 0;
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    // Negative: an even share of the width.
    virtual double widthForComponent(PickerView& /*picker*/, int /*component*/) { return -1; }
    virtual double rowHeightForComponent(PickerView& /*picker*/, int /*component*/) { return -1; }
    virtual std::string titleForRow(PickerView& /*picker*/, int /*row*/, int /*component*/) { return {}; }
    // A custom row view (`reusing` is a view this picker showed before, or null).
    virtual std::shared_ptr<View> viewForRow(PickerView& /*picker*/, int /*row*/, int /*component*/,
                                             std::shared_ptr<View> /*reusing*/) {
        return nullptr;
    }
    virtual void didSelectRow(PickerView& /*picker*/, int /*row*/, int /*component*/) {}
};

class PickerView : public View {
public:
    static constexpr double DefaultRowHeight = 32;
    explicit PickerView(const Rect& frame = {});

    void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource);
    void setDelegate(std::weak_ptr<PickerViewDelegate> delegate);
    std::shared_ptr<PickerViewDelegate> delegate() const { return m_delegate.lock(); }

    int numberOfComponents() const { return int(m_selected.size()); }
    int numberOfRows(int component) const;
    int selectedRow(int component) const;
    // In code: no did-select.
    void selectRow(int row, int component, bool animated);
    void reloadAllComponents();
    void reloadComponent(int component);
    Rect rectForComponent(int component) const;
    double rowHeight(int component) const;
    // The view showing a row (null when off the wheel).
    std::shared_ptr<View> viewForRow(int row, int component) const;
    bool showsSelectionIndicator() const { return m_showsSelectionIndicator; }
    void setShowsSelectionIndicator(bool on) { m_showsSelectionIndicator = on; }

    void layoutSubviews() override;
    void touchesBegan(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;
    void draw(Canvas& canvas, const Rect& rect) override;

private:
    struct RowView {
        int component;
        int row;
        std::shared_ptr<View> view;
    };
    void reload();
    void showRows();

    std::weak_ptr<PickerViewDataSource> m_dataSource;
    std::weak_ptr<PickerViewDelegate> m_delegate;
    std::vector<int> m_rows;
    std::vector<int> m_selected;
    std::vector<RowView> m_rowViews;
    Point m_touchStart;
    bool m_tracking = false;
    bool m_loaded = false;
    bool m_showsSelectionIndicator = true;
};

} // namespace kit::ui
