/*
 * Maps a grouped task list onto table rows: row 0 of a section is its title and row n is task n -
 * 1. The row count, heights, task lookup and cells all rest on this mapping, so they have to
 * change together. A tap passes through tappedTask, which checks the login before it hands out the
 * task, and pageOfOtherTask then builds a page for it. No state is kept here: groups and login
 * state come in with each call.
 */
#include "CreditTaskSections.h"

#include "CreTaskInviteViewController.h"
#include "CreTaskViewController.h"
#include "MyCreSectionCell.h"
#include "MyCreditCell.h"
#include "TaskInputCodeViewController.h"
#include "Utils.h"

namespace credit_task_sections {

namespace {

constexpr double SectionRowHeight = 55;
constexpr double TaskRowHeight = 45;

const char* titleOfSection(int section) {
    return section == 0 ? "今日积分任务" : section == 1 ? "特殊积分奖励" : "";
}

} // namespace

// The extra row is the title: 3 tasks give 4 rows, and an empty group still gives 1. A section
// outside the groups has 0.
int rowCount(const Groups& groups, int section) {
    return section >= 0 && static_cast<size_t>(section) < groups.size()
               ? static_cast<int>(groups[static_cast<size_t>(section)].size()) + 1
               : 0;
}

double rowHeight(const kit::ui::IndexPath& indexPath) {
    return indexPath.row == 0 ? SectionRowHeight : TaskRowHeight;
}

std::shared_ptr<TaskModel> taskAt(const Groups& groups, const kit::ui::IndexPath& indexPath) {
    // Testing the row first keeps row - 1 from going negative and wrapping to a huge size_t. Row 3
    // reads index 2, which is null when the group holds only two tasks.
    if (indexPath.row < 1 || indexPath.section < 0 || static_cast<size_t>(indexPath.section) >= groups.size()) {
        return nullptr;
    }
    const TaskModel::Group& group = groups[static_cast<size_t>(indexPath.section)];
    size_t index = static_cast<size_t>(indexPath.row - 1);
    return index < group.size() ? group[index] : nullptr;
}

std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView, const Groups& groups,
                                                   const kit::ui::IndexPath& indexPath, bool isLogin) {
    if (indexPath.row == 0) {
        // The cast gives null both for an empty reuse queue and for a cell of another class;
        // either way a new cell is made.
        auto cell = std::dynamic_pointer_cast<MyCreSectionCell>(
            tableView.dequeueReusableCell(MyCreSectionCell::ReuseIdentifier));
        if (!cell) {
            cell = std::make_shared<MyCreSectionCell>();
        }
        cell->setTitle(titleOfSection(indexPath.section));
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<MyCreditCell>(tableView.dequeueReusableCell(MyCreditCell::ReuseIdentifier));
    if (!cell) {
        cell = std::make_shared<MyCreditCell>();
    }
    cell->setAccessoryType(kit::ui::TableViewCellAccessory::DisclosureIndicator);
    if (auto task = taskAt(groups, indexPath)) {
        cell->setMyModel(task, isLogin ? task->userNum : 0);
    }
    return cell;
}

std::shared_ptr<TaskModel> tappedTask(kit::ui::TableView& tableView, const Groups& groups,
                                      const kit::ui::IndexPath& indexPath, const std::function<bool()>& loginCheck) {
    Utils::shareUtils()->hideTipeAnimated(true);
    if (indexPath.row == 0) {
        return nullptr;
    }
    tableView.deselectRow(indexPath, true);
    // The login check may bring up a popup, so it runs for task rows only, after the title row has
    // been turned away.
    return loginCheck() ? taskAt(groups, indexPath) : nullptr;
}

// CreditTaskViewController::pageOfTask handles the sign-in task itself and sends only the other
// ids here.
std::shared_ptr<kit::ui::ViewController> pageOfOtherTask(const std::shared_ptr<TaskModel>& task) {
    constexpr int64_t InviteTask = 5;
    constexpr int64_t CodeTask = 6;
    if (task->taskID == InviteTask) {
        auto page = std::make_shared<CreTaskInviteViewController>();
        page->setTaskModel(task);
        return page;
    }
    if (task->taskID == CodeTask) {
        auto page = std::make_shared<TaskInputCodeViewController>();
        page->setTask(task);
        return page;
    }
    auto page = std::make_shared<CreTaskViewController>();
    page->setTaskModel(task);
    return page;
}

} // namespace credit_task_sections
