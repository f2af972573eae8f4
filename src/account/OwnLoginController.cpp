/*
 * Checks a name and password, hands them to the user manager and shows the outcome that comes back
 * as a notification. login() and zorvaLogin() are the two halves of one attempt: the first puts up
 * the wait box, the second takes it down with a result text. Subclasses provide the fields and
 * hook in through the virtual methods around these two steps.
 */
#include "OwnLoginController.h"

#include "AccountForm.h"
#include "AppDelegate.h"
#include "MMUserInfoManager.h"
#include "UploadWaitView.h"
#include "Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Text.h"

void OwnLoginController::viewDidLoad() {
    MMViewController::viewDidLoad();
    // The screen holds the observer token, so the callback captures only a weak pointer; a strong
    // one would keep the screen alive through its own member.
    auto weak = weakSelf<OwnLoginController>();
    m_loginObserver = kit::AppContext::current().notifications().addObserver(
        "ZorvaLogin", [weak](const kit::Notification& notification) {
            if (auto screen = weak.lock()) {
                screen->zorvaLogin(notification);
            }
        });
}

void OwnLoginController::login() {
    // A missing name field reads as empty and is refused by the length check, so the password
    // field is used below without a check of its own. Both fields must therefore be created
    // together.
    std::string name = m_unameTF ? m_unameTF->text() : std::string();
    // Length is counted in UTF-16 units, not bytes: "张三" counts as 2 and is refused, although it
    // takes 6 bytes in UTF-8.
    if (kit::utf16Length(name) < 3) {
        showAlertWithMessage("用户名不能少于3位!");
        return;
    }
    bool email = Utils::isValidateEmail(name);
    if (!email && !Utils::validateMobile(name)) {
        showAlertWithMessage("邮箱/手机号无效");
        return;
    }
    std::string password = m_psdTF->text();
    // The validator returns the message to show, and an empty optional means the password passed.
    if (std::optional<std::string> problem = Utils::isValidatePassword(password)) {
        showAlertWithMessage(*problem);
        return;
    }
    showUpload();
    willLogin();
    // The same email flag picks the pending kind here and the manager call below, so the two
    // always agree.
    if (auto delegate = AppDelegate::current()) {
        delegate->OOType = email ? AppDelegate::EmailLoginPending : AppDelegate::MobileLoginPending;
    }
    auto manager = MMUserInfoManager::sharedPaser();
    if (email) {
        manager->zorvaLoginWithEmail(name, password, isFirstLaunch());
    } else {
        manager->zorvaLoginWithTel(name, password, isFirstLaunch());
    }
    endEditing();
}

void OwnLoginController::zorvaLogin(const kit::Notification& notification) {
    view()->setUserInteractionEnabled(true);
    loginEnded();
    // The type of the notification's object decides its meaning: int64_t carries a state, a string
    // carries a failure text. A state without a branch, such as 2, changes nothing beyond the two
    // calls above.
    if (const int64_t* number = notification.objectAs<int64_t>()) {
        if (*number == OutsideLoginStarted) {
            showUpload();
        } else if (*number == OutsideLoginSucceeded) {
            hideUploadWithTitle("登录成功", 1);
            outsideLoginSucceeded();
        } else if (*number == LoginNotReached) {
            hideUploadWithTitle("网络不给力", 2);
        }
        return;
    }
    // Other number types are ignored here; otherwise they would fall through and be reported as a
    // failed login.
    if (notification.objectAs<int>() || notification.objectAs<bool>() || notification.objectAs<double>()) {
        return;
    }
    const std::string* text = notification.objectAs<std::string>();
    // No object or an empty string still has to tell the user something, so both become "登录失败".
    std::string message = text && !text->empty() ? *text : "登录失败";
    hideUploadWithTitle(message, 2);
    showAlertWithMessage(message);
}

void OwnLoginController::showUpload() {
    account_form::showWaitBox(*view(), m_uploadWaitView, "登录中...");
}

void OwnLoginController::hideUploadWithTitle(const std::string& title, int64_t state) {
    account_form::hideWaitBox(m_uploadWaitView, title, state);
}

void OwnLoginController::showAlertWithMessage(const std::string& message) {
    // Only this exact text is replaced; other messages are shown as they came.
    account_form::showAlert(message == "sign is wrong" ? "密码错误" : message, "确定");
}

void OwnLoginController::touchesBegan(const kit::ui::Touches& touches) {
    endEditing();
    MMViewController::touchesBegan(touches);
}

bool OwnLoginController::textFieldShouldReturn(kit::ui::TextField&) {
    endEditing();
    return true;
}

void OwnLoginController::endEditing() {
    // One check covers both fields, and a screen without them yet is left alone.
    if (m_unameTF) {
        m_unameTF->resignFirstResponder();
        m_psdTF->resignFirstResponder();
    }
}
