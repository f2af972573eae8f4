/*
 * Shows the service fee and a preview of the activity, and publishes the activity when the seller
 * confirms. The button runs nextAction, which puts up the wait box and has createActivity post the
 * form; handleCreateActivity takes the reply. On success the server's record replaces the local
 * one, the m_published callback runs and the detail screen is pushed. On failure the screen stays
 * with its model unchanged, so the seller can confirm again.
 */
#include "PayViewController.h"

#include "AccountForm.h"
#include "ActivityFormCheck.h"
#include "ActivityInfoController.h"
#include "ActivityModel.h"
#include "ActivityStyle.h"
#include "ActivityView.h"
#include "AppConfig.h"
#include "AppDelegate.h"
#include "MMHTTPRequest.h"
#include "MMStrikeThroughLabel.h"
#include "UploadWaitView.h"
#include "Utils.h"

#include "kit/base/Value.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"

#include <nlohmann/json.hpp>

using kit::ui::Rect;

namespace {

constexpr const char* PublishFailed = "发布失败";

// What the server receives: the activity's values as the seller set them, the amount to the fen.
MMHTTPRequest::Pairs publishPairs(const ActivityModel& record, bool isUpdate) {
    MMHTTPRequest::Pairs pairs;
    // The two ids name an activity that already exists, so they go out only for an update; a new
    // one is sent without them.
    if (isUpdate) {
        pairs.emplace_back("zu_id", record.zu_id);
        pairs.emplace_back("ac_id", record.activity_id);
    }
    pairs.emplace_back("ws_nick_name", record.activity_name);
    pairs.emplace_back("ac_start_time", kit::numberText(record.startTime));
    pairs.emplace_back("ws_no_type", std::to_string(record.getfans_type));
    pairs.emplace_back("ws_no", record.getfans_id);
    pairs.emplace_back("ac_qun", record.qun_id);
    pairs.emplace_back("total_money", activity_form::amountText(activity_form::fenOf(record.activity_money)));
    pairs.emplace_back("hongbao_num", std::to_string(record.activity_count));
    return pairs;
}

// Only an "error" of 0 publishes: a reply without it is no answer to the publish.
bool published(const kit::Value& reply) {
    // A missing "error" gives a null pointer, and one that is no integer counts as -1; both read
    // as not published.
    const kit::Value* error = kit::member(reply, "error");
    return error && kit::integerOf(*error).value_or(-1) == 0;
}

} // namespace

void PayViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle("支付");
    view()->setBackgroundColor(activity_style::pageGrey());
    // The order matters, as each part is placed from the one before: the head view takes the
    // scroll view's width, and the activity view starts under the head view at 120 + 10 = 130.
    createScrollView();
    createHeadView();
    createActivityView();
    createBottomView();
    // A content width of 0 leaves nothing to scroll sideways; the height ends 70 points below the
    // activity view.
    m_scrollView->setContentSize({0, m_activityView->frame().maxY() + 70});
}

void PayViewController::createScrollView() {
    m_scrollView = std::make_shared<kit::ui::ScrollView>(Rect{0, 0, viewWidth(), viewHeight() - 40});
    m_scrollView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    m_scrollView->setBackgroundColor(kit::ui::Color::clear());
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    view()->addSubview(m_scrollView);
}

// The fee: nothing to pay while the service is tried out, so the recharge button does nothing.
void PayViewController::createHeadView() {
    // The rows are chained by frame: the service line ends at 30, the price starts at 34, the test
    // note spans 35 to 55 and the button 65 to 108, inside the height of 120. Moving one label
    // moves those placed from it.
    double width = m_scrollView->bounds().size.width;
    m_headView = std::make_shared<kit::ui::View>(Rect{0, 0, width, 120});
    activity_style::frameBox(*m_headView);
    auto service =
        activity_style::label({15, 10, 150, 20}, "本次活动服务费", kit::ui::Font::system(12), kit::ui::Color::black());
    auto price = activity_style::label({15, service->frame().maxY() + 4, 45, 20}, " 0 元",
                                       kit::ui::Font::boldSystem(18), activity_style::red());
    auto market =
        std::make_shared<MMStrikeThroughLabel>(Rect{price->frame().maxX() + 7, service->frame().maxY() + 5, 65, 20});
    market->setFont(kit::ui::Font::system(15));
    market->setTextColor(activity_style::darkText());
    market->setText("原价5元");
    market->setStrikeThroughEnabled(true);
    auto test = activity_style::label({market->frame().maxX(), market->frame().minY(), 150, 20}, "[测试期间免费]",
                                      kit::ui::Font::system(14), activity_style::lightText());
    auto pay = kit::ui::Button::make(kit::ui::ButtonType::Custom, {15, test->frame().maxY() + 10, width - 30, 43});
    pay->setBackgroundColor(kit::ui::Color::white());
    pay->setCornerRadius(1);
    pay->setBorderWidth(0.5);
    pay->setBorderColor(activity_style::frameGrey());
    pay->setTitle("立即充值（开发中）");
    pay->setTitleColor(activity_style::lightText());
    pay->titleLabel()->setFont(kit::ui::Font::system(19));
    // The parts are shared pointers to different classes, so the list type is spelled out to
    // convert them all to View pointers; a bare braced list would not compile.
    for (const std::shared_ptr<kit::ui::View>& part :
         std::initializer_list<std::shared_ptr<kit::ui::View>>{service, price, market, test, pay}) {
        m_headView->addSubview(part);
    }
    m_scrollView->addSubview(m_headView);
}

void PayViewController::createActivityView() {
    double width = m_scrollView->bounds().size.width;
    m_activityView = ActivityView::initWithFrame(Rect{0, m_headView->frame().maxY() + 10, width, ActivityView::Height});
    m_activityView->setActivityModel(m_activityModel);
    m_scrollView->addSubview(m_activityView);
}

void PayViewController::createBottomView() {
    auto bar = activity_style::bottomBar(*view());
    // The action is bound through a weak pointer, so the button does not own the screen.
    bar->addSubview(activity_style::filledButton(
        {15, 5, bar->bounds().size.width - 30, 40}, "确认，下一步", activity_style::orange(),
        account_form::onScreen(weakSelf<PayViewController>(), &PayViewController::nextAction)));
}

void PayViewController::nextAction() {
    // Without a model there is nothing to send, and while a publish is running a second tap is
    // dropped, so the activity is not posted twice.
    if (!m_activityModel || m_publishRequest.isRunning()) {
        return;
    }
    account_form::showWaitBox(*view(), m_uploadWaitView, "发布中...");
    createActivity();
}

void PayViewController::createActivity() {
    auto weak = weakSelf<PayViewController>();
    // The model is dereferenced here without a check, so call this only after nextAction has made
    // sure it is set. The weak pointer lets a reply that comes after the screen has gone pass
    // without effect.
    m_publishRequest.start(MMHTTPRequest::postFormWithBaseURLString(AppConfig::shared()->apiRoot() + PublishPath,
                                                                    publishPairs(*m_activityModel, m_isUpdate), {}),
                           [weak](const MMReplyEnvelope& reply) {
                               if (auto screen = weak.lock()) {
                                   screen->handleCreateActivity(reply);
                               }
                           });
}

// The detail opens only with the activity the server sent back; otherwise the screen stays for
// another try and says why.
void PayViewController::handleCreateActivity(const MMReplyEnvelope& reply) {
    // Comes before the branches so that the view takes touches again after a failure as well as a
    // success.
    view()->setUserInteractionEnabled(true);
    std::shared_ptr<ActivityModel> record;
    // The record stays null when the reply is no object, its "error" is not 0 or the parser
    // returns nothing, so the one check below covers all three.
    if (reply.reply().is_object() && published(reply.reply())) {
        record = ActivityModel::jsonPaserOneActivityWithData(reply.reply());
    }
    if (!record) {
        account_form::hideWaitBox(m_uploadWaitView, PublishFailed, 2);
        // The server's own message is preferred; an empty one falls back to the general failure
        // text.
        std::string message = kit::readText(reply.reply(), "errmsg");
        Utils::showCusRe(message.empty() ? PublishFailed : message);
        return;
    }
    account_form::hideWaitBox(m_uploadWaitView, "", 1);
    // Must be set before gotoActivityInfoVC, which hands this member to the detail screen. The
    // callback runs first, so its owner has the new record before the detail is pushed.
    m_activityModel = record;
    if (m_published) {
        m_published(record);
    }
    gotoActivityInfoVC();
}

void PayViewController::gotoActivityInfoVC() {
    auto delegate = AppDelegate::current();
    // With no navigation controller the detail is not opened, but the activity is published and
    // the callback has already run.
    if (!delegate || !delegate->nav()) {
        return;
    }
    auto detail = std::make_shared<ActivityInfoController>();
    // The model and source type are set before the push, so the detail screen has both when it is
    // shown.
    detail->setActivityModel(m_activityModel);
    detail->setFromType(ActivityInfoController::JustPublished);
    delegate->nav()->pushViewController(detail, true);
}
