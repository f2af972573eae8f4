#pragma once
// The base of the two screens that log in with an own account, the account login screen and the
// first-launch login screen: the name and password fields, the form checks, the hand-over to the
// user manager, the wait box while a login runs and the outcomes the user manager reports through
// "ZorvaLogin" (an outside login's request started or succeeded, no reply, the server's words).

#include "MMViewController.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/TextField.h"

#include <cstdint>
#include <memory>
#include <string>

class UploadWaitView;

class OwnLoginController : public MMViewController, public kit::ui::TextFieldDelegate {
public:
    // The user manager's numbers in "ZorvaLogin".
    static constexpr int64_t OutsideLoginStarted = 0;
    static constexpr int64_t OutsideLoginSucceeded = 1;
    static constexpr int64_t LoginNotReached = 3;

    // Observes "ZorvaLogin" for as long as the screen lives.
    void viewDidLoad() override;

    // The "登录" button: the checks, then the login by e-mail address or mobile number.
    void login();
    // The system alert "提示" with the message; the server's "sign is wrong" reads "密码错误".
    void showAlertWithMessage(const std::string& message);
    // A tap beside the fields puts the keyboard away.
    void touchesBegan(const kit::ui::Touches& touches) override;
    bool textFieldShouldReturn(kit::ui::TextField& field) override;

    const std::shared_ptr<UploadWaitView>& uploadWaitView() const { return m_uploadWaitView; }

protected:
    // Whether the user manager treats the login as the first of a new version.
    virtual bool isFirstLaunch() const { return false; }
    // Just before the own login is handed over.
    virtual void willLogin() {}
    // An outside login succeeded.
    virtual void outsideLoginSucceeded() {}
    // A login's outcome came: the form may be used again.
    virtual void loginEnded() {}

    void zorvaLogin(const kit::Notification& notification);
    void showUpload();
    void hideUploadWithTitle(const std::string& title, int64_t state);
    void endEditing();

    std::shared_ptr<kit::ui::TextField> m_unameTF;
    std::shared_ptr<kit::ui::TextField> m_psdTF;
    std::shared_ptr<UploadWaitView> m_uploadWaitView;

private:
    kit::ObserverToken m_loginObserver;
};
