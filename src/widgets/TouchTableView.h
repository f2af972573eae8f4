#pragma once
// A table that passes on the touches it receives: the search screens close the keyboard and the
// gift mall hides the tip bar when the user touches the list.

#include "kit/ui/TableView.h"

#include <memory>

class TouchTableView;

// All optional.
class TouchTableViewDelegate {
public:
    virtual ~TouchTableViewDelegate() = default;
    virtual void tableViewTouchesBeganWithEvent(TouchTableView& /*tableView*/, const kit::ui::Touches& /*touches*/) {}
    virtual void tableViewTouchesMovedWithEvent(TouchTableView& /*tableView*/, const kit::ui::Touches& /*touches*/) {}
    virtual void tableViewTouchesEndedWithEvent(TouchTableView& /*tableView*/, const kit::ui::Touches& /*touches*/) {}
    virtual void tableViewTouchesCancelledWithEvent(TouchTableView& /*tableView*/,
                                                    const kit::ui::Touches& /*touches*/) {}
};

class TouchTableView : public kit::ui::TableView {
public:
    using kit::ui::TableView::TableView;

    void setTouchDelegate(std::weak_ptr<TouchTableViewDelegate> delegate) { m_touchDelegate = std::move(delegate); }
    std::shared_ptr<TouchTableViewDelegate> touchDelegate() const { return m_touchDelegate.lock(); }

    // The table handles the touches as usual first.
    void touchesBegan(const kit::ui::Touches& touches) override;
    void touchesMoved(const kit::ui::Touches& touches) override;
    void touchesEnded(const kit::ui::Touches& touches) override;
    void touchesCancelled(const kit::ui::Touches& touches) override;

private:
    std::weak_ptr<TouchTableViewDelegate> m_touchDelegate;
};
