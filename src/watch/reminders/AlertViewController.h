#pragma once
// The reminder list "我的提醒": every goods item with a sale-start reminder, soonest sale first,
// with its countdown; a row's clock button cancels the reminder and a tapped row opens the goods.
// The Mine page opens it, and a tapped sale reminder opens it under the reminder detail of its
// goods. The list is the reminder table as it was at opening, read again after each cancel.

#include "GoodsLinkDelegate.h"
#include "MMViewController.h"

#include "kit/base/Value.h"
#include "kit/ui/TableView.h"

#include <nlohmann/json.hpp>

#include <memory>

class GoodsModel;

class AlertViewController : public MMViewController,
                            public kit::ui::TableViewDataSource,
                            public kit::ui::TableViewDelegate,
                            public GoodsLinkDelegate {
public:
    static constexpr const char* Title = "我的提醒";
    static constexpr const char* CellIdentifier = "identify";
    // The page id under which a tapped row opens its goods.
    static constexpr const char* PvID = "A000";

    AlertViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // The shared timer's tick: the visible rows' countdowns.
    void refreshCountDownAction();
    void showHasNotView();

    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    // The goods page opened from a row closed: the list keeps its rows until the next reload.
    void goodsChanged(const std::shared_ptr<GoodsModel>&) override {}

    const kit::Value& dataSource() const { return m_dataSource; }
    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }

private:
    // The reminder rows, soonest sale first.
    static kit::Value sortedNotices();
    void buildTableView();
    void reloadNotices();

    kit::Value m_dataSource;
    std::shared_ptr<kit::ui::TableView> m_tableView;
};
