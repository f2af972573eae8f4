#pragma once
// The page of the invitation-code task (task 6): the award, today's progress, what both friends
// get, and while the task is open a field for a friend's code with its submit button. A code the
// server takes replaces field and button by the success text and makes the task lists reload.

#include "MMRequestSlot.h"
#include "TaskPageViewController.h"

#include <memory>

namespace kit::ui {
class Button;
class Label;
class ScrollView;
class TextField;
} // namespace kit::ui

class TaskInputCodeViewController : public TaskPageViewController {
public:
    static constexpr const char* UseCodePath = "ScoreTask/useRequestCode";

    void setTask(std::shared_ptr<TaskModel> task) { m_task = std::move(task); }
    const std::shared_ptr<TaskModel>& task() const { return m_task; }

    void viewDidLoad() override;

    // The submit button: sends the trimmed code once; the button waits for the reply.
    void taskAction();

    const std::shared_ptr<kit::ui::TextField>& textField() const { return m_textField; }
    const std::shared_ptr<kit::ui::Button>& submitButton() const { return m_submitBtn; }

private:
    void buildHead();
    void buildDone(double top);
    void buildCodeForm(double top);
    void showCredits();
    void requestUseCode(const std::string& code);
    void handleUseCode(const MMReplyEnvelope& reply);

    std::shared_ptr<TaskModel> m_task;
    std::shared_ptr<kit::ui::ScrollView> m_contentView;
    std::shared_ptr<kit::ui::Label> m_conLabel;
    std::shared_ptr<kit::ui::Label> m_doneLabel;
    std::shared_ptr<kit::ui::TextField> m_textField;
    std::shared_ptr<kit::ui::Label> m_attLabel;
    std::shared_ptr<kit::ui::Button> m_submitBtn;
    MMRequestSlot m_useCodeRequest;
};
