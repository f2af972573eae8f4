/*
 * Reloads a table and slides its visible rows in one after another. reloadDataAnimateWithWave
 * hides and reloads the table, then visibleRowsBeginAnimation hides each row and schedules
 * animationStart for it, which swings the row into place in three chained moves. The callbacks
 * hold weak pointers, so a table or row that goes away midway is skipped.
 */
#include "UITableView_Wave.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/TableView.h"

using namespace kit::ui;

void UITableView_Wave::reloadDataAnimateWithWave(const std::shared_ptr<TableView>& table, int64_t direction) {
    // Setting the offset again stops a scroll under way, so the rows settle where they are.
    table->setContentOffset(table->contentOffset(), false);
    std::weak_ptr<TableView> weak = table;
    View::animate(
        ReloadDuration,
        [weak] {
            if (auto shown = weak.lock()) {
                shown->setHidden(true);
                shown->reloadData();
            }
        },
        [weak, direction](bool) {
            if (auto shown = weak.lock()) {
                shown->setHidden(false);
                visibleRowsBeginAnimation(shown, direction);
            }
        });
}

void UITableView_Wave::visibleRowsBeginAnimation(const std::shared_ptr<TableView>& table, int64_t direction) {
    // Lays out the reloaded rows first, since the visible paths and the cells' places are read
    // next.
    table->layoutIfNeeded();
    std::weak_ptr<TableView> weak = table;
    double delay = 0;
    for (const IndexPath& path : table->indexPathsForVisibleRows()) {
        if (auto cell = table->cellForRow(path)) {
            cell->setHidden(true);
        }
        // Raised before scheduling, so the first row waits one RowDelay and the third waits three.
        delay += RowDelay;
        kit::AppContext::current().loop().schedule(delay, [weak, path, direction] {
            if (auto shown = weak.lock()) {
                animationStart(shown, path, direction);
            }
        });
    }
}

void UITableView_Wave::animationStart(const std::shared_ptr<TableView>& table, const IndexPath& indexPath,
                                      int64_t direction) {
    // Looked up again by path, as the row may have left the screen during its delay.
    std::shared_ptr<TableViewCell> cell = table->cellForRow(indexPath);
    if (!cell) {
        return;
    }
    Point settled = cell->center();
    double side = double(direction);
    // For a 320-wide row resting at x 160, direction 1 starts its centre at 320 and -1 at -320.
    cell->setCenter({side * cell->bounds().width(), settled.y});
    std::weak_ptr<TableViewCell> weak = cell;
    auto moveTo = [weak](double x, double y) {
        return [weak, x, y] {
            if (auto row = weak.lock()) {
                row->setCenter({x, y});
            }
        };
    };
    AnimationOptions easeOut{.curve = AnimationCurve::EaseOut};
    AnimationOptions easeIn{.curve = AnimationCurve::EaseIn};
    // Shown only once it stands at its starting point, so it does not flash in its resting place.
    cell->setHidden(false);
    // The first move runs Overshoot past the resting place, the second swings as far to the other
    // side, and the third settles the row.
    View::animate(SwingDuration, 0, easeOut, moveTo(settled.x - Overshoot * side, settled.y), [=](bool) {
        View::animate(SwingDuration, 0, easeIn, moveTo(settled.x + Overshoot * side, settled.y),
                      [=](bool) { View::animate(SwingDuration, 0, easeIn, moveTo(settled.x, settled.y)); });
    });
}
