#pragma once
// The daily sign-in page, opened with the sign-in task by the credit task screen, the Mine page and
// a tapped sign-in reminder: the user's total credits, the sign-in button, the streak, tomorrow's
// award, today's progress and the rules. The sign-in itself goes through the user manager, whose
// "doneSignTask" turns the page to its signed state.

#include "MMViewController.h"
#include "TaskModel.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/Value.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace kit::ui {
class Button;
class Label;
class ScrollView;
} // namespace kit::ui

class SignViewController : public MMViewController {
public:
    static constexpr const char* PageID = "D01";

    void setTaskModel(std::shared_ptr<TaskModel> task) { m_task = std::move(task); }
    const std::shared_ptr<TaskModel>& taskModel() const { return m_task; }
    const kit::Value& scoreArray() const { return m_scoreArray; }
    bool isSign() const { return m_isSign; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The button's tap.
    void signAction();
    // "doneSignTask": `reply` is the sign-in reply's envelope.
    void doneSignTask(const kit::Value& reply);

    // "明日奖励" follows today's award: 5 today gives 10, anything else 20.
    static int64_t tomorrowAward(int64_t todayAward) { return todayAward == 5 ? 10 : 20; }

private:
    void readScores();
    double buildHead(double width);
    void buildTaskBlock(double width, double top);
    void showSignButton();
    void showStreak();

    std::shared_ptr<TaskModel> m_task;
    kit::Value m_scoreArray = kit::Value::array();
    std::shared_ptr<kit::ui::ScrollView> m_contentView;
    std::shared_ptr<kit::ui::Label> m_totalScore;
    std::shared_ptr<kit::ui::Button> m_signButton;
    std::shared_ptr<kit::ui::Label> m_conLabel;
    std::shared_ptr<kit::ui::Label> m_creLabel;
    std::shared_ptr<kit::ui::Label> m_doneLabel;
    kit::ObserverToken m_doneObserver;
    bool m_isSign = false;
    int64_t m_allScore = 0;
    int64_t m_todayGet = 0;
    int64_t m_todayCanGet = 0;
    int64_t m_continueNum = 0;
};
