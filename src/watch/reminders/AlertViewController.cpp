/*
 * Reads the stored reminders into m_dataSource, sorts them and shows them as table rows or as the
 * empty view. The rows stay raw stored values; a goods model is built from one when its cell is
 * bound or tapped. While the screen lives, the shared timer drives the countdowns of the visible
 * cells. A cancel in a cell comes back through its delete block to reloadNotices, which replaces
 * the data and then reloads the table.
 */
#include "AlertViewController.h"

#include "AlertTableViewCell.h"

#include "goods/NavUniPush.h"
#include "store/GoodsModel.h"
#include "store/MMDBManager.h"
#include "widgets/MMTimer.h"
#include "widgets/Utils.h"

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationController.h"

#include <algorithm>

using namespace kit::ui;

// Read at construction, so viewDidLoad can already choose between the table and the empty view.
AlertViewController::AlertViewController() : m_dataSource(sortedNotices()) {}

kit::Value AlertViewController::sortedNotices() {
    kit::Value rows = MMDBManager::sharedManager()->getNoticesOfGoods();
    if (!rows.is_array()) {
        return kit::Value::array();
    }
    // Stable, so reminders with the same time keep the store's order: times 300, 100, 300 become
    // 100 and then the two 300s as they came.
    std::stable_sort(rows.begin(), rows.end(), [](const kit::Value& left, const kit::Value& right) {
        return kit::readDouble(left, "fireTime") < kit::readDouble(right, "fireTime");
    });
    return rows;
}

void AlertViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle(Title);
    view()->setBackgroundColor(Color::white());
    // Weak, because the screen's own view holds the recognizer and a strong capture would keep the
    // screen alive in a cycle.
    auto weak = weakSelf<AlertViewController>();
    auto swipe = std::make_shared<SwipeGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto screen = weak.lock()) {
            screen->navLeftButtonAction();
        }
    });
    swipe->setDirection(SwipeDirection::Right);
    view()->addGestureRecognizer(swipe);
    if (m_dataSource.empty()) {
        showHasNotView();
    } else {
        buildTableView();
    }
    // Added last so the night overlay lies above the table.
    if (Utils::getNightModeStatus()) {
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
}

void AlertViewController::buildTableView() {
    m_tableView = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_tableView->setBackgroundColor(Color::clear());
    // No separator lines under the last row.
    m_tableView->setTableFooterView(std::make_shared<View>());
    m_tableView->setDelegate(weakSelf<AlertViewController>());
    m_tableView->setDataSource(weakSelf<AlertViewController>());
    view()->addSubview(m_tableView);
}

void AlertViewController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    if (auto stack = navigationController()) {
        stack->setNavigationBarHidden(false, animated);
    }
}

void AlertViewController::viewDidAppear(bool animated) {
    MMViewController::viewDidAppear(animated);
    auto weak = weakSelf<AlertViewController>();
    // The shared timer can outlive this screen, so its action holds the screen weakly and does
    // nothing once it has gone.
    MMTimer::sharedTimer()->setTargetAction(weak, [weak] {
        if (auto screen = weak.lock()) {
            screen->refreshCountDownAction();
        }
    });
}

// Rows out of sight need no tick, since cellForRow binds them through setGoods, which sets the
// countdown afresh. There is no table when the list opened empty.
void AlertViewController::refreshCountDownAction() {
    if (!m_tableView) {
        return;
    }
    for (const auto& cell : m_tableView->visibleCells()) {
        if (auto row = std::dynamic_pointer_cast<AlertTableViewCell>(cell)) {
            row->setCountDown();
        }
    }
}

void AlertViewController::showHasNotView() {
    showEmpty(true);
}

// The data must be replaced before the table reloads, as the row count, heights and cells all
// index it. The table reloads even when nothing is left, or the last cancelled row would stay on
// screen.
void AlertViewController::reloadNotices() {
    m_dataSource = sortedNotices();
    if (m_dataSource.empty()) {
        showHasNotView();
    }
    if (m_tableView) {
        m_tableView->reloadData();
    }
}

int AlertViewController::numberOfRows(TableView&, int) {
    return int(m_dataSource.size());
}

double AlertViewController::heightForRow(TableView&, const IndexPath& indexPath) {
    return AlertTableViewCell::heightForTitle(kit::readText(m_dataSource[size_t(indexPath.row)], "title"));
}

std::shared_ptr<TableViewCell> AlertViewController::cellForRow(TableView& tableView, const IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<AlertTableViewCell>(tableView.dequeueReusableCell(CellIdentifier));
    if (!cell) {
        cell = AlertTableViewCell::initWithReuseIdentifier(CellIdentifier);
    }
    auto weak = weakSelf<AlertViewController>();
    // Set at each binding, for new and reused cells alike. The weak capture keeps a cell from
    // holding the screen that holds its table.
    cell->setDeleteBlock([weak](const std::shared_ptr<GoodsModel>&) {
        if (auto screen = weak.lock()) {
            screen->reloadNotices();
        }
    });
    cell->setGoods(GoodsModel::initWithDictionary(m_dataSource[size_t(indexPath.row)]));
    return cell;
}

void AlertViewController::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    // A fresh model from the stored row, separate from the one the cell holds, so changes to it
    // reach neither the cell nor m_dataSource.
    auto goods = GoodsModel::initWithDictionary(m_dataSource[size_t(indexPath.row)]);
    NavUniPush::sharedUniPush()->goodsListSelectGoods(goods, sharedSelf<AlertViewController>(), PvID, "");
}
