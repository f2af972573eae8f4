#pragma once
// The table of MineViewCell rows that the settings page and the recommend switches show (and the
// Mine page will): plain, still (no scrolling), clear, without separator lines and without the
// empty rows' lines below the last row.

#include "kit/ui/Geometry.h"
#include "kit/ui/TableView.h"

#include <memory>

// An empty clear footer, so no lines are drawn below the last row.
void setExtraCellLineHidden(kit::ui::TableView& tableView);

std::shared_ptr<kit::ui::TableView> makeMenuTable(const kit::ui::Rect& frame,
                                                  std::weak_ptr<kit::ui::TableViewDataSource> dataSource,
                                                  std::weak_ptr<kit::ui::TableViewDelegate> delegate);
