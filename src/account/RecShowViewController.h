#pragma once
// "推荐中显示内容开关", pushed by the Mine page: three switch rows choosing which blocks the home
// page's recommend list shows (welfare articles, 24-hour best sellers, hot searches). The rows'
// MineViewCell switches store the settings, ask before a first hide and tell the home page.

#include "MMViewController.h"
#include "SetModel.h"

#include "kit/ui/TableView.h"

#include <memory>
#include <vector>

class RecShowViewController : public MMViewController,
                              public kit::ui::TableViewDataSource,
                              public kit::ui::TableViewDelegate {
public:
    static constexpr const char* Title = "推荐中显示内容开关";

    void viewDidLoad() override;
    void loadSetArray();

    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    std::shared_ptr<kit::ui::View> viewForFooter(kit::ui::TableView& tableView, int section) override;
    // Only deselects: the switches act on their own.
    void didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;

    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }

private:
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::vector<std::shared_ptr<SetModel>> m_setArray;
    std::shared_ptr<kit::ui::View> m_footView;
};
