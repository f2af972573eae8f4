/*
 * Runs the code step of binding a phone number. The caller sets the number with setTel before the
 * screen is used, since both the code request and the binding request send it. A submitted code
 * goes to the server, handleBinding turns the reply into an alert or a message, and the button of
 * the success alert then stores the number, announces it and closes the flow. The two requests
 * have a slot each, so asking for a new code does not take the place of a binding under way.
 */
#include "BindingViewController.h"

#include "MMUserInfoManager.h"
#include "ResendCodeLabel.h"
#include "Utils.h"

#include "kit/base/AppContext.h"

#include <nlohmann/json.hpp>

using kit::ui::Color;
using kit::ui::Rect;

void BindingViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    view()->setBackgroundColor(Color::fromRGB(232, 232, 232));
    setTitle("获取验证码");
    double width = view()->bounds().size.width;
    auto panel = std::make_shared<kit::ui::View>(Rect{0, 0, width, 70});
    panel->setBackgroundColor(Color::white());
    view()->addSubview(panel);
    auto weak = weakSelf<BindingViewController>();
    // The row calls back through a weak reference, because the screen itself owns the row in
    // m_code.
    m_code =
        account_form::addCodeRow(*panel, 15, account_form::onScreen(weak, &BindingViewController::sendMobileMessage));
    m_code.field->setFont(kit::ui::Font::boldSystem(18));
    m_code.field->setDelegate(sharedSelf<BindingViewController>());
    view()->addSubview(account_form::brandButton({20, panel->frame().maxY() + 10, width - 40, 44}, "提交",
                                                 account_form::onScreen(weak, &BindingViewController::sumbit)));
    if (Utils::getNightModeStatus()) {
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
}

void BindingViewController::sumbit() {
    auto weak = weakSelf<BindingViewController>();
    // The reply reaches the screen through a weak pointer, so one that comes after the screen is
    // gone is dropped.
    m_bindRequest.start(
        account_form::formPost("User/bangMobileNumber", {{"mobile_number", m_tel}, {"code", m_code.field->text()}}),
        [weak](const MMReplyEnvelope& reply) {
            if (auto screen = weak.lock()) {
                screen->handleBinding(reply);
            }
        });
    m_code.field->resignFirstResponder();
}

void BindingViewController::sendMobileMessage() {
    // The reply is ignored: a code that could not be sent shows no message here.
    m_resendRequest.start(account_form::smsRequest(1, m_tel), [](const MMReplyEnvelope&) {});
}

void BindingViewController::handleBinding(const MMReplyEnvelope& reply) {
    if (reply.succeeded()) {
        auto alert = MMCustomAlertView::initWithTitle("", "恭喜您绑定成功", "确定", "", "alert_small_knave_2.png",
                                                      {0, 0}, MMCustomAlertView::Cancel::None);
        // The alert's button comes back through mmAlertView, so nothing is stored and the flow
        // stays open until the user answers.
        alert->setATag(1);
        alert->setDelegate(weakSelf<BindingViewController>());
        alert->show();
        return;
    }
    if (reply.outcome == MMReplyOutcome::TransportFailure) {
        showMessage("哎呀，网络不给力，稍后试试吧");
        return;
    }
    // The server's own text, or the general one without it, is the default; the two known error
    // numbers replace it with fixed wording.
    std::string message = reply.messageOr("绑定失败");
    if (reply.outcome == MMReplyOutcome::ServerError && reply.errorNumber == NumberBound) {
        message = "该手机号已绑定过";
    } else if (reply.outcome == MMReplyOutcome::ServerError && reply.errorNumber == WrongCode) {
        message = "验证码错误";
    }
    account_form::showUntitledAlert(message, "确定");
}

void BindingViewController::mmAlertView(MMCustomAlertView&, int64_t buttonIndex) {
    if (buttonIndex != 0) {
        return;
    }
    auto manager = MMUserInfoManager::sharedPaser();
    // Reads the record afresh and changes one member, so its other fields are kept. With no stored
    // record there is nothing to update, but the number is still announced.
    if (std::optional<kit::Value> user = manager->curUserInfo()) {
        (*user)["mobile_number"] = m_tel;
        manager->storeUserInfo(*user);
    }
    // The payload must stay a std::string: the profile screen reads it back as that type and
    // ignores anything else.
    kit::AppContext::current().notifications().post("KBangingNotification", m_tel);
    account_form::closePhoneFlow();
}

void BindingViewController::touchesBegan(const kit::ui::Touches& touches) {
    m_code.field->resignFirstResponder();
    MMViewController::touchesBegan(touches);
}
