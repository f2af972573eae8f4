// The credit task screen on screen: its header, its table of task sections, its request and the
// pages its rows open. The reading of the task list and the archive are in CreditTaskViewController.cpp.
#include "CreditTaskViewController.h"

#include "AppConfig.h"
#include "AppDelegate.h"
#include "BundlePicture.h"
#include "CreditColors.h"
#include "CreditHeaderView.h"
#include "CreditTaskSections.h"
#include "ExchRecodViewController.h"
#include "LoginViewController.h"
#include "MMHTTPRequest.h"
#include "MMReplyEnvelope.h"
#include "SignViewController.h"
#include "Utils.h"
#include "net/state/MMUserInfoManager.h"
#include "net/state/StatUtils.h"

#include "kit/base/AppContext.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"

#include <nlohmann/json.hpp>

// The order matters here. The login state is read before initHeaderView, which picks the header's
// content by it, and the header is built before buildTable, which hangs it on the table. The day
// background is set before initHeaderView as well, because night mode replaces it there.
void CreditTaskViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    buildNavigationButtons();
    setTitle("积分任务");
    view()->setBackgroundColor(credit_colors::dayPageGrey());
    m_isLogin = MMUserInfoManager::sharedPaser()->userIsLogin();
    initHeaderView();
    buildTable();
    // The archived groups fill the table at once, so there are rows to see while getUserTaskList
    // is still waiting or when it fails. Without a readable archive m_dataArray stays empty and
    // the table has no sections until a reply arrives.
    if (auto cached = getTaskData()) {
        m_dataArray = std::move(*cached);
    }
    m_tableView->reloadData();
    getUserTaskList();
    observe();
    statPV();
}

// The login state can change while another page covers this one, so it is read again on each
// appearance. m_rightBtn is used without a null check: buildNavigationButtons has to have run in
// viewDidLoad.
void CreditTaskViewController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
    }
    m_isLogin = MMUserInfoManager::sharedPaser()->userIsLogin();
    m_rightBtn->setHidden(!m_isLogin);
}

void CreditTaskViewController::buildNavigationButtons() {
    auto button = kit::ui::Button::make(kit::ui::ButtonType::Custom, {0, 0, 30, 30});
    button->setImage(bundlePicture("exc_btn.png"));
    // The screen owns the button and the button owns this closure, so a strong pointer here would
    // form a cycle and keep the screen alive. The same holds for the header's tap closure.
    auto weak = weakSelf<CreditTaskViewController>();
    button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
        if (auto screen = weak.lock()) {
            screen->navRightButtonAction();
        }
    });
    m_rightBtn = button;
    navigationItem().setRightBarButtonItem(kit::ui::BarButtonItem::withCustomView(button));
}

void CreditTaskViewController::buildTable() {
    m_tableView = std::make_shared<kit::ui::TableView>(view()->bounds());
    m_tableView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    m_tableView->setBackgroundColor(kit::ui::Color::clear());
    m_tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    m_tableView->setTableHeaderView(m_headerView);
    // An empty footer view takes the place of any default one, so nothing is drawn below the last
    // section.
    m_tableView->setTableFooterView(std::make_shared<kit::ui::View>());
    m_tableView->setDataSource(weakSelf<CreditTaskViewController>());
    m_tableView->setDelegate(weakSelf<CreditTaskViewController>());
    view()->addSubview(m_tableView);
}

// Each notification name is bound to a method without arguments, and the tokens are kept in
// m_observers for the life of the screen. The closures hold the screen weakly: the notification
// center can outlive it, and a notification that comes after its end finds no screen and does
// nothing.
void CreditTaskViewController::observe() {
    auto& center = kit::AppContext::current().notifications();
    auto weak = weakSelf<CreditTaskViewController>();
    auto on = [&](const char* name, void (CreditTaskViewController::*handler)()) {
        m_observers.push_back(center.addObserver(name, [weak, handler](const kit::Notification&) {
            if (auto screen = weak.lock()) {
                ((*screen).*handler)();
            }
        }));
    };
    on("GetUserTaskList", &CreditTaskViewController::getUserTaskList);
    on("GetData", &CreditTaskViewController::getUserTaskList);
    on("MyCreditViewStatPV", &CreditTaskViewController::statPV);
    on("doneSignTask", &CreditTaskViewController::doneSignTask);
}

// The header takes its figures when it is made, so new figures need a new header. This method only
// replaces m_headerView; once the table exists, the caller must also hand it over with
// setTableHeaderView, as handleTaskList does.
void CreditTaskViewController::initHeaderView() {
    if (m_isLogin) {
        if (auto figures = storedScoreFigures()) {
            // The tie follows the order that storeScoreSummary writes: total, still to get, got
            // today. A stored [120, 5, 0, 3] gives m_allScore 120, m_todayCanGet 5 and m_todayGet
            // 0. Logged out or without a summary, the members keep their values, which start at 0.
            std::tie(m_allScore, m_todayCanGet, m_todayGet) = *figures;
        }
    }
    auto header = CreditHeaderView::make(view()->bounds().size.width, m_isLogin, m_allScore, m_todayGet);
    if (Utils::getNightModeStatus()) {
        header->setBackgroundColor(credit_colors::nightPanel());
        header->titleLabel()->setTextColor(credit_colors::nightText());
        header->icon()->setAlpha(0.7);
        header->creditLabel()->setAlpha(0.7);
        header->bottomLine()->setBackgroundColor(credit_colors::nightLine());
        view()->setBackgroundColor(credit_colors::nightPage());
    }
    auto weak = weakSelf<CreditTaskViewController>();
    header->addTapArea(header->bounds().width(), [weak] {
        if (auto screen = weak.lock()) {
            screen->lookUpCreditRecord();
        }
    });
    m_headerView = header;
}

// Runs on load and again for the "GetUserTaskList" and "GetData" notifications. The reply ends in
// handleTaskList, unless the screen is gone by then.
void CreditTaskViewController::getUserTaskList() {
    auto request = MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + TaskListPath, std::nullopt, {});
    auto weak = weakSelf<CreditTaskViewController>();
    m_request.start(request, [weak](const MMReplyEnvelope& reply) {
        if (auto screen = weak.lock()) {
            screen->handleTaskList(reply);
        }
    });
}

void CreditTaskViewController::handleTaskList(const MMReplyEnvelope& reply) {
    // Only a failed connection or a bad HTTP status shows the network tip. A reply that arrived
    // but reports no success, or whose data is no object, is dropped silently. In all these cases
    // the rows and the header stay as they are.
    if (reply.outcome == MMReplyOutcome::TransportFailure || reply.outcome == MMReplyOutcome::HttpStatus) {
        Utils::shareUtils()->showTipBarViewWithTip(NetworkTip, TipOriginY);
        return;
    }
    if (!reply.succeeded() || !reply.data().is_object()) {
        return;
    }
    // This has to come before initHeaderView: it stores the new summary, which initHeaderView
    // reads back for a logged-in user.
    getTaskModelFromDic(reply.data());
    // A login through the popup leaves this screen in place, so the state read when it last
    // appeared may be stale; a list the server answered belongs to whoever is logged in now.
    m_isLogin = MMUserInfoManager::sharedPaser()->userIsLogin();
    initHeaderView();
    m_tableView->setTableHeaderView(m_headerView);
    m_tableView->reloadData();
}

// Asks the login manager directly and not m_isLogin, which may date from the last appearance.
// Without a navigation controller the tap has no effect.
void CreditTaskViewController::lookUpCreditRecord() {
    if (MMUserInfoManager::sharedPaser()->userIsLogin()) {
        return;
    }
    auto login = std::make_shared<LoginViewController>();
    login->setCpl(3);
    login->setType(0);
    if (auto nav = AppDelegate::current()->nav()) {
        nav->pushViewController(login, true);
    }
}

void CreditTaskViewController::statPV() {
    StatUtils::defStatUtils()->cachePVStatWithPVID(PageID);
}

// The manager's answer is inverted: true from showLoginAlertWithCreDict counts as logged out.
// m_isLogin is updated on the way, so rows drawn afterwards follow the new state. didSelectRow
// passes this method on as the login check of a tap.
bool CreditTaskViewController::userLoginAlert() {
    m_isLogin = !MMUserInfoManager::sharedPaser()->showLoginAlertWithCreDict(true, "");
    return m_isLogin;
}

// m_taskModel is the same object that m_dataArray holds, so the mark shows in the list's own
// record too. It is null until cellForRow has met a sign-in task, and then there is nothing to
// mark. The table is not reloaded here.
void CreditTaskViewController::doneSignTask() {
    if (m_taskModel) {
        m_taskModel->userNum = 1;
    }
}

// No login check is made here; viewWillAppear hides the button from a logged-out user.
void CreditTaskViewController::navRightButtonAction() {
    if (auto nav = AppDelegate::current()->nav()) {
        nav->pushViewController(std::make_shared<ExchRecodViewController>(), true);
    }
}

int CreditTaskViewController::numberOfSections(kit::ui::TableView&) {
    return static_cast<int>(m_dataArray.size());
}

int CreditTaskViewController::numberOfRows(kit::ui::TableView&, int section) {
    return credit_task_sections::rowCount(m_dataArray, section);
}

std::shared_ptr<kit::ui::TableViewCell> CreditTaskViewController::cellForRow(kit::ui::TableView& tableView,
                                                                             const kit::ui::IndexPath& indexPath) {
    auto task = credit_task_sections::taskAt(m_dataArray, indexPath);
    // Drawing the sign-in row is also what sets m_taskModel, on which doneSignTask and pageOfTask
    // rely. Title rows and rows outside the groups give a null task and leave it alone.
    if (task && task->taskID == TaskModel::SignInTask) {
        m_taskModel = task;
    }
    return credit_task_sections::cellForRow(tableView, m_dataArray, indexPath, m_isLogin);
}

double CreditTaskViewController::heightForRow(kit::ui::TableView&, const kit::ui::IndexPath& indexPath) {
    return credit_task_sections::rowHeight(indexPath);
}

// The closure may hold a bare `this` because tappedTask calls it before returning and does not
// keep it. A null task means a title row, a failed login check or a row without a task, and opens
// nothing.
void CreditTaskViewController::didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) {
    auto task =
        credit_task_sections::tappedTask(tableView, m_dataArray, indexPath, [this] { return userLoginAlert(); });
    auto nav = AppDelegate::current()->nav();
    if (task && nav) {
        nav->pushViewController(pageOfTask(task), true);
    }
}

std::shared_ptr<kit::ui::ViewController>
CreditTaskViewController::pageOfTask(const std::shared_ptr<TaskModel>& task) const {
    if (task->taskID != TaskModel::SignInTask) {
        return credit_task_sections::pageOfOtherTask(task);
    }
    auto page = std::make_shared<SignViewController>();
    // The remembered record is preferred, so that the sign-in page gets the very object that
    // doneSignTask marks. The tapped task stands in while none is remembered.
    page->setTaskModel(m_taskModel ? m_taskModel : task);
    return page;
}

// A drag of the list puts away the tip that a failed request may have shown.
void CreditTaskViewController::scrollViewWillBeginDragging(kit::ui::ScrollView&) {
    Utils::shareUtils()->hideTipeAnimated(true);
}
