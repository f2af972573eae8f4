#pragma once
// The statistics panel of the seller's activity detail: the header, a table that sets the seller's
// own figures (the activity's statistics list, "我的" first) beside the champion's, and a link row
// to the page that explains the figures (its text and address from the stored configuration).

#include "kit/ui/TableView.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class Label;
}

class StatisticsView : public kit::ui::View, public kit::ui::TableViewDataSource, public kit::ui::TableViewDelegate {
public:
    static constexpr int RowCount = 8;
    static constexpr double RowHeight = 40;

    explicit StatisticsView(const kit::ui::Rect& frame);

    // Once, right after the panel is made: the values, then the panel is built.
    void setDataSource(std::vector<std::string> values);
    const std::vector<std::string>& dataSource() const { return m_dataSource; }
    // The explanation page.
    void checkAction();

    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }

    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;

private:
    void createUI();
    void getTableView(double top);
    void createBottomView();

    std::vector<std::string> m_titles;
    std::vector<std::string> m_dataSource;
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<kit::ui::View> m_bottomView;
    std::shared_ptr<kit::ui::Label> m_linkLabel;
};
