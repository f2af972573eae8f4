/*
 * Takes an SMS code and a password typed twice, checks them and posts them to one of two endpoints
 * chosen by m_codetype. sumbit() runs formProblem(), shows the wait box and starts the request;
 * both replies pass through endSubmission() before their handler reads them. Registration waits
 * for the success alert's button and a reset moves on at once, but both end in
 * gotoLoginViewVontroller(). The number and code type have to be set before the form is used,
 * since the requests send or choose by them as they stand.
 */
#include "SetPwdViewController.h"

#include "AppDelegate.h"
#include "FindPwdViewController.h"
#include "LoginViewController.h"
#include "MMHTTPRequest.h"
#include "ResendCodeLabel.h"
#include "UploadWaitView.h"
#include "Utils.h"

#include "kit/base/Text.h"
#include "kit/ui/NavigationController.h"

using kit::ui::Color;
using kit::ui::Rect;

void SetPwdViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    view()->setBackgroundColor(Color::fromRGB(232, 232, 232));
    setTitle("设置密码");
    buildForm(view()->bounds().size.width);
    // Added after the form so that the night picture lies on top of it. The mode is read only
    // here, when the view loads.
    if (Utils::getNightModeStatus()) {
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
}

void SetPwdViewController::buildForm(double width) {
    auto panel = std::make_shared<kit::ui::View>(Rect{0, 0, width, 160});
    panel->setBackgroundColor(Color::white());
    view()->addSubview(panel);
    std::weak_ptr<SetPwdViewController> weak = weakSelf<SetPwdViewController>();
    m_code =
        account_form::addCodeRow(*panel, 10, account_form::onScreen(weak, &SetPwdViewController::sendMobileMessage));
    std::weak_ptr<kit::ui::TextFieldDelegate> fieldDelegate = sharedSelf<SetPwdViewController>();
    m_code.field->setDelegate(fieldDelegate);
    // Each password field hangs 10 below the one above it. If the code field ends at 50, they take
    // 60 to 100 and 110 to 150, which leaves a margin of 10 in the panel's 160.
    m_newPwd =
        account_form::insetField({20, m_code.field->frame().maxY() + 10, width - 40, 40}, "请输入密码 (6-20个字符)");
    m_confirmPwd = account_form::insetField({20, m_newPwd->frame().maxY() + 10, width - 40, 40}, "请确认新密码");
    for (const auto& field : {m_newPwd, m_confirmPwd}) {
        field->setSecureTextEntry(true);
        field->setDelegate(fieldDelegate);
        panel->addSubview(field);
    }
    view()->addSubview(account_form::brandButton({20, panel->frame().maxY() + 10, width - 40, 44}, "提交",
                                                 account_form::onScreen(weak, &SetPwdViewController::sumbit)));
}

// Returns the text for the first rule broken, or nothing when the form may be sent. Each password
// is checked by itself before the two are compared, so the mismatch text appears only for two
// entries that are each acceptable.
std::optional<std::string> SetPwdViewController::formProblem() const {
    std::string code = m_code.field->text();
    if (code.empty()) {
        return "验证码不能为空";
    }
    // Counted in UTF-16 units and not in bytes: six full-width digits take 18 bytes in UTF-8 but
    // still count as 6.
    if (kit::utf16Length(code) != 6) {
        return "验证码应为6位";
    }
    if (auto problem = Utils::isValidatePassword(m_newPwd->text())) {
        return problem;
    }
    if (auto problem = Utils::isValidatePassword(m_confirmPwd->text())) {
        return problem;
    }
    if (m_newPwd->text() != m_confirmPwd->text()) {
        return "两次密码不一致";
    }
    return std::nullopt;
}

void SetPwdViewController::sumbit() {
    cancelFirstResponder();
    if (auto problem = formProblem()) {
        account_form::showAlert(*problem, "OK");
        return;
    }
    // Only the register code type is tested for; any other value takes the reset path, in the
    // box's text as well as in the request.
    bool registering = m_codetype == FindPwdViewController::RegisterCode;
    account_form::showWaitBox(*view(), m_uploadWaitView, registering ? "注册中..." : "提交中...");
    if (registering) {
        mobileRegister();
    } else {
        forgetPassword();
    }
}

void SetPwdViewController::mobileRegister() {
    // The reply handler holds the screen weakly, so leaving the screen is not held up by a request
    // under way. Both password entries are sent, the second as "repeat_password", and a missing
    // device identifier goes out as an empty string.
    auto weak = weakSelf<SetPwdViewController>();
    m_request.start(account_form::formPost("User/mobileRegister", {{"mobile_number", m_tel},
                                                                   {"code", m_code.field->text()},
                                                                   {"password", m_newPwd->text()},
                                                                   {"repeat_password", m_confirmPwd->text()},
                                                                   {"device_id", Utils::getUUID().value_or("")},
                                                                   {"app_id", "1"},
                                                                   {"device_type", "ios"}}),
                    [weak](const MMReplyEnvelope& reply) {
                        if (auto screen = weak.lock()) {
                            screen->handleRegister(reply);
                        }
                    });
}

void SetPwdViewController::forgetPassword() {
    auto weak = weakSelf<SetPwdViewController>();
    // Shares m_request with mobileRegister(), as one submission takes only one of the two paths.
    // Unlike registration it sends no device or app fields.
    m_request.start(account_form::formPost("User/forgetPassword", {{"mobile_number", m_tel},
                                                                   {"code", m_code.field->text()},
                                                                   {"password", m_newPwd->text()},
                                                                   {"repeat_password", m_confirmPwd->text()}}),
                    [weak](const MMReplyEnvelope& reply) {
                        if (auto screen = weak.lock()) {
                            screen->handleReset(reply);
                        }
                    });
}

// The reply to a new code is not read: the countdown runs on whatever happens.
void SetPwdViewController::sendMobileMessage() {
    // Has a slot of its own, so asking for a new code does not take the place of a submission held
    // in m_request.
    m_resendRequest.start(account_form::smsRequest(m_codetype == FindPwdViewController::ResetCode ? 2 : 1, m_tel),
                          [](const MMReplyEnvelope&) {});
}

bool SetPwdViewController::endSubmission(const MMReplyEnvelope& reply) {
    // The box and the touch lock are undone before the outcome is tested, so a failed submission
    // leaves the form ready for another try.
    account_form::hideWaitBox(m_uploadWaitView, "", 2);
    view()->setUserInteractionEnabled(true);
    // Only a transport failure is dealt with here. A reply in which the server reports an error
    // still gives true, and the caller tests succeeded() for it.
    if (reply.outcome == MMReplyOutcome::TransportFailure) {
        showMessage("哎呀，网络不给力，稍后试试吧");
        return false;
    }
    return true;
}

void SetPwdViewController::handleRegister(const MMReplyEnvelope& reply) {
    if (!endSubmission(reply)) {
        return;
    }
    if (!reply.succeeded()) {
        // The error number counts only when the outcome is a server error, so other failures get
        // the general text whatever the number holds.
        bool registered = reply.outcome == MMReplyOutcome::ServerError && reply.errorNumber == NumberRegistered;
        account_form::showUntitledAlert(registered ? "该手机号已注册过" : "注册失败", "确定");
        return;
    }
    // The screen stays until the alert's button calls mmAlertView(), which tells the delegate and
    // then leaves.
    auto alert = MMCustomAlertView::initWithTitle("", "恭喜您注册成功", "确定", "", "alert_small_knave_2.png", {0, 0},
                                                  MMCustomAlertView::Cancel::None);
    alert->setATag(1);
    alert->setDelegate(weakSelf<SetPwdViewController>());
    alert->show();
}

void SetPwdViewController::handleReset(const MMReplyEnvelope& reply) {
    if (!endSubmission(reply)) {
        return;
    }
    if (!reply.succeeded()) {
        account_form::showUntitledAlert(reply.messageOr("密码设置失败"), "确定");
        return;
    }
    // Nothing waits for an answer here, and the delegate is not told: it hears of registrations
    // only.
    Utils::showCusRe(" 密码设置成功 ");
    gotoLoginViewVontroller();
}

void SetPwdViewController::mmAlertView(MMCustomAlertView&, int64_t buttonIndex) {
    if (buttonIndex != 0) {
        return;
    }
    // The delegate gets the number before the navigation stack changes; if it has gone, the return
    // to the login goes ahead without it.
    if (auto delegate = m_delegate.lock()) {
        delegate->setTel(m_tel);
    }
    gotoLoginViewVontroller();
}

// Back to the login screen nearest the top with the number filled in; a flow opened elsewhere
// (the first-launch login) returns to the screen that opened it.
void SetPwdViewController::gotoLoginViewVontroller() {
    auto app = AppDelegate::current();
    auto nav = app ? app->nav() : nullptr;
    if (!nav) {
        return;
    }
    auto stack = nav->viewControllers();
    // Walks from the top of the stack down: with login A, another screen, login B and this screen,
    // B is found first and only what lies above it is popped. The number is filled in before the
    // pop, so the login screen appears with it already there.
    for (auto at = stack.rbegin(); at != stack.rend(); ++at) {
        if (auto login = std::dynamic_pointer_cast<LoginViewController>(*at)) {
            login->setType(0);
            login->setUserName(m_tel);
            nav->popToViewController(login, true);
            return;
        }
    }
    // Reached only when the stack holds no login screen.
    account_form::closePhoneFlow();
}

bool SetPwdViewController::textFieldShouldReturn(kit::ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void SetPwdViewController::touchesBegan(const kit::ui::Touches& touches) {
    cancelFirstResponder();
    MMViewController::touchesBegan(touches);
}

void SetPwdViewController::cancelFirstResponder() {
    // The three fields come from buildForm(), so this must not be called before viewDidLoad().
    for (const auto& field : {m_code.field, m_newPwd, m_confirmPwd}) {
        field->resignFirstResponder();
    }
}
