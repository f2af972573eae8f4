#pragma once
// The older credit page, a page view with its own title bar "积分": the credit header with an
// exchange button into the older gift mall, and the credit task list in sections (the same list
// and archive as the credit task screen) whose rows open the task pages. It keeps its own summary
// in "UserScore" as [total, can still get today, got today], and lowers the total when a gift is
// exchanged in the mall it opened.

#include "IntegralMallDelegate.h"
#include "TaskModel.h"

#include "MMRequestSlot.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <memory>
#include <vector>

class CreditHeaderView;
struct MMReplyEnvelope;
namespace kit::ui {
class Label;
class ViewController;
} // namespace kit::ui

class MyCreditView : public kit::ui::View,
                     public kit::ui::TableViewDataSource,
                     public kit::ui::TableViewDelegate,
                     public IntegralMallDelegate {
public:
    static constexpr double TitleBarHeight = 44;

    // Builds the page, shows the archived tasks and asks for the list.
    static std::shared_ptr<MyCreditView> initWithFrame(const kit::ui::Rect& frame);
    using View::View;

    void initHeaderView();
    void getUserTaskList();
    // A tap on the header: the older gift mall when logged in, else the login page.
    void lookUpCreditRecord();
    void gotoInteMallVC();
    void gotoLogin();
    // The login popup unless somebody is logged in; the login state afterwards.
    bool userLoginAlert();
    void statPV();
    // The help panel on what credits are for.
    std::shared_ptr<kit::ui::View> tableFooterView();

    void refreshUserScore(const std::shared_ptr<GiftModel>& gift) override;

    int numberOfSections(kit::ui::TableView& tableView) override;
    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(kit::ui::ScrollView& scrollView) override;

    const std::vector<TaskModel::Group>& dataArray() const { return m_dataArray; }
    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<CreditHeaderView>& headerView() const { return m_headerView; }
    int64_t allScore() const { return m_allScore; }
    int64_t todayCanGet() const { return m_todayCanGet; }
    int64_t todayGet() const { return m_todayGet; }
    bool isRequesting() const { return m_request.isRunning(); }

private:
    void build();
    void buildTitleBar();
    void buildTable();
    void observe();
    void addExchangeButton();
    void handleTaskList(const MMReplyEnvelope& reply);
    void storeScoreSummary();
    std::shared_ptr<kit::ui::ViewController> pageOfTask(const std::shared_ptr<TaskModel>& task) const;

    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<CreditHeaderView> m_headerView;
    std::vector<TaskModel::Group> m_dataArray;
    MMRequestSlot m_request;
    int64_t m_allScore = 0;
    int64_t m_todayCanGet = 0;
    int64_t m_todayGet = 0;
    bool m_isLogin = false;
    std::vector<kit::ObserverToken> m_observers;
};
