/*
 * Checks an address and a password, posts them as a form and shows the outcome in a wait box and
 * an alert. regist() validates, requestRegist() sends and handleRegist() reads the reply. A
 * success does not close the screen by itself: the alert's button does, through
 * alertViewClickedButtonAtIndex(), after the delegate has been told. Callbacks hold the screen
 * weakly, so a reply that comes after it has gone does nothing.
 */
#include "RegistViewController.h"

#include "AccountForm.h"
#include "AppConfig.h"
#include "AppDelegate.h"
#include "MMHTTPRequest.h"
#include "OpenOAuthManager.h"
#include "UIImageView_SeperateLine.h"
#include "Utils.h"

#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"

using kit::ui::Color;
using kit::ui::Rect;

namespace {

constexpr double FieldRowHeight = 60;

std::shared_ptr<kit::ui::Label> fieldCaption(double y, const std::string& text) {
    auto label = std::make_shared<kit::ui::Label>(Rect{0, y, 80, FieldRowHeight});
    label->setTextAlignment(kit::ui::TextAlignment::Right);
    label->setText(text);
    return label;
}

// The field starts 10 to the right of its caption, which ends at 80, and stops 10 short of the
// edge: on a width of 320 it runs from 90 to 310.
std::shared_ptr<kit::ui::TextField> rowField(double y, double width, const std::string& placeholder) {
    auto field = std::make_shared<kit::ui::TextField>(Rect{90, y, width - 100, FieldRowHeight});
    field->setTextColor(Color::black());
    field->setBorderStyle(kit::ui::TextBorderStyle::None);
    field->setBackgroundColor(Color::clear());
    field->setPlaceholder(placeholder);
    return field;
}

} // namespace

void RegistViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    view()->setBackgroundColor(Color::fromRGB(232, 232, 232));
    setTitle("注册");
    m_contentView = std::make_shared<kit::ui::ScrollView>(view()->bounds());
    m_contentView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    m_contentView->setBackgroundColor(Color::clear());
    view()->addSubview(m_contentView);
    buildForm(m_contentView->bounds().size.width);
}

void RegistViewController::buildForm(double width) {
    std::weak_ptr<kit::ui::TextFieldDelegate> fieldDelegate = sharedSelf<RegistViewController>();
    // Two rows of 60 fill 0 to 120, and the extra point lets the bottom separator start inside the
    // panel. The separator between the rows is indented by 20, while the top and bottom ones start
    // at the edge.
    auto panel = std::make_shared<kit::ui::View>(Rect{0, 0, width, 121});
    panel->setBackgroundColor(Color::white());
    panel->addSubview(fieldCaption(0, "邮    箱"));
    m_emailTF = rowField(0, width, "请输入常用邮箱");
    m_emailTF->setKeyboardType(kit::ui::KeyboardType::EmailAddress);
    m_emailTF->setDelegate(fieldDelegate);
    panel->addSubview(m_emailTF);
    panel->addSubview(fieldCaption(FieldRowHeight, "密    码"));
    m_psdTF = rowField(FieldRowHeight, width, "6-24位字符");
    m_psdTF->setSecureTextEntry(true);
    m_psdTF->setDelegate(fieldDelegate);
    panel->addSubview(m_psdTF);
    for (kit::ui::Point at : {kit::ui::Point{0, 0}, kit::ui::Point{20, FieldRowHeight}, kit::ui::Point{0, 120}}) {
        panel->addSubview(UIImageView_SeperateLine::perBriefSeperateLineWithPosition(at));
    }
    m_contentView->addSubview(panel);

    auto button = account_form::brandButton(
        {20, 131, width - 40, 44}, "注册",
        account_form::onScreen(weakSelf<RegistViewController>(), &RegistViewController::regist));
    m_contentView->addSubview(button);

    // From here on positions follow from the button's bottom edge: 131 + 44 = 175, so the label
    // takes 205 to 225 and the picture buttons start at 260.
    auto label = std::make_shared<kit::ui::Label>(Rect{0, button->frame().maxY() + 30, width, 20});
    label->setFont(kit::ui::Font::system(15));
    label->setTextAlignment(kit::ui::TextAlignment::Center);
    label->setText("通过第三方账号登录");
    m_contentView->addSubview(label);
    buildOutsideLogins(width, label->frame().maxY() + 35);
}

// The two 60-wide buttons stand 20 either side of the middle: on a width of 320 they cover 80 to
// 140 and 180 to 240. The scrollable height is set here because this is the lowest row; with top
// at 260 it becomes 260 + 60 + 20 = 340.
void RegistViewController::buildOutsideLogins(double width, double top) {
    auto weak = weakSelf<RegistViewController>();
    m_contentView->addSubview(
        account_form::pictureButton({width / 2 - 80, top, 60, 60}, "m_QQ.png", "m_QQ_h.png",
                                    account_form::onScreen(weak, &RegistViewController::qqLoginAction)));
    auto weibo = account_form::pictureButton({width / 2 + 20, top, 60, 60}, "m_weibo.png", "m_weibo_h.png",
                                             account_form::onScreen(weak, &RegistViewController::weiboLoginAction));
    m_contentView->addSubview(weibo);
    m_contentView->setContentSize({width, weibo->frame().maxY() + 20});
}

void RegistViewController::regist() {
    std::string email = m_emailTF->text();
    std::string password = m_psdTF->text();
    // Holds the first problem found, and stays empty when the form may be sent. The password is
    // looked at only once the address has passed, so the user gets one alert at a time.
    std::optional<std::string> problem;
    if (email.empty()) {
        problem = "邮箱不能为空";
    } else if (!Utils::isValidateEmail(email)) {
        problem = "邮箱无效";
    } else {
        problem = Utils::isValidatePassword(password);
    }
    if (problem) {
        account_form::showAlert(*problem, "OK");
        return;
    }
    // The box is kept in m_uploadWaitView, where handleRegist() finds it again to close it.
    account_form::showWaitBox(*view(), m_uploadWaitView, "注册中...");
    requestRegist(email, password);
}

void RegistViewController::requestRegist(const std::string& email, const std::string& password) {
    // The address serves as the user name too. A device without an identifier sends an empty
    // "device_id" instead of leaving the field out.
    MMHTTPRequest::Pairs pairs = {{"email", email},       {"user_name", email},
                                  {"password", password}, {"device_id", Utils::getUUID().value_or("")},
                                  {"app_id", "1"},        {"device_type", "ios"}};
    auto request =
        MMHTTPRequest::postFormWithBaseURLString(AppConfig::shared()->apiRoot() + "User/nativeRegister", pairs, {});
    // The request slot is a member of this screen, so a callback owning the screen would form a
    // cycle for as long as the slot kept it.
    auto weak = weakSelf<RegistViewController>();
    m_registRequest.start(request, [weak](const MMReplyEnvelope& reply) {
        if (auto screen = weak.lock()) {
            screen->handleRegist(reply);
        }
    });
}

void RegistViewController::handleRegist(const MMReplyEnvelope& reply) {
    // Done before the outcome is looked at, so that after a failure of either kind the form can be
    // used for another try.
    view()->setUserInteractionEnabled(true);
    // Without a reply there is no server text to show, so this case ends with a message and the
    // box, and no alert follows.
    if (reply.outcome == MMReplyOutcome::TransportFailure) {
        showMessage("哎呀，网络不给力，稍后试试吧");
        account_form::hideWaitBox(m_uploadWaitView, "注册失败", 2);
        return;
    }
    account_form::hideWaitBox(m_uploadWaitView, reply.succeeded() ? "注册成功" : "注册失败", 1);
    if (reply.succeeded()) {
        // Only the success alert gets this screen as its delegate. Dismissing a failure alert
        // therefore leaves the screen open with the fields as they were.
        account_form::showAlert("注册成功", "OK", weakSelf<RegistViewController>());
        return;
    }
    // A reply that cannot be read is no registration either; the user is told so.
    account_form::showAlert(reply.messageOr("注册失败"), "OK");
}

void RegistViewController::alertViewClickedButtonAtIndex(kit::ui::AlertView&, int) {
    // The button index is ignored, so whichever button is pressed closes the screen. The delegate
    // is told while the screen is still on the navigation stack, and one that no longer exists is
    // skipped without stopping the pop.
    if (auto delegate = m_delegate.lock()) {
        delegate->setEmail(m_emailTF->text());
    }
    if (auto app = AppDelegate::current(); app && app->nav()) {
        app->nav()->popViewController(true);
    }
}

// The pending type is recorded before the login starts, so it is already in place for whatever the
// login sets off. Without an app delegate the login still starts, only unrecorded.
void RegistViewController::qqLoginAction() {
    if (auto app = AppDelegate::current()) {
        app->OOType = AppDelegate::QQPending;
    }
    OpenOAuthManager::sharedManager()->qqLoginActionForShare(false);
}

void RegistViewController::weiboLoginAction() {
    if (auto app = AppDelegate::current()) {
        app->OOType = AppDelegate::WeiboPending;
    }
    OpenOAuthManager::sharedManager()->weiboLoginActionForShare(false);
}

void RegistViewController::touchesBegan(const kit::ui::Touches& touches) {
    endEditing();
    MMViewController::touchesBegan(touches);
}

// Both fields are made by buildForm(), so this must not run before viewDidLoad().
void RegistViewController::endEditing() {
    m_emailTF->resignFirstResponder();
    m_psdTF->resignFirstResponder();
}
