#pragma once
// The rows of a credit task list in sections, for the credit task screen and the older credit
// view: each section opens with its title row ("今日积分任务", "特殊积分奖励", then untitled),
// followed by one row per task; and the pages that tasks other than the sign-in open.

#include "TaskModel.h"

#include "kit/ui/TableView.h"

#include <functional>
#include <memory>
#include <vector>

namespace kit::ui {
class ViewController;
}

namespace credit_task_sections {

using Groups = std::vector<TaskModel::Group>;

int rowCount(const Groups& groups, int section);
double rowHeight(const kit::ui::IndexPath& indexPath);
// The task of a row; nothing for a title row or a row outside the groups.
std::shared_ptr<TaskModel> taskAt(const Groups& groups, const kit::ui::IndexPath& indexPath);
// A logged-out user sees no progress on a task row; the record keeps what the server said.
std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView, const Groups& groups,
                                                   const kit::ui::IndexPath& indexPath, bool isLogin);
// A tap on a row: the tip bar hides; a task row is deselected and, when `loginCheck` passes, its
// task is the answer. A title row answers nothing.
std::shared_ptr<TaskModel> tappedTask(kit::ui::TableView& tableView, const Groups& groups,
                                      const kit::ui::IndexPath& indexPath, const std::function<bool()>& loginCheck);
// The invite-friends page (5), the invitation-code page (6) or the task detail page (any other).
std::shared_ptr<kit::ui::ViewController> pageOfOtherTask(const std::shared_ptr<TaskModel>& task);

} // namespace credit_task_sections
