#pragma once
// The invitation-code task page (task 6), opened from its row of the credit task screen. So far it holds the task it was opened with and shows its name as the title.

#include "MMViewController.h"
#include "TaskModel.h"

#include <memory>

class TaskInputCodeViewController : public MMViewController {
public:
    void setTask(std::shared_ptr<TaskModel> task) { m_task = std::move(task); }
    const std::shared_ptr<TaskModel>& task() const { return m_task; }

    void viewDidLoad() override;

private:
    std::shared_ptr<TaskModel> m_task;
};
