#include "LoginViewController.h"

#include "AppDelegate.h"
#include "MMUserInfoManager.h"
#include "StatUtils.h"
#include "Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Text.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextField.h"

using kit::ui::Color;
using kit::ui::Rect;

namespace {

std::shared_ptr<kit::ui::TextField> makeField(const Rect& frame, const std::string& placeholder) {
    auto field = std::make_shared<kit::ui::TextField>(frame);
    field->setTextColor(Color::black());
    field->setBackgroundColor(Color::fromRGB(232, 232, 232));
    field->setPlaceholder(placeholder);
    field->setLeftView(std::make_shared<kit::ui::View>(Rect{0, 0, 15, 40}));
    field->setLeftViewMode(kit::ui::TextFieldViewMode::Always);
    return field;
}

} // namespace

void LoginViewController::viewDidLoad() {
    view()->setBackgroundColor(Color::fromRGB(232, 232, 232));
    setEdgesForExtendedLayout(kit::ui::RectEdge::None);
    std::weak_ptr<LoginViewController> weak =
        std::static_pointer_cast<LoginViewController>(shared_from_this());
    m_loginObserver = kit::AppContext::current().notifications().addObserver(
        "ZorvaLogin", [weak](const kit::Notification& notification) {
            if (auto screen = weak.lock()) {
                screen->zorvaLogin(notification);
            }
        });
}

void LoginViewController::viewWillAppear(bool) {
    if (m_unameTF && !m_userName.empty()) {
        m_unameTF->setText(m_userName);
        m_unameTF->resignFirstResponder();
    }
    if (m_cpl == 0) {
        StatUtils::defStatUtils()->cachePVStatWithPVID("E02");
    }
}

void LoginViewController::setType(int64_t type) {
    initUI();
    m_type = type;
    setTitle("用户登录");
}

void LoginViewController::initUI() {
    double width = view()->bounds().size.width;
    auto panel = std::make_shared<kit::ui::View>(Rect{0, 0, width, 130});
    panel->setBackgroundColor(Color::white());
    view()->addSubview(panel);
    m_unameTF = makeField({20, 15, width - 40, 40}, "请输入邮箱/手机号");
    panel->addSubview(m_unameTF);
    m_psdTF = makeField({20, 70, width - 40, 40}, "密码");
    m_psdTF->setSecureTextEntry(true);
    panel->addSubview(m_psdTF);

    auto loginButton = kit::ui::Button::make(kit::ui::ButtonType::Custom, {20, 140, width - 40, 44});
    loginButton->setBackgroundColor(Color::fromRGB(228, 44, 49));
    loginButton->setTitle("登录");
    std::weak_ptr<LoginViewController> weak =
        std::static_pointer_cast<LoginViewController>(shared_from_this());
    loginButton->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
        if (auto screen = weak.lock()) {
            screen->login();
        }
    });
    view()->addSubview(loginButton);
}

void LoginViewController::login() {
    std::string name = m_unameTF ? m_unameTF->text() : std::string();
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
    if (std::optional<std::string> problem = Utils::isValidatePassword(password)) {
        showAlertWithMessage(*problem);
        return;
    }
    creditExchangeLogin();
    if (auto delegate = AppDelegate::current()) {
        delegate->OOType = email ? AppDelegate::EmailLoginPending : AppDelegate::MobileLoginPending;
    }
    auto manager = MMUserInfoManager::sharedPaser();
    if (email) {
        manager->zorvaLoginWithEmail(name, password, false);
    } else {
        manager->zorvaLoginWithTel(name, password, false);
    }
    m_unameTF->resignFirstResponder();
    m_psdTF->resignFirstResponder();
}

void LoginViewController::creditExchangeLogin() {
    if (m_cpl != -1) {
        kit::AppContext::current().notifications().post("UserNeedLogin", m_cpl);
    }
}

void LoginViewController::zorvaLogin(const kit::Notification& notification) {
    if (notification.objectAs<int64_t>()) {
        return; // a step of an outside login, or no reply: the wait and the tip say it
    }
    const std::string* message = notification.objectAs<std::string>();
    showAlertWithMessage(message && !message->empty() ? *message : "登录失败");
}

void LoginViewController::showAlertWithMessage(const std::string& message) {
    std::string shown = message == "sign is wrong" ? "密码错误" : message;
    auto alert = std::make_shared<kit::ui::AlertView>("提示", shown, std::weak_ptr<kit::ui::AlertViewDelegate>(), "确定");
    alert->show();
}
