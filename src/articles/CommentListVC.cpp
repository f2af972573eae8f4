/*
 * Shows a table that fills the screen and feeds it a fixed number of rows of one fixed height. The
 * screen is both data source and delegate of its table, which viewDidLoad creates through the
 * tableView() getter. Rows do not depend on their index path, so a recycled cell can be handed
 * back untouched.
 */
#include "CommentListVC.h"

#include "CommentListCell.h"
#include "UIImageView_SeperateLine.h"

#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

using kit::ui::Color;

void CommentListVC::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle("评论列表");
    view()->setBackgroundColor(Color::fromRGB(249, 249, 249));
    view()->addSubview(tableView());
}

void CommentListVC::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
    }
}

const std::shared_ptr<kit::ui::TableView>& CommentListVC::tableView() {
    if (!m_tableView) {
        m_tableView = std::make_shared<kit::ui::TableView>(view()->bounds());
        m_tableView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
        // The screen owns the table, so the table gets weak references back; strong ones would
        // keep both alive.
        m_tableView->setDelegate(weakSelf<CommentListVC>());
        m_tableView->setDataSource(weakSelf<CommentListVC>());
        m_tableView->setBackgroundColor(Color::clear());
        m_tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    }
    return m_tableView;
}

int CommentListVC::numberOfRows(kit::ui::TableView&, int) {
    return RowCount;
}

std::shared_ptr<kit::ui::TableViewCell> CommentListVC::cellForRow(kit::ui::TableView& tableView,
                                                                  const kit::ui::IndexPath&) {
    // The separator is added only to a new cell. Adding it here too would stack another line at
    // each reuse.
    if (auto reused = tableView.dequeueReusableCell(ReuseIdentifier)) {
        return reused;
    }
    auto cell = std::make_shared<CommentListCell>(kit::ui::TableViewCellStyle::Default, ReuseIdentifier);
    cell->setBackgroundColor(Color::clear());
    cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
    // Leaves 15 points on both sides: a 320-point screen gives a 290-point line, drawn at y = 119
    // in the 120-point row.
    double width = kit::ui::Screen::current().applicationFrame().width() - 30;
    cell->contentView()->addSubview(
        UIImageView_SeperateLine::briefSeperateLineWithFrame({15, RowHeight - 1, width, 0.5}));
    return cell;
}

double CommentListVC::heightForRow(kit::ui::TableView&, const kit::ui::IndexPath&) {
    return RowHeight;
}
