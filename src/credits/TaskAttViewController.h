#pragma once
// A summary page of the daily sign-in task for a given record: the award, what today brought,
// tomorrow's award, today's progress and the rules of the automatic sign-in. Built once from the
// record; nothing changes it afterwards.

#include "TaskPageViewController.h"

#include <memory>

namespace kit::ui {
class Label;
class ScrollView;
} // namespace kit::ui

class TaskAttViewController : public TaskPageViewController {
public:
    static constexpr const char* Rules = "每天打开露米购物助手，且已经登录，就能自动签到！签到第一天+"
                                         "5积分，连续签到2天+10积分，连续签到3天或以上时能+20积分。"
                                         "所以大家千万别断签哦";

    void setTaskModel(std::shared_ptr<TaskModel> task) { m_task = std::move(task); }
    const std::shared_ptr<TaskModel>& taskModel() const { return m_task; }

    void viewDidLoad() override;

    // Today's result line; absent while the task is not done today.
    const std::shared_ptr<kit::ui::Label>& conLabel() const { return m_conLabel; }

private:
    double buildHead(double width);

    std::shared_ptr<TaskModel> m_task;
    std::shared_ptr<kit::ui::ScrollView> m_contentView;
    std::shared_ptr<kit::ui::Label> m_conLabel;
};
