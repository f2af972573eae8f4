/*
 * Shows the user's credits above a list of tasks and leads on to the gift mall, the login page or
 * a task's own page. It first fills itself from stored figures and cached tasks, then asks the
 * server and replaces both when a usable reply comes. The figures pass through the settings: they
 * are stored there before the header is rebuilt, since the header reads them back. The login state
 * is taken when the header is built or a login check runs, and the header, rows and taps rely on
 * that value. An exchange in the mall comes back through refreshUserScore.
 */
#include "MyCreditView.h"

#include "AppConfig.h"
#include "AppNavigation.h"
#include "BundlePicture.h"
#include "CreditColors.h"
#include "CreditHeaderView.h"
#include "CreditTaskSections.h"
#include "CreditTaskViewController.h"
#include "GiftModel.h"
#include "IntegralMallViewController.h"
#include "LoginViewController.h"
#include "MMHTTPRequest.h"
#include "MMReplyEnvelope.h"
#include "TaskAttViewController.h"
#include "UIImageView_SeperateLine.h"
#include "UILabel_Utils.h"
#include "Utils.h"
#include "net/state/MMUserInfoManager.h"
#include "net/state/StatUtils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"

#include <nlohmann/json.hpp>

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

namespace {

// The header's controls leave the exchange button this much room on the right.
constexpr double ExchangeButtonRoom = 100;

} // namespace

// Building is kept out of the constructor because build() hands out weakSelf, which needs the view
// to be owned by a shared_ptr already.
std::shared_ptr<MyCreditView> MyCreditView::initWithFrame(const kit::ui::Rect& frame) {
    auto view = std::make_shared<MyCreditView>(frame);
    view->build();
    return view;
}

void MyCreditView::build() {
    setBackgroundColor(credit_colors::dayPageGrey());
    buildTitleBar();
    // The header must exist before buildTable, which installs it as the table's header view.
    initHeaderView();
    buildTable();
    // Cached tasks fill the table at once, before the reply to the request below. With no cache it
    // starts out empty.
    if (auto cached = CreditTaskViewController::getTaskData()) {
        m_dataArray = std::move(*cached);
    }
    m_tableView->reloadData();
    getUserTaskList();
    observe();
    statPV();
}

void MyCreditView::buildTitleBar() {
    auto title = std::make_shared<kit::ui::Label>(Rect{0, 0, bounds().width(), TitleBarHeight});
    title->setBackgroundColor(Color::withPattern(bundlePicture("nav_bg.png")));
    title->setText("积分");
    title->setTextAlignment(kit::ui::TextAlignment::Center);
    title->setTextColor(Color::white());
    title->setFont(Font::system(20));
    addSubview(title);
}

void MyCreditView::buildTable() {
    m_tableView = std::make_shared<kit::ui::TableView>(
        Rect{0, TitleBarHeight, bounds().width(), bounds().height() - TitleBarHeight});
    m_tableView->setDataSource(weakSelf<MyCreditView>());
    m_tableView->setDelegate(weakSelf<MyCreditView>());
    m_tableView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    m_tableView->setBackgroundColor(Color::clear());
    m_tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    m_tableView->setTableHeaderView(m_headerView);
    m_tableView->setTableFooterView(std::make_shared<kit::ui::View>());
    addSubview(m_tableView);
}

void MyCreditView::observe() {
    auto& center = kit::AppContext::current().notifications();
    auto weak = weakSelf<MyCreditView>();
    // This helper borrows the locals by reference, as it runs only inside this method. The inner
    // handler outlives the method and therefore holds its own copies of the weak pointer and the
    // member function pointer.
    auto on = [&](const char* name, void (MyCreditView::*handler)()) {
        m_observers.push_back(center.addObserver(name, [weak, handler](const kit::Notification&) {
            if (auto view = weak.lock()) {
                ((*view).*handler)();
            }
        }));
    };
    // Both names lead to the same new request for the task list.
    on("GetUserTaskList", &MyCreditView::getUserTaskList);
    on("GetData", &MyCreditView::getUserTaskList);
    on("MyCreditViewStatPV", &MyCreditView::statPV);
}

// The summary is read as the credit task screen reads it, so that the four figures that screen
// stores show here too instead of a total of 0.
void MyCreditView::initHeaderView() {
    m_isLogin = MMUserInfoManager::sharedPaser()->userIsLogin();
    if (m_isLogin) {
        // Without stored figures the members keep their present values. With them, the members are
        // overwritten, so newer figures must be stored before this method is called.
        if (auto figures = CreditTaskViewController::storedScoreFigures()) {
            std::tie(m_allScore, m_todayCanGet, m_todayGet) = *figures;
        }
    }
    m_headerView = CreditHeaderView::make(bounds().width(), m_isLogin, m_allScore, m_todayGet);
    if (m_isLogin) {
        addExchangeButton();
    } else {
        m_headerView->creditLabel()->setTextColor(Color::black());
    }
    auto weak = weakSelf<MyCreditView>();
    // On a header 320 wide a logged-in user gets a tap area of 220, which ends short of the
    // exchange button at 240. Logged out there is no button and the whole width takes taps.
    double tapWidth = m_headerView->bounds().width() - (m_isLogin ? ExchangeButtonRoom : 0);
    m_headerView->addTapArea(tapWidth, [weak] {
        if (auto view = weak.lock()) {
            view->lookUpCreditRecord();
        }
    });
}

void MyCreditView::addExchangeButton() {
    double width = m_headerView->bounds().width();
    // On a width of 320 the button spans 240 to 305, leaving 15 on the right. The y of 0 is
    // provisional: the next line centres it vertically in the header.
    auto button = kit::ui::Button::make(kit::ui::ButtonType::Custom, {width - 80, 0, 65, 40});
    button->setCenter({button->center().x, CreditHeaderView::Height / 2});
    button->setBackgroundColor(credit_colors::brandRed());
    button->setCornerRadius(6);
    button->setClipsToBounds(true);
    button->setTitle("兑换");
    button->setTitleColor(Color::white());
    button->titleLabel()->setFont(Font::system(18));
    auto weak = weakSelf<MyCreditView>();
    button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
        if (auto view = weak.lock()) {
            view->gotoInteMallVC();
        }
    });
    m_headerView->addSubview(button);
}

void MyCreditView::getUserTaskList() {
    auto request = MMHTTPRequest::getWithBaseURLString(
        AppConfig::shared()->apiRoot() + CreditTaskViewController::TaskListPath, std::nullopt, {});
    auto weak = weakSelf<MyCreditView>();
    // The reply may come after the view is gone; the weak pointer then fails to lock and the reply
    // is dropped.
    m_request.start(request, [weak](const MMReplyEnvelope& reply) {
        if (auto view = weak.lock()) {
            view->handleTaskList(reply);
        }
    });
}

void MyCreditView::handleTaskList(const MMReplyEnvelope& reply) {
    // Only a failed connection or a bad HTTP status shows the tip. Other unusable replies are
    // dropped silently below, and in both cases the figures and tasks on show remain.
    if (reply.outcome == MMReplyOutcome::TransportFailure || reply.outcome == MMReplyOutcome::HttpStatus) {
        Utils::shareUtils()->showTipBarViewWithTip(CreditTaskViewController::NetworkTip, 64);
        return;
    }
    if (!reply.succeeded() || !reply.data().is_object()) {
        return;
    }
    const kit::Value& data = reply.data();
    m_allScore = TaskModel::scoreIn(data, "total_score", m_allScore);
    m_todayCanGet = TaskModel::scoreIn(data, "nowdaycanget", m_todayCanGet);
    m_todayGet = TaskModel::scoreIn(data, "now_day_score", m_todayGet);
    // Must come before initHeaderView, which reloads the three members from the settings and would
    // otherwise put the old figures back. It also comes before the list check, so figures are
    // stored even when the reply has no task list.
    storeScoreSummary();
    const kit::Value* list = kit::member(data, "task_list");
    if (!list || !list->is_array()) {
        return;
    }
    m_dataArray = TaskModel::groupsOfTaskList(*list);
    // Builds a new header view, so the table has to be given it again on the next line. The login
    // state is read afresh on the way, before the rows are reloaded with it.
    initHeaderView();
    m_tableView->setTableHeaderView(m_headerView);
    m_tableView->reloadData();
    CreditTaskViewController::keyedArchiverTaskArray(m_dataArray);
}

void MyCreditView::storeScoreSummary() {
    auto& settings = kit::AppContext::current().settings();
    settings.setObject(CreditTaskViewController::ScoreSetting,
                       kit::Value::array({m_allScore, m_todayCanGet, m_todayGet}));
    settings.synchronize();
}

void MyCreditView::lookUpCreditRecord() {
    // Relies on the login state found when the header was last built or the last login check ran,
    // not on a fresh query.
    if (m_isLogin) {
        gotoInteMallVC();
    } else {
        gotoLogin();
    }
}

void MyCreditView::gotoInteMallVC() {
    auto mall = std::make_shared<IntegralMallViewController>();
    // The mall reports an exchange back through this link, which ends in refreshUserScore.
    mall->setDelegate(weakSelf<MyCreditView>());
    if (auto nav = appNav()) {
        nav->pushViewController(mall, true);
    }
}

void MyCreditView::gotoLogin() {
    auto login = std::make_shared<LoginViewController>();
    login->setCpl(3);
    login->setType(0);
    if (auto nav = appNav()) {
        nav->pushViewController(login, true);
    }
}

bool MyCreditView::userLoginAlert() {
    // A true answer from the manager counts as not logged in, hence the negation. The result is
    // also kept, so later rows and header taps use it.
    m_isLogin = !MMUserInfoManager::sharedPaser()->showLoginAlertWithCreDict(true, "");
    return m_isLogin;
}

void MyCreditView::statPV() {
    StatUtils::defStatUtils()->cachePVStatWithPVID(CreditTaskViewController::PageID);
}

void MyCreditView::refreshUserScore(const std::shared_ptr<GiftModel>& gift) {
    // The cost is taken off locally so the new total shows without waiting: 500 credits less a
    // gift of 120 reads "380分". It is stored too, because a header rebuild reads the settings. The
    // request at the end then brings the server's own figures. The gift must not be null.
    m_allScore -= gift->inteScore;
    storeScoreSummary();
    m_headerView->creditLabel()->setText(std::to_string(m_allScore) + "分");
    getUserTaskList();
}

int MyCreditView::numberOfSections(kit::ui::TableView&) {
    // One section per task group; the rows inside a section are left to credit_task_sections.
    return static_cast<int>(m_dataArray.size());
}

int MyCreditView::numberOfRows(kit::ui::TableView&, int section) {
    return credit_task_sections::rowCount(m_dataArray, section);
}

std::shared_ptr<kit::ui::TableViewCell> MyCreditView::cellForRow(kit::ui::TableView& tableView,
                                                                 const kit::ui::IndexPath& indexPath) {
    return credit_task_sections::cellForRow(tableView, m_dataArray, indexPath, m_isLogin);
}

double MyCreditView::heightForRow(kit::ui::TableView&, const kit::ui::IndexPath& indexPath) {
    return credit_task_sections::rowHeight(indexPath);
}

void MyCreditView::didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) {
    // An empty result means there is no page to open for this tap. The login check is passed as a
    // function, so the helper runs it only if the tapped row calls for it.
    if (auto task =
            credit_task_sections::tappedTask(tableView, m_dataArray, indexPath, [this] { return userLoginAlert(); })) {
        if (auto nav = appNav()) {
            nav->pushViewController(pageOfTask(task), true);
        }
    }
}

std::shared_ptr<kit::ui::ViewController> MyCreditView::pageOfTask(const std::shared_ptr<TaskModel>& task) const {
    // Only the sign-in task gets its page here; the other tasks take theirs from the shared
    // helper.
    if (task->taskID != TaskModel::SignInTask) {
        return credit_task_sections::pageOfOtherTask(task);
    }
    auto page = std::make_shared<TaskAttViewController>();
    page->setTaskModel(task);
    return page;
}

void MyCreditView::scrollViewWillBeginDragging(kit::ui::ScrollView&) {
    // Takes away a tip such as the network one from handleTaskList once the user starts to scroll.
    Utils::shareUtils()->hideTipeAnimated(true);
}

std::shared_ptr<kit::ui::View> MyCreditView::tableFooterView() {
    // Needs buildTable to have run, since the width comes from the table.
    double width = m_tableView->bounds().width();
    auto footer = std::make_shared<kit::ui::View>(Rect{0, 0, width, 270});
    footer->setBackgroundColor(credit_colors::dayPageGrey());
    auto panel = std::make_shared<kit::ui::View>(Rect{0, 15, width, 255});
    panel->setBackgroundColor(Color::white());
    panel->addSubview(UIImageView_SeperateLine::briefSeperateLineWithFrame({0, 0, width, 0.5}));
    footer->addSubview(panel);

    auto heading = UILabel_Utils::defLabelWithFrame({10, 3, 160, 38}, Font::system(16));
    heading->setText("积分能做什么");
    panel->addSubview(heading);
    // The blocks stack from here: the heading ends at 3 + 38 = 41, the line sits at 46, the lead
    // text runs from 56 to 72 and the explanation from 72 to 107.
    double y = heading->frame().maxY() + 5;
    panel->addSubview(UIImageView_SeperateLine::briefSeperateLineWithFrame({0, y, width, 0.5}));
    auto lead = UILabel_Utils::defLabelWithFrame({10, y + 10, 300, 16}, Font::boldSystem(13));
    lead->setText("积分可以直接兑换抢购中的商品。");
    panel->addSubview(lead);
    auto how = UILabel_Utils::defLabelWithFrame({10, lead->frame().maxY(), 300, 35}, Font::system(13));
    how->setText("每个可用积分兑换的商品上，都会显示兑换按钮。\n点击兑换按钮，按照提示操作就能完成兑换。");
    panel->addSubview(how);
    if (kit::ui::ImagePtr picture = bundlePicture("task_cre.png")) {
        auto pictureView = std::make_shared<kit::ui::ImageView>(picture);
        // Adding half the picture's height to the centre puts its top edge at 107 + 10 = 117,
        // whatever its size. If the picture is missing, the panel keeps its height and shows the
        // texts alone.
        pictureView->setCenter({width / 2, how->frame().maxY() + 10 + pictureView->bounds().height() / 2});
        panel->addSubview(pictureView);
    }
    return footer;
}
