#pragma once
// The account login screen: a mobile number or an e-mail address and a password. It checks the
// form, tells the user manager where the login was asked for ("UserNeedLogin" with `cpl`) and
// hands the login to it; the outcome comes back through "ZorvaLogin", and on success the user
// manager moves the navigation.

#include "kit/base/NotificationCenter.h"
#include "kit/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kit::ui {
class TextField;
}

class LoginViewController : public kit::ui::ViewController {
public:
    void setCpl(int64_t cpl) { m_cpl = cpl; }
    int64_t cpl() const { return m_cpl; }
    // Lays a fresh form and titles the screen "用户登录"; call it before the screen shows.
    void setType(int64_t type);
    int64_t type() const { return m_type; }
    void setUserName(std::string userName) { m_userName = std::move(userName); }
    const std::string& userName() const { return m_userName; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The "登录" button.
    void login();
    void showAlertWithMessage(const std::string& message);

private:
    void initUI();
    void creditExchangeLogin();
    void zorvaLogin(const kit::Notification& notification);

    int64_t m_cpl = 0;
    int64_t m_type = 0;
    std::string m_userName;
    std::shared_ptr<kit::ui::TextField> m_unameTF;
    std::shared_ptr<kit::ui::TextField> m_psdTF;
    kit::ObserverToken m_loginObserver;
};
