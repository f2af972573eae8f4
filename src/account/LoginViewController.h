#pragma once
// The account login screen: a mobile number or an e-mail address and a password, the QQ and
// Weibo logins, and the ways to the phone registration and the password reset. It checks the
// form, tells the user manager where the login was asked for ("UserNeedLogin" with `cpl`) and
// hands the login to it; the outcome comes back through "ZorvaLogin", and on success the user
// manager takes the screen off the stack. Every screen that needs a logged-in user opens it.

#include "MobileRegistDelegate.h"
#include "OwnLoginController.h"
#include "RegistDelegate.h"

#include <cstdint>
#include <memory>
#include <string>

class LoginViewController : public OwnLoginController, public MobileRegistDelegate, public RegistDelegate {
public:
    // Where a login may be asked for: -1 hands nothing to the user manager.
    static constexpr int64_t NoOrigin = -1;

    // Where the login was asked for, handed over with "UserNeedLogin" before each login.
    void setCpl(int64_t cpl) { m_cpl = cpl; }
    int64_t cpl() const { return m_cpl; }
    // Builds the form the first time and empties it on every later call, stores the login kind
    // (0 ordinary, 1 micro-business, 2 asked for by a micro-business page; the screen is the same
    // for each) and titles the screen "用户登录". Call it before the screen shows.
    void setType(int64_t type);
    int64_t type() const { return m_type; }
    // A name the name field shows when the screen comes into view.
    void setUserName(std::string userName) { m_userName = std::move(userName); }
    const std::string& userName() const { return m_userName; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The back button: the Mine page counts its page view again when it opened this screen.
    void navLeftButtonAction() override;

    // The buttons ("登录" is the base's login()).
    void registAction();
    void retrievePwdAction();
    void qqLoginAction();
    void weiboLoginAction();

    // A number or an address just registered: it fills the name field, the password starts empty.
    void setTel(const std::string& tel) override;
    void setEmail(const std::string& email) override;

protected:
    // "UserNeedLogin" with the origin before the login goes out.
    void willLogin() override;

private:
    void initUI();
    void buildOutsideLogins(double width);
    void creditExchangeLogin();
    void fillName(const std::string& name);

    int64_t m_cpl = 0;
    int64_t m_type = 0;
    std::string m_userName;
};
