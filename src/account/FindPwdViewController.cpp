/*
 * Takes a phone number through one or two server requests and then opens the next page. nextStep()
 * checks the number; registering and binding first ask whether an account exists, while a reset
 * goes straight to the SMS request. Each reply reaches a handler that either moves on or ends in
 * sendFailed(). setWaiting() sets the button and the sending panel together, and these two widgets
 * are the record of how far the flow is, so viewDidLoad() must have made them first.
 */
#include "FindPwdViewController.h"

#include "AccountForm.h"
#include "AppConfig.h"
#include "AppDelegate.h"
#include "BindingViewController.h"
#include "MMCustomAlertView.h"
#include "MMHTTPRequest.h"
#include "SetPwdViewController.h"
#include "Utils.h"

#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"

#include <nlohmann/json.hpp>

using kit::ui::Color;
using kit::ui::Rect;

namespace {

constexpr int64_t UserExistsAlertTag = 8008;

} // namespace

void FindPwdViewController::setTitleString(std::string title) {
    m_titleString = std::move(title);
    setTitle(m_titleString);
}

void FindPwdViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    view()->setBackgroundColor(Color::fromRGB(232, 232, 232));
    setTitle(m_titleString);
    double width = view()->bounds().size.width;
    // The form comes first because the sending panel is placed from its button: 110 + 44 + 60 puts
    // the panel at 214. The night-mode image is added last, so it lies over both.
    buildForm(width);
    buildSendStatus(m_button->frame().maxY() + 60, width);
    if (Utils::getNightModeStatus()) {
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
}

void FindPwdViewController::buildForm(double width) {
    auto panel = std::make_shared<kit::ui::View>(Rect{0, 0, width, 100});
    panel->setBackgroundColor(Color::white());
    m_telText = account_form::insetField({20, 15, width - 40, 50}, "请输入手机号");
    m_telText->setFont(kit::ui::Font::system(20));
    m_telText->setKeyboardType(kit::ui::KeyboardType::PhonePad);
    m_telText->setAdjustsFontSizeToFitWidth(true);
    m_telText->setDelegate(sharedSelf<FindPwdViewController>());
    // This only caps the length; whether the number is a valid one is checked in nextStep().
    account_form::limitLength(*m_telText, 11);
    panel->addSubview(m_telText);
    auto hint = std::make_shared<kit::ui::Label>(Rect{20, 70, width - 40, 24});
    hint->setFont(kit::ui::Font::system(11));
    hint->setText("此手机号用来接受验证码，请仔细填写");
    panel->addSubview(hint);
    view()->addSubview(panel);

    m_button = account_form::brandButton(
        {20, 110, width - 40, 44}, "下一步",
        account_form::onScreen(weakSelf<FindPwdViewController>(), &FindPwdViewController::nextStep));
    view()->addSubview(m_button);
}

void FindPwdViewController::buildSendStatus(double top, double width) {
    m_sendStatus = std::make_shared<kit::ui::View>(Rect{60, top, width - 120, 60});
    m_sendStatus->setBackgroundColor(Color::fromRGB(228, 44, 49).withAlpha(0.5));
    m_sendStatus->setCornerRadius(5);
    auto indicator = std::make_shared<kit::ui::ActivityIndicator>(kit::ui::ActivityIndicatorStyle::WhiteLarge);
    indicator->setFrame({10, 10, 40, 40});
    indicator->startAnimating();
    m_sendStatus->addSubview(indicator);
    // The label fills the whole panel, and its leading spaces keep the text clear of the
    // indicator, which takes up 10 to 50.
    auto label = std::make_shared<kit::ui::Label>(Rect{0, 0, width - 120, 60});
    label->setFont(kit::ui::Font::boldSystem(16));
    label->setTextColor(Color::white());
    label->setText("            正在发送验证码...");
    m_sendStatus->addSubview(label);
    m_sendStatus->setHidden(true);
    view()->addSubview(m_sendStatus);
}

void FindPwdViewController::nextStep() {
    m_telText->resignFirstResponder();
    if (!Utils::validateMobile(m_telText->text())) {
        account_form::showUntitledAlert("请您输入正确的手机号", "确定");
        return;
    }
    // A reset needs an existing account, so it skips this check and relies on the SMS request
    // being refused with NoSuchNumber. The default code type 0 takes that path too.
    if (m_codetype == RegisterCode || m_codetype == BindCode) {
        sumbitCode();
    } else {
        sendMobileMessage();
    }
}

// "下一步" stays inert from the tap until the code was sent or the flow stopped, so one tap asks
// for one SMS.
void FindPwdViewController::setWaiting(bool waiting, bool sending) {
    m_button->setEnabled(!waiting);
    m_sendStatus->setHidden(!sending);
}

// Reads the panel's state, so it is false during the account check, although the button is already
// off then.
bool FindPwdViewController::isSending() const {
    return !m_sendStatus->isHidden();
}

void FindPwdViewController::sumbitCode() {
    setWaiting(true, false);
    auto request = MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + "User/checkMobileIsExist",
                                                       MMHTTPRequest::pathForm({{"mobile", m_telText->text()}}), {});
    auto weak = weakSelf<FindPwdViewController>();
    m_existsRequest.start(request, [weak](const MMReplyEnvelope& reply) {
        if (auto screen = weak.lock()) {
            screen->handleExists(reply);
        }
    });
}

void FindPwdViewController::handleExists(const MMReplyEnvelope& reply) {
    if (!reply.succeeded()) {
        sendFailed(reply);
        return;
    }
    // 1 means the number is taken, and the flow stops here. Data that gives no integer counts as
    // 0, like a free number, and the SMS is sent.
    if (kit::integerOf(reply.data()).value_or(0) == 1) {
        setWaiting(false, false);
        auto alert = MMCustomAlertView::initWithTitle(
            "温馨提示", "手机号对应的用户已存在，请直接登录。忘记密码？请使用手机号找回~", "确定", "", "exc_not.png",
            {20, 2}, MMCustomAlertView::Cancel::Left);
        alert->setATag(UserExistsAlertTag);
        alert->show();
        return;
    }
    // The button has been off since the check began, so no second tap fits in between the two
    // requests.
    sendMobileMessage();
}

void FindPwdViewController::sendMobileMessage() {
    setWaiting(true, true);
    auto weak = weakSelf<FindPwdViewController>();
    // A reset asks for kind 2; registering and binding both ask for kind 1.
    m_messageRequest.start(account_form::smsRequest(m_codetype == ResetCode ? 2 : 1, m_telText->text()),
                           [weak](const MMReplyEnvelope& reply) {
                               if (auto screen = weak.lock()) {
                                   screen->handleMessage(reply);
                               }
                           });
}

void FindPwdViewController::handleMessage(const MMReplyEnvelope& reply) {
    if (!reply.succeeded()) {
        sendFailed(reply);
        return;
    }
    // The button is enabled again before the push, so a user who comes back can ask for another
    // code.
    setWaiting(false, false);
    pushNextStep();
}

// A refusal says why; no reply, or one that cannot be read, is no sent code.
void FindPwdViewController::sendFailed(const MMReplyEnvelope& reply) {
    setWaiting(false, false);
    // Both requests fail into this choice. Only a server error is looked at for its number: 1802
    // gets its own text, another number shows the server's message, or the general text when there
    // is none.
    if (reply.outcome != MMReplyOutcome::ServerError) {
        account_form::showUntitledAlert("发送失败", "知道了");
    } else if (reply.errorNumber == NoSuchNumber) {
        account_form::showUntitledAlert("该手机号尚未绑定过", "确定");
    } else {
        account_form::showUntitledAlert(reply.messageOr("发送失败"), "确定");
    }
}

void FindPwdViewController::pushNextStep() {
    // The next page goes on the app's navigation stack. Without one nothing is pushed, and the
    // screen stays with its button already enabled.
    auto app = AppDelegate::current();
    if (!app || !app->nav()) {
        return;
    }
    std::shared_ptr<kit::ui::ViewController> next;
    if (m_codetype == BindCode) {
        auto binding = std::make_shared<BindingViewController>();
        binding->setTel(m_telText->text());
        next = binding;
    } else {
        // This page serves registering and resetting alike, so it needs the code type as well; the
        // binding page is reached by 103 alone and gets just the number.
        auto setPwd = std::make_shared<SetPwdViewController>();
        setPwd->setTel(m_telText->text());
        setPwd->setCodetype(m_codetype);
        next = setPwd;
    }
    app->nav()->pushViewController(next, true);
}

void FindPwdViewController::touchesBegan(const kit::ui::Touches& touches) {
    m_telText->resignFirstResponder();
    MMViewController::touchesBegan(touches);
}
