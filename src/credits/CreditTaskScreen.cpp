// The credit task screen on screen: its header, its table of task sections, its request and the
// pages its rows open. The reading of the task list and the archive are in CreditTaskViewController.cpp.
#include "CreditTaskViewController.h"

#include "AppConfig.h"
#include "AppDelegate.h"
#include "BundlePicture.h"
#include "CreTaskInviteViewController.h"
#include "CreTaskViewController.h"
#include "CreditColors.h"
#include "ExchRecodViewController.h"
#include "LoginViewController.h"
#include "MMHTTPRequest.h"
#include "MMReplyEnvelope.h"
#include "MyCreSectionCell.h"
#include "MyCreditCell.h"
#include "SignViewController.h"
#include "TaskInputCodeViewController.h"
#include "UIImageView_SeperateLine.h"
#include "UILabel_Utils.h"
#include "Utils.h"
#include "net/state/MMUserInfoManager.h"
#include "net/state/StatUtils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Control.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"

#include <nlohmann/json.hpp>

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

namespace {

constexpr double HeaderHeight = 84;
constexpr double SectionRowHeight = 55;
constexpr double TaskRowHeight = 45;

} // namespace

void CreditTaskViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    buildNavigationButtons();
    setTitle("积分任务");
    view()->setBackgroundColor(credit_colors::dayPageGrey());
    m_isLogin = MMUserInfoManager::sharedPaser()->userIsLogin();
    initHeaderView();
    buildTable();
    if (auto cached = getTaskData()) {
        m_dataArray = std::move(*cached);
    }
    m_tableView->reloadData();
    getUserTaskList();
    observe();
    statPV();
}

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
    m_tableView->setBackgroundColor(Color::clear());
    m_tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    m_tableView->setTableHeaderView(m_headerView);
    m_tableView->setTableFooterView(std::make_shared<kit::ui::View>());
    m_tableView->setDataSource(weakSelf<CreditTaskViewController>());
    m_tableView->setDelegate(weakSelf<CreditTaskViewController>());
    view()->addSubview(m_tableView);
}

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

void CreditTaskViewController::initHeaderView() {
    double width = view()->bounds().size.width;
    bool night = Utils::getNightModeStatus();
    m_headerView = std::make_shared<kit::ui::View>(Rect{0, 0, width, HeaderHeight});
    m_headerView->setBackgroundColor(night ? credit_colors::nightPanel() : Color::white());
    m_headerView->addSubview(UIImageView_SeperateLine::briefSeperateLineWithFrame({0, 0, width, 0.5}));
    auto icon = std::make_shared<kit::ui::ImageView>(Rect{10, 14, 55, 55});
    icon->setImage(bundlePicture("credit_head.png"));
    m_headerView->addSubview(icon);
    m_credditLabel = UILabel_Utils::defLabelWithFrame({75, 15, 150, 25}, Font::boldSystem(16));
    m_credditLabel->setTextColor(credit_colors::brandRed());
    m_titleLaebl = UILabel_Utils::defLabelWithFrame({75, 40, 240, 36}, Font::system(13));
    m_headerView->addSubview(m_credditLabel);
    m_headerView->addSubview(m_titleLaebl);
    if (m_isLogin) {
        kit::Value scores = kit::AppContext::current().settings().arrayForKey(ScoreSetting);
        if (scores.size() >= 3) {
            m_allScore = kit::integerOf(scores[0]).value_or(0);
            m_todayCanGet = kit::integerOf(scores[1]).value_or(0);
            m_todayGet = kit::integerOf(scores[2]).value_or(0);
        }
        m_credditLabel->setText(std::to_string(m_allScore) + "分");
        m_titleLaebl->setText("今日已获得" + std::to_string(m_todayGet) + "积分");
    } else {
        m_credditLabel->setText("未登录");
        m_titleLaebl->setText("登录后才可以做任务，领积分哦");
        if (kit::ui::ImagePtr arrow = bundlePicture("gray_arrpo.png")) {
            auto arrowView = std::make_shared<kit::ui::ImageView>(arrow);
            arrowView->setBackgroundColor(Color::clear());
            arrowView->setCenter({width - arrowView->bounds().size.width / 2 - 15, 43});
            m_headerView->addSubview(arrowView);
        }
    }
    auto bottomLine = UIImageView_SeperateLine::briefSeperateLineWithFrame({0, HeaderHeight - 0.5, width, 0.5});
    m_headerView->addSubview(bottomLine);
    if (night) {
        m_titleLaebl->setTextColor(credit_colors::nightText());
        icon->setAlpha(0.7);
        m_credditLabel->setAlpha(0.7);
        bottomLine->setBackgroundColor(credit_colors::nightLine());
        view()->setBackgroundColor(credit_colors::nightPage());
    }
    auto tapArea = std::make_shared<kit::ui::Control>(m_headerView->bounds());
    auto weak = weakSelf<CreditTaskViewController>();
    tapArea->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
        if (auto screen = weak.lock()) {
            screen->lookUpCreditRecord();
        }
    });
    m_headerView->addSubview(tapArea);
}

void CreditTaskViewController::getUserTaskList() {
    auto request =
        MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + TaskListPath, std::nullopt, {});
    auto weak = weakSelf<CreditTaskViewController>();
    m_request.start(request, [weak](const MMReplyEnvelope& reply) {
        if (auto screen = weak.lock()) {
            screen->handleTaskList(reply);
        }
    });
}

void CreditTaskViewController::handleTaskList(const MMReplyEnvelope& reply) {
    if (reply.outcome == MMReplyOutcome::TransportFailure || reply.outcome == MMReplyOutcome::HttpStatus) {
        Utils::shareUtils()->showTipBarViewWithTip(NetworkTip, TipOriginY);
        return;
    }
    if (!reply.succeeded() || !reply.data().is_object()) {
        return;
    }
    getTaskModelFromDic(reply.data());
    // A login through the popup leaves this screen in place, so the state read when it last
    // appeared may be stale; a list the server answered belongs to whoever is logged in now.
    m_isLogin = MMUserInfoManager::sharedPaser()->userIsLogin();
    initHeaderView();
    m_tableView->setTableHeaderView(m_headerView);
    m_tableView->reloadData();
}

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

bool CreditTaskViewController::userLoginAlert() {
    m_isLogin = !MMUserInfoManager::sharedPaser()->showLoginAlertWithCreDict(true, "");
    return m_isLogin;
}

void CreditTaskViewController::doneSignTask() {
    if (m_taskModel) {
        m_taskModel->userNum = 1;
    }
}

void CreditTaskViewController::navRightButtonAction() {
    if (auto nav = AppDelegate::current()->nav()) {
        nav->pushViewController(std::make_shared<ExchRecodViewController>(), true);
    }
}

int CreditTaskViewController::numberOfSections(kit::ui::TableView&) {
    return static_cast<int>(m_dataArray.size());
}

int CreditTaskViewController::numberOfRows(kit::ui::TableView&, int section) {
    return section >= 0 && section < numberOfSections(*m_tableView)
               ? static_cast<int>(m_dataArray[static_cast<size_t>(section)].size()) + 1
               : 0;
}

std::shared_ptr<kit::ui::TableViewCell> CreditTaskViewController::cellForRow(kit::ui::TableView& tableView,
                                                                             const kit::ui::IndexPath& indexPath) {
    if (indexPath.row == 0) {
        auto cell = std::dynamic_pointer_cast<MyCreSectionCell>(tableView.dequeueReusableCell(MyCreSectionCell::ReuseIdentifier));
        if (!cell) {
            cell = std::make_shared<MyCreSectionCell>();
        }
        cell->setTitle(indexPath.section == 0 ? "今日积分任务" : indexPath.section == 1 ? "特殊积分奖励" : "");
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<MyCreditCell>(tableView.dequeueReusableCell(MyCreditCell::ReuseIdentifier));
    if (!cell) {
        cell = std::make_shared<MyCreditCell>();
    }
    cell->setAccessoryType(kit::ui::TableViewCellAccessory::DisclosureIndicator);
    const TaskGroup& group = m_dataArray[static_cast<size_t>(indexPath.section)];
    size_t index = static_cast<size_t>(indexPath.row - 1);
    if (index < group.size()) {
        const std::shared_ptr<TaskModel>& task = group[index];
        // A logged-out user sees no progress; the record itself keeps what the server said.
        cell->setMyModel(task, m_isLogin ? task->userNum : 0);
        if (task->taskID == TaskModel::SignInTask) {
            m_taskModel = task;
        }
    }
    return cell;
}

double CreditTaskViewController::heightForRow(kit::ui::TableView&, const kit::ui::IndexPath& indexPath) {
    return indexPath.row == 0 ? SectionRowHeight : TaskRowHeight;
}

void CreditTaskViewController::didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) {
    Utils::shareUtils()->hideTipeAnimated(true);
    if (indexPath.row == 0) {
        return;
    }
    tableView.deselectRow(indexPath, true);
    if (!userLoginAlert()) {
        return;
    }
    const TaskGroup& group = m_dataArray[static_cast<size_t>(indexPath.section)];
    size_t index = static_cast<size_t>(indexPath.row - 1);
    if (index >= group.size()) {
        return;
    }
    if (auto nav = AppDelegate::current()->nav()) {
        nav->pushViewController(pageOfTask(group[index]), true);
    }
}

std::shared_ptr<kit::ui::ViewController> CreditTaskViewController::pageOfTask(
    const std::shared_ptr<TaskModel>& task) const {
    constexpr int64_t InviteTask = 5;
    constexpr int64_t CodeTask = 6;
    if (task->taskID == TaskModel::SignInTask) {
        auto page = std::make_shared<SignViewController>();
        page->setTaskModel(m_taskModel ? m_taskModel : task);
        return page;
    }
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

void CreditTaskViewController::scrollViewWillBeginDragging(kit::ui::ScrollView&) {
    Utils::shareUtils()->hideTipeAnimated(true);
}
