#pragma once
// The daily sign-in page, opened with the sign-in task (by a tapped sign-in reminder, too).

#include "MMViewController.h"
#include "TaskModel.h"

#include <memory>

class SignViewController : public MMViewController {
public:
    void setTaskModel(std::shared_ptr<TaskModel> task) { m_task = std::move(task); }
    const std::shared_ptr<TaskModel>& taskModel() const { return m_task; }

private:
    std::shared_ptr<TaskModel> m_task;
};
