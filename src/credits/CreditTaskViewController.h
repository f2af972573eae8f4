#pragma once
// The "积分任务" screen: the user's credits in the header, the credit tasks in titled sections (a
// tapped task opens its page by task id) and the exchange records on the right bar button. Its
// reading of the task list is also run by the Mine page on an instance it never shows, to find the
// daily sign-in task; every reading rewrites the task-list archive ("TaskCacheData" in Documents)
// and the credit summary "UserScore".

#include "MMViewController.h"
#include "TaskModel.h"

#include "MMRequestSlot.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/Value.h"
#include "kit/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

struct MMReplyEnvelope;

class CreditTaskViewController : public MMViewController,
                                 public kit::ui::TableViewDataSource,
                                 public kit::ui::TableViewDelegate {
public:
    static constexpr const char* PageID = "D00";
    static constexpr const char* TaskListPath = "ScoreTask/getTaskList";
    static constexpr const char* NetworkTip = "哎呀，网络不给力，稍后试试吧";

    using TaskGroup = TaskModel::Group;
    static constexpr const char* CacheFile = "TaskCacheData";
    static constexpr const char* ScoreSetting = "UserScore";

    // Reads the "data" of a task-list reply: only sign-in tasks are kept, grouped by level from 1
    // up (level 2 entries count for nothing); the groups are archived, and when the first group
    // holds a sign-in task the summary [total, can still get today, got today, streak] is stored.
    // Answers the first group, or nothing when there is none.
    std::optional<TaskGroup> getTaskModelFromDic(const kit::Value& data);
    static void keyedArchiverTaskArray(const std::vector<TaskGroup>& groups);
    // The archived groups; nothing when the file is missing or unreadable.
    static std::optional<std::vector<TaskGroup>> getTaskData();
    // The archive belongs to the user who fetched it: a logout removes it.
    static void removeTaskData();
    // The stored summary's total, credits still to get today and credits got today, when it holds
    // at least these three.
    static std::optional<std::tuple<int64_t, int64_t, int64_t>> storedScoreFigures();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Builds a new header from the login state and the stored summary.
    void initHeaderView();
    void getUserTaskList();
    // A tap on the header: the login page for a logged-out user.
    void lookUpCreditRecord();
    void statPV();
    // The login popup unless somebody is logged in; the login state afterwards.
    bool userLoginAlert();
    void doneSignTask();
    void navRightButtonAction();

    int numberOfSections(kit::ui::TableView& tableView) override;
    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(kit::ui::ScrollView& scrollView) override;

    const std::vector<TaskGroup>& dataArray() const { return m_dataArray; }
    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<TaskModel>& taskModel() const { return m_taskModel; }
    int64_t allScore() const { return m_allScore; }
    int64_t todayGet() const { return m_todayGet; }
    int64_t todayCanGet() const { return m_todayCanGet; }

private:
    void buildNavigationButtons();
    void buildTable();
    void observe();
    void handleTaskList(const MMReplyEnvelope& reply);
    // The page that a task's row opens.
    std::shared_ptr<kit::ui::ViewController> pageOfTask(const std::shared_ptr<TaskModel>& task) const;
    void storeScoreSummary(const TaskModel& signIn);

    std::vector<TaskGroup> m_dataArray;
    int64_t m_allScore = 0;
    int64_t m_todayGet = 0;
    int64_t m_todayCanGet = 0;
    bool m_isLogin = false;
    std::shared_ptr<TaskModel> m_taskModel;
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<kit::ui::View> m_headerView;
    std::shared_ptr<kit::ui::View> m_rightBtn;
    MMRequestSlot m_request;
    std::vector<kit::ObserverToken> m_observers;
};
