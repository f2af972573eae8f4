/*
 * Shows one published activity, either handed over as a model or fetched by its id, and lets the
 * seller change or delete it until it goes online. setFromType starts the work: it builds the page
 * at once or after the reply, and so needs the model or the id set before it. addView stacks the
 * parts, each placed from the frame of the one above. For an activity not yet started a timer
 * calls refreshCountDownAction, which removes both buttons when the time is up. Request and button
 * handlers hold the screen weakly.
 */
#include "ActivityInfoController.h"

#include "ActivityModel.h"
#include "ActivityStyle.h"
#include "ActivityView.h"
#include "AppConfig.h"
#include "AppNavigation.h"
#include "MMHTTPRequest.h"
#include "MMTimer.h"
#include "PublishActivityController.h"
#include "StatisticsView.h"
#include "StepView.h"
#include "Utils.h"
#include "union/ActivityConfig.h"
#include "union/GetFansViewController.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Settings.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"

#include <nlohmann/json.hpp>

using kit::ui::Rect;

namespace {

// An activity goes online ten minutes after it was published.
constexpr double OnlineDelay = 600;
constexpr double TopLabelHeight = 40;
constexpr double StatisticsHeight = 400;
constexpr const char* DayPattern = "yyyy-MM-dd HH:mm";
constexpr const char* OnlineText = "活动已上线，无法修改活动信息";
constexpr const char* DeletedToast = " 删除成功 ";
constexpr double DeletedToastDelay = 0.5;

} // namespace

void ActivityInfoController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle("红包活动详情");
    view()->setBackgroundColor(kit::ui::Color::fromRGB(238, 238, 238));
    createScrollView();
}

void ActivityInfoController::createScrollView() {
    // The 50 left free at the bottom is room for the bar createBottomView builds on the screen's
    // own view, whose buttons end 45 below its top.
    m_scrollView = std::make_shared<kit::ui::ScrollView>(Rect{0, 0, viewWidth(), viewHeight() - 50});
    m_scrollView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    m_scrollView->setBackgroundColor(kit::ui::Color::clear());
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setScrollsToTop(true);
    view()->addSubview(m_scrollView);
}

void ActivityInfoController::setFromType(int64_t fromType) {
    m_fromType = fromType;
    // Called for its effect: it loads the view, so that viewDidLoad has created the scroll view
    // before addView fills it.
    view();
    if (fromType == OpenedById) {
        showLoading();
        getActivityInfo();
        return;
    }
    // A model handed over is taken as not started, without a look at the clock; if none was set,
    // addView builds nothing.
    m_status = NotStarted;
    addView();
}

void ActivityInfoController::viewDidAppear(bool animated) {
    MMViewController::viewDidAppear(animated);
    // The activity may arrive before or after the screen appears. Both paths call startCountDown,
    // which does nothing until this flag and the model are there, so the later one starts the
    // timer.
    m_appeared = true;
    startCountDown();
}

// Every second until the activity is online; a screen that takes the shared timer stops it until
// this one appears again.
void ActivityInfoController::startCountDown() {
    if (!m_appeared || !m_activityModel || m_status != NotStarted ||
        kit::AppContext::current().now() >= m_activityModel->onlineTime) {
        return;
    }
    auto weak = weakSelf<ActivityInfoController>();
    MMTimer::sharedTimer()->setTargetAddTimeIntervalAction(weak, 1, [weak] {
        if (auto screen = weak.lock()) {
            screen->refreshCountDownAction();
        }
    });
}

void ActivityInfoController::addView() {
    if (!m_activityModel) {
        return;
    }
    buildTopLabel();
    double extraHeight = 12;
    if (m_status == NotStarted) {
        // The publishing time is worked back from the online time: an activity online at 12:10
        // reads as published at 12:00.
        m_topLabel->setText("     发布成功 " +
                            Utils::timeStringWithInterval(m_activityModel->onlineTime - OnlineDelay, DayPattern));
        buildStepView();
        // Where the statistics go depends on the branch: below the steps here, right below the top
        // label otherwise. buildStatisticsView reads the value afterwards.
        m_statisticsTop = m_stepView->frame().maxY() + 10;
        createBottomView();
        // Fills the label at once instead of after the first tick; the bar must exist by now, or
        // the call returns without doing anything.
        refreshCountDownAction();
        getActivityConfig();
        // The usual 12 below the activity plus 50 more while there is a bottom bar.
        extraHeight = 62;
    } else {
        m_topLabel->setText("     活动已结束 " + Utils::timeStringWithInterval(m_activityModel->startTime, DayPattern));
        m_statisticsTop = m_topLabel->frame().maxY() + 10;
    }
    buildStatisticsView();
    createActivityView();
    m_scrollView->setContentSize({0, m_activityView->frame().maxY() + extraHeight});
}

void ActivityInfoController::buildTopLabel() {
    m_topLabel = std::make_shared<kit::ui::Label>(Rect{0, 0, viewWidth(), TopLabelHeight});
    m_topLabel->setFont(kit::ui::Font::system(14));
    m_topLabel->setBackgroundColor(kit::ui::Color::fromRGB(255, 246, 234));
    m_topLabel->setTextColor(activity_style::darkText());
    m_scrollView->addSubview(m_topLabel);
}

void ActivityInfoController::buildStepView() {
    double width = m_scrollView->bounds().size.width;
    double height = width == 375 || width == 414 ? 325 : 340;
    m_stepView = StepView::initWithFrame(Rect{0, m_topLabel->frame().maxY(), width, height});
    m_stepView->setActivityModel(m_activityModel);
    m_scrollView->addSubview(m_stepView);
}

// Must run before createActivityView, which places its view 10 below this one's frame.
void ActivityInfoController::buildStatisticsView() {
    double width = m_scrollView->bounds().size.width;
    m_statisticsView = std::make_shared<StatisticsView>(Rect{10, m_statisticsTop, width - 20, StatisticsHeight});
    m_statisticsView->setDataSource(m_activityModel->tj_array);
    m_scrollView->addSubview(m_statisticsView);
}

void ActivityInfoController::createActivityView() {
    double width = m_scrollView->bounds().size.width;
    m_activityView =
        ActivityView::initWithFrame(Rect{0, m_statisticsView->frame().maxY() + 10, width, ActivityView::Height});
    m_activityView->setActivityModel(m_activityModel);
    m_scrollView->addSubview(m_activityView);
}

void ActivityInfoController::createBottomView() {
    m_bottomView = activity_style::bottomBar(*view());
    double width = m_bottomView->bounds().size.width;
    m_bottomView->addSubview(activity_style::label({15, 5, 160, 18}, "成功后10分钟内可以修改",
                                                   kit::ui::Font::boldSystem(12), activity_style::darkText()));
    // Starts empty: refreshCountDownAction writes the text, and takes this label being null as the
    // sign that the screen has no bar.
    m_countDownLabel =
        activity_style::label({14, 22.5, 200, 25}, "", kit::ui::Font::boldSystem(16), activity_style::red());
    m_bottomView->addSubview(m_countDownLabel);
    auto weak = weakSelf<ActivityInfoController>();
    m_deleteButton =
        activity_style::filledButton({width - 80, 5, 70, 40}, "删除", kit::ui::Color::fromRGB(225, 47, 55), [weak] {
            if (auto screen = weak.lock()) {
                screen->deleteAction();
            }
        });
    m_updateButton = activity_style::filledButton({width - 160, 5, 70, 40}, "修改", activity_style::orange(), [weak] {
        if (auto screen = weak.lock()) {
            screen->updateAction();
        }
    });
    m_bottomView->addSubview(m_deleteButton);
    m_bottomView->addSubview(m_updateButton);
}

void ActivityInfoController::refreshCountDownAction() {
    if (!m_countDownLabel || !m_activityModel) {
        return;
    }
    // Once m_online is set the end time is not asked again, so a clock set back cannot bring the
    // count-down back to a bar without buttons.
    std::optional<std::string> left =
        m_online ? std::nullopt : Utils::cutDownStringWithEndTimeInterval(m_activityModel->onlineTime);
    if (left) {
        m_countDownLabel->setText("倒计时：" + *left);
        return;
    }
    m_online = true;
    m_deleteButton->removeFromSuperview();
    m_updateButton->removeFromSuperview();
    m_countDownLabel->setText(OnlineText);
}

void ActivityInfoController::navLeftButtonAction() {
    auto nav = appNav();
    if (!nav) {
        return;
    }
    if (m_fromType != JustPublished) {
        nav->popViewController(true);
        return;
    }
    // A just published activity goes back past the screens in between: to the
    // GetFansViewController if that lies directly above the root, at index 1, otherwise to the
    // root itself.
    auto stack = nav->viewControllers();
    if (stack.size() > 1 && std::dynamic_pointer_cast<GetFansViewController>(stack[1])) {
        nav->popToViewController(stack[1], true);
    } else {
        nav->popToRootViewController(true);
    }
}

void ActivityInfoController::updateAction() {
    auto nav = appNav();
    if (!nav || !m_activityModel) {
        return;
    }
    auto form = std::make_shared<PublishActivityController>();
    form->setIsUpdate(true);
    form->setActivityModel(m_activityModel);
    nav->pushViewController(form, true);
}

void ActivityInfoController::deleteAction() {
    auto alert = std::make_shared<kit::ui::AlertView>(
        "温馨提示", "确定删除该活动吗？",
        std::static_pointer_cast<kit::ui::AlertViewDelegate>(sharedSelf<ActivityInfoController>()), "取消",
        std::vector<std::string>{"确定"});
    alert->show();
}

void ActivityInfoController::alertViewClickedButtonAtIndex(kit::ui::AlertView&, int buttonIndex) {
    // Index 0 is the cancel button; 1 is the one other button, which confirms.
    if (buttonIndex == 1) {
        deleteActivity();
    }
}

void ActivityInfoController::getActivityInfo() {
    auto weak = weakSelf<ActivityInfoController>();
    m_infoRequest.start(MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + InfoPath,
                                                            MMHTTPRequest::pathForm({{"zu_id", m_activity_id}}), {}),
                        [weak](const MMReplyEnvelope& reply) {
                            if (auto screen = weak.lock()) {
                                screen->handleActivityInfo(reply);
                            }
                        });
}

// A reply without an activity ends the loading with the reason instead of loading for ever.
void ActivityInfoController::handleActivityInfo(const MMReplyEnvelope& reply) {
    hideLoading();
    std::shared_ptr<ActivityModel> record;
    if (reply.succeeded()) {
        record = ActivityModel::jsonPaserOneActivityWithData(reply.reply());
    }
    // A failed request and a reply that yields no record end here alike. The server's own message
    // is used just for a ServerError; the other cases get the fixed text that asks to try later.
    if (!record) {
        showMessage(reply.outcome == MMReplyOutcome::ServerError ? reply.messageOr("活动信息获取失败")
                                                                 : "活动信息获取失败，请稍后再试");
        return;
    }
    m_activityModel = record;
    // The clock decides here, unlike in setFromType: with the start still ahead the page gets the
    // steps, the count-down and the buttons, and from the start time on it is built without them.
    m_status = kit::AppContext::current().now() < record->startTime ? NotStarted : Started;
    addView();
    startCountDown();
}

void ActivityInfoController::getActivityConfig() {
    auto weak = weakSelf<ActivityInfoController>();
    m_configRequest.start(
        MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + ConfigPath, std::nullopt, {}),
        [weak](const MMReplyEnvelope& reply) {
            if (auto screen = weak.lock()) {
                screen->handleActivityConfig(reply);
            }
        });
}

// Kept for the next detail: the steps on screen were built from the configuration stored before.
void ActivityInfoController::handleActivityConfig(const MMReplyEnvelope& reply) {
    // A failed reply, or one whose data is no list, leaves the stored configuration as it was.
    if (!reply.succeeded() || !reply.data().is_array()) {
        return;
    }
    ActivityConfig::store(reply.data());
}

void ActivityInfoController::deleteActivity() {
    // A second confirmation while the first request is still running sends nothing more.
    if (!m_activityModel || m_deleteRequest.isRunning()) {
        return;
    }
    auto weak = weakSelf<ActivityInfoController>();
    m_deleteRequest.start(MMHTTPRequest::postFormWithBaseURLString(
                              AppConfig::shared()->apiRoot() + DeletePath,
                              {{"zu_id", m_activityModel->zu_id}, {"ac_id", m_activityModel->activity_id}}, {}),
                          [weak](const MMReplyEnvelope& reply) {
                              if (auto screen = weak.lock()) {
                                  screen->handleDeleteActivity(reply);
                              }
                          });
}

void ActivityInfoController::handleDeleteActivity(const MMReplyEnvelope& reply) {
    // On failure the screen stays open, and the request can be started again.
    if (!reply.succeeded()) {
        Utils::showCusRe(reply.outcome == MMReplyOutcome::ServerError ? reply.messageOr("删除失败")
                                                                      : "删除失败，请稍后再试");
        return;
    }
    // Leaves the same way as the back button, so the target depends on how the screen was opened.
    // The toast follows half a second later, and its handler captures nothing, since the screen
    // may be gone by then.
    navLeftButtonAction();
    kit::AppContext::current().loop().schedule(DeletedToastDelay, [] { Utils::showCusRe(DeletedToast); });
}
