#pragma once
// The staggered reload of a table ("the wave"): the table blinks out while it reloads, then each
// visible row slides in from the side, overshoots 2 points, swings back and settles, the rows
// starting 0.06 s apart. The category page reloads its tiles this way; any table may.

#include "kit/ui/IndexPath.h"

#include <cstdint>
#include <memory>

namespace kit::ui {
class TableView;
}

class UITableView_Wave {
public:
    static constexpr double ReloadDuration = 0.2;
    static constexpr double RowDelay = 0.06;
    static constexpr double SwingDuration = 0.1;
    static constexpr double Overshoot = 2;

    // `direction` 1 brings the rows in from the right, -1 from the left.
    static void reloadDataAnimateWithWave(const std::shared_ptr<kit::ui::TableView>& table, int64_t direction);
    // Hides every visible row and schedules its slide, row i after (i + 1) × 0.06 s.
    static void visibleRowsBeginAnimation(const std::shared_ptr<kit::ui::TableView>& table, int64_t direction);
    // The slide of one row, when it still shows.
    static void animationStart(const std::shared_ptr<kit::ui::TableView>& table, const kit::ui::IndexPath& indexPath,
                               int64_t direction);
};
