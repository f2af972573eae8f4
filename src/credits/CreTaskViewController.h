#pragma once
// The page of a credit task that has no page of its own (sharing goods, voting "值" on goods, the
// feedback task ...): its award, today's progress and how the task is done. The task lists open it
// with the tapped task's record.

#include "SuggestDelegate.h"
#include "TaskPageViewController.h"

#include <memory>

namespace kit::ui {
class Label;
class ScrollView;
} // namespace kit::ui

class CreTaskViewController : public TaskPageViewController, public SuggestDelegate {
public:
    static constexpr int64_t ShareTask = 2;
    static constexpr int64_t VoteTask = 3;
    static constexpr int64_t FeedbackTask = 4;
    static constexpr int64_t InviteTask = 5;

    void setTaskModel(std::shared_ptr<TaskModel> task) { m_task = std::move(task); }
    const std::shared_ptr<TaskModel>& taskModel() const { return m_task; }

    void viewDidLoad() override;

    // The page's button: the feedback task opens the feedback page, the invite task the invite page.
    void taskAction();
    // A feedback was sent: one more completion of the feedback task, up to what today allows.
    void suggestSucess() override;

    // The explanation of a task kind; empty for kinds without one.
    static std::string explanationOf(const TaskModel& task);

private:
    void buildHead();
    double buildExplanation(double top);
    double buildTaskExtras(double top);
    void showCredits(const std::string& lead, const std::string& tail);

    std::shared_ptr<TaskModel> m_task;
    std::shared_ptr<kit::ui::ScrollView> m_contentView;
    std::shared_ptr<kit::ui::Label> m_conLabel;
    std::shared_ptr<kit::ui::Label> m_doneLabel;
};
