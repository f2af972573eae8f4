#pragma once
// The full-screen login offered once, at the first launch of a version, over the start-up pages:
// the logo, the own-account form, the ways to the phone registration and the password reset, a
// sheet with the QQ and Weibo logins, and a link that skips the login. Its logins are first-launch
// logins: the user manager ends them with "firstLogin", on which the screen notes the first login
// ("isFirstLogin"), tells the app a user is in ("OpenUserInfo" with YES) and takes itself off the
// stack, as it does when the user skips it.

#include "OwnLoginController.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace kit::ui {
class View;
}

class FLoginViewController : public OwnLoginController {
public:
    // The skip link's tag.
    static constexpr int64_t PassTag = 111;

    // The login kind the kind choice asks for (0 ordinary, 1 micro-business); the screen is the
    // same for each.
    void setType(int64_t type) { m_type = type; }
    int64_t type() const { return m_type; }
    void setBackBlock(std::function<void()> block) { m_backBlock = std::move(block); }
    const std::function<void()>& backBlock() const { return m_backBlock; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void registAction();
    void retrievePwdAction();
    // Opens the outside-login sheet over the whole window, or closes it.
    void thirdLogin();
    void closeShareView();
    void weiboLoginAction();
    void qqLoginAction();
    // The skip link: the screen leaves, revealing the one below.
    void skip();

    bool isSheetOpen() const { return m_bgView != nullptr; }

protected:
    bool isFirstLaunch() const override { return true; }
    void outsideLoginSucceeded() override;

private:
    void buildForm();
    void buildLinks(double top);
    void firstLogin();
    void startOutsideLogin();
    void leave();

    int64_t m_type = 0;
    std::function<void()> m_backBlock;
    std::shared_ptr<kit::ui::View> m_bgView;
    kit::ObserverToken m_firstLoginObserver;
};
