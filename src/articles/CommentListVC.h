#pragma once
// The "评论列表" screen: a plain list of comment rows. It fetches nothing yet; it shows twenty rows
// of the comment cell's sample comment.

#include "MMViewController.h"

#include "kit/ui/TableView.h"

#include <memory>

class CommentListVC : public MMViewController, public kit::ui::TableViewDataSource, public kit::ui::TableViewDelegate {
public:
    static constexpr int RowCount = 20;
    static constexpr double RowHeight = 120;
    static constexpr const char* ReuseIdentifier = "commentListCell";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Made on first use.
    const std::shared_ptr<kit::ui::TableView>& tableView();

    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;

private:
    std::shared_ptr<kit::ui::TableView> m_tableView;
};
