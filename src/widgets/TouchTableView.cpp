/*
 * Each touch event goes to the table first, so its own handling carries on, and then to the
 * delegate if one is still alive. The delegate is held weakly and locked for the length of each
 * call, so it cannot go away halfway through one.
 */
#include "TouchTableView.h"

void TouchTableView::touchesBegan(const kit::ui::Touches& touches) {
    TableView::touchesBegan(touches);
    if (auto delegate = m_touchDelegate.lock()) {
        delegate->tableViewTouchesBeganWithEvent(*this, touches);
    }
}

void TouchTableView::touchesMoved(const kit::ui::Touches& touches) {
    TableView::touchesMoved(touches);
    if (auto delegate = m_touchDelegate.lock()) {
        delegate->tableViewTouchesMovedWithEvent(*this, touches);
    }
}

void TouchTableView::touchesEnded(const kit::ui::Touches& touches) {
    TableView::touchesEnded(touches);
    if (auto delegate = m_touchDelegate.lock()) {
        delegate->tableViewTouchesEndedWithEvent(*this, touches);
    }
}

void TouchTableView::touchesCancelled(const kit::ui::Touches& touches) {
    TableView::touchesCancelled(touches);
    if (auto delegate = m_touchDelegate.lock()) {
        delegate->tableViewTouchesCancelledWithEvent(*this, touches);
    }
}
