/*
 * Lays out the login form in code and leads its buttons to the base's login, the two outside
 * logins or the phone steps. The form may be asked for by setType, setTel or setEmail in whatever
 * order, and a null m_unameTF is the sign that it still has to be built. Each login announces its
 * origin through creditExchangeLogin before it starts. The form hands out weak references to this
 * controller, so a shared_ptr must already own it when the form is built.
 */
#include "LoginViewController.h"

#include "AccountForm.h"
#include "FindPwdViewController.h"
#include "OpenOAuthManager.h"
#include "StatUtils.h"
#include "Utils.h"

#include "kit/base/AppContext.h"
#include "kit/ui/Label.h"

using kit::ui::Color;
using kit::ui::Rect;

void LoginViewController::viewDidLoad() {
    OwnLoginController::viewDidLoad();
    view()->setBackgroundColor(Color::fromRGB(232, 232, 232));
    if (Utils::getNightModeStatus()) {
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
}

void LoginViewController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    // An empty m_userName leaves the field alone, so a name put there by setTel or setEmail stays.
    // A stored one replaces the field's text on every appearance.
    if (m_unameTF && !m_userName.empty()) {
        m_unameTF->setText(m_userName);
        m_unameTF->resignFirstResponder();
    }
    if (m_cpl == 0) {
        StatUtils::defStatUtils()->cachePVStatWithPVID("E02");
    }
}

void LoginViewController::navLeftButtonAction() {
    // m_cpl starts at 0, the origin MineView passes, so a screen whose setCpl was not called also
    // counts as opened from there.
    if (m_cpl == 0) {
        kit::AppContext::current().notifications().post("MineViewStatPV");
    }
    MMViewController::navLeftButtonAction();
}

void LoginViewController::setType(int64_t type) {
    // One form for the life of the screen: a later call (the phone registration coming back)
    // asks for an empty form, not for a second one over the first.
    if (m_unameTF) {
        m_unameTF->setText("");
        m_psdTF->setText("");
    } else {
        initUI();
    }
    m_type = type;
    setTitle("用户登录");
}

void LoginViewController::initUI() {
    double width = view()->bounds().size.width;
    // The controller owns the view that holds these buttons; a strong reference in their handlers
    // would keep both alive for good.
    auto weak = weakSelf<LoginViewController>();
    std::weak_ptr<kit::ui::TextFieldDelegate> fieldDelegate = sharedSelf<LoginViewController>();

    // The fields take 15 to 55 and 70 to 110 of the panel's 130 points; the login button starts at
    // 140, ten points below the panel.
    auto panel = std::make_shared<kit::ui::View>(Rect{0, 0, width, 130});
    panel->setBackgroundColor(Color::white());
    view()->addSubview(panel);
    m_unameTF = account_form::insetField({20, 15, width - 40, 40}, "请输入邮箱/手机号");
    m_unameTF->setDelegate(fieldDelegate);
    panel->addSubview(m_unameTF);
    m_psdTF = account_form::insetField({20, 70, width - 40, 40}, "密码");
    m_psdTF->setSecureTextEntry(true);
    m_psdTF->setDelegate(fieldDelegate);
    panel->addSubview(m_psdTF);

    view()->addSubview(account_form::brandButton({20, 140, width - 40, 44}, "登录",
                                                 account_form::onScreen(weak, &LoginViewController::login)));
    view()->addSubview(account_form::textButton({10, 189, 100, 36}, "注册新账号", Color::fromRGB(228, 44, 49),
                                                account_form::onScreen(weak, &LoginViewController::registAction)));
    view()->addSubview(account_form::textButton({width - 100, 189, 90, 36}, "忘记密码?", Color::black(),
                                                account_form::onScreen(weak, &LoginViewController::retrievePwdAction)));

    // The panel sits at the view's origin, so 265 means the same height in both. Moving the panel
    // would move this label but not the picture buttons at 320.
    auto label = std::make_shared<kit::ui::Label>(Rect{0, 265, width, 20});
    label->setFont(kit::ui::Font::system(15));
    label->setTextAlignment(kit::ui::TextAlignment::Center);
    label->setText("通过第三方账号登录");
    panel->addSubview(label); // the panel does not clip: the label shows below it
    buildOutsideLogins(width);
}

void LoginViewController::buildOutsideLogins(double width) {
    auto weak = weakSelf<LoginViewController>();
    // The pair is centred with a gap of 60: at a width of 320 the buttons span 70 to 130 and 190
    // to 250.
    view()->addSubview(account_form::pictureButton({width / 2 - 90, 320, 60, 60}, "m_QQ.png", "m_QQ_h.png",
                                                   account_form::onScreen(weak, &LoginViewController::qqLoginAction)));
    view()->addSubview(
        account_form::pictureButton({width / 2 + 30, 320, 60, 60}, "m_weibo.png", "m_weibo_h.png",
                                    account_form::onScreen(weak, &LoginViewController::weiboLoginAction)));
}

void LoginViewController::willLogin() {
    creditExchangeLogin();
}

void LoginViewController::registAction() {
    account_form::pushPhoneStep("注册", FindPwdViewController::RegisterCode);
}

void LoginViewController::retrievePwdAction() {
    account_form::pushPhoneStep("请输入手机号码", FindPwdViewController::ResetCode);
}

// The caches stay: clearing them before the authorisation would lose the follow list and the
// archives even when the user then cancels the outside login.
void LoginViewController::qqLoginAction() {
    creditExchangeLogin();
    OpenOAuthManager::sharedManager()->qqLoginActionForShare(false);
}

void LoginViewController::weiboLoginAction() {
    creditExchangeLogin();
    OpenOAuthManager::sharedManager()->weiboLoginActionForShare(false);
}

void LoginViewController::creditExchangeLogin() {
    // Origin 0 is a real origin and is posted; only -1 stays silent.
    if (m_cpl != NoOrigin) {
        kit::AppContext::current().notifications().post("UserNeedLogin", m_cpl);
    }
}

void LoginViewController::setTel(const std::string& tel) {
    fillName(tel);
}

void LoginViewController::setEmail(const std::string& email) {
    fillName(email);
}

void LoginViewController::fillName(const std::string& name) {
    // A name may arrive before setType has run. The form is then built here, and a later setType
    // empties it, this name included, instead of building a second one.
    if (!m_unameTF) {
        initUI();
    }
    m_unameTF->setText(name);
    m_psdTF->setText("");
}
