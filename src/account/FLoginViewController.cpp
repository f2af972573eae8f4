/*
 * Builds the login page in code and ends it along several short paths that meet in leave(). The
 * form's button runs the inherited login; the links lead to a phone step, to the outside-login
 * sheet or out of the screen. An outside login turns the "firstLogin" setting on, then hands over
 * to OpenOAuthManager, and its end comes back as the "firstLogin" notification or as
 * outsideLoginSucceeded(). leave() closes the sheet, clears the setting and pops the screen.
 */
#include "FLoginViewController.h"

#include "AccountForm.h"
#include "BundlePicture.h"
#include "FindPwdViewController.h"
#include "OpenOAuthManager.h"
#include "UIImageView_SeperateLine.h"
#include "Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

using kit::ui::Color;
using kit::ui::Rect;

namespace {

kit::ui::Rect applicationFrame() {
    return kit::ui::Screen::current().applicationFrame();
}

} // namespace

void FLoginViewController::viewDidLoad() {
    OwnLoginController::viewDidLoad();
    view()->setBackgroundColor(Color::fromRGB(245, 245, 245));
    auto weak = weakSelf<FLoginViewController>();
    // The notification and the setting share the name "firstLogin" but are separate: this screen
    // writes the setting and only listens for the notification. The callback holds the screen
    // weakly, so the observer does not keep it alive.
    m_firstLoginObserver =
        kit::AppContext::current().notifications().addObserver("firstLogin", [weak](const kit::Notification&) {
            if (auto screen = weak.lock()) {
                screen->firstLogin();
            }
        });
    buildForm();
}

void FLoginViewController::viewWillAppear(bool animated) {
    OwnLoginController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        // Hidden at every appearance and not once at load, so the bar is hidden again when the
        // user comes back from a pushed screen.
        nav->setNavigationBarHidden(true, false);
    }
}

// Lays the page out downwards, each block placed from the bottom edge of the one before. With both
// widths at 320 the logo is 320 * 0.521875 = 167 high and ends at 242, the panel ends at 331, the
// login button runs from 346 to 390 and the links start at 395. Changing one height moves all that
// follows except the skip link, which is placed from the bottom.
void FLoginViewController::buildForm() {
    double appWidth = applicationFrame().size.width;
    double width = view()->bounds().size.width;
    auto logo = std::make_shared<kit::ui::ImageView>(Rect{0, 75, appWidth, appWidth * 0.521875});
    logo->setImage(bundlePicture("QR_login_logo.png"));
    view()->addSubview(logo);

    // The height of 89 is two fields of 44 with one point between them: the first covers 0 to 44,
    // the second 45 to 89.
    auto panel = std::make_shared<kit::ui::View>(Rect{20, logo->frame().maxY(), width - 40, 89});
    panel->setBorderWidth(0.5);
    panel->setBorderColor(Color::fromRGB(223, 223, 225));
    std::weak_ptr<kit::ui::TextFieldDelegate> fieldDelegate = sharedSelf<FLoginViewController>();
    m_unameTF = account_form::insetField({0, 0, width - 40, 44}, "请输入邮箱/手机号");
    m_psdTF = account_form::insetField({0, 45, width - 40, 44}, "密码");
    m_psdTF->setSecureTextEntry(true);
    for (const auto& field : {m_unameTF, m_psdTF}) {
        field->setBackgroundColor(Color::white());
        field->setDelegate(fieldDelegate);
        panel->addSubview(field);
    }
    view()->addSubview(panel);

    auto loginButton = account_form::brandButton(
        {20, panel->frame().maxY() + 15, width - 40, 44}, "登录",
        account_form::onScreen(weakSelf<FLoginViewController>(), &FLoginViewController::login));
    view()->addSubview(loginButton);
    buildLinks(loginButton->frame().maxY() + 5);
}

void FLoginViewController::buildLinks(double top) {
    Rect app = applicationFrame();
    // Three equal links between margins of 10: a width of 320 gives 100 each, at 10, 110 and 210.
    double third = (app.size.width - 20) / 3;
    auto weak = weakSelf<FLoginViewController>();
    const Color grey = Color::fromRGB(199, 199, 205);
    view()->addSubview(account_form::textButton({10, top, third, 36}, "注册新账号", grey,
                                                account_form::onScreen(weak, &FLoginViewController::registAction)));
    view()->addSubview(
        account_form::textButton({10 + third, top, third, 36}, "忘记密码?", grey,
                                 account_form::onScreen(weak, &FLoginViewController::retrievePwdAction)));
    view()->addSubview(account_form::textButton({10 + 2 * third, top, third, 36}, "第三方登录", grey,
                                                account_form::onScreen(weak, &FLoginViewController::thirdLogin)));

    // Counted from the application frame's height, not the view's. A height of 548 puts the link
    // at 533 to 553, five points past that height, so the view has to be taller than the
    // application frame to show it whole. At width 414 the link ends about 18 points above that
    // height instead.
    double passTop = app.size.height - (app.size.width == 414 ? 38.46153846153846 : 15);
    auto pass =
        account_form::textButton({(app.size.width - 120) / 2, passTop, 120, 20}, "稍后再说，立即进入",
                                 Color::fromRGB(20, 20, 20), account_form::onScreen(weak, &FLoginViewController::skip));
    pass->titleLabel()->setFont(kit::ui::Font::system(13));
    pass->setTag(PassTag);
    view()->addSubview(pass);
    // Added after the link and inside its lower edge, so the line is drawn over the button as an
    // underline.
    auto line = UIImageView_SeperateLine::briefSeperateLineWithFrame(
        {pass->frame().minX(), pass->frame().maxY() - 2, 120, 0.5});
    line->setBackgroundColor(Color::fromRGB(192, 192, 192));
    view()->addSubview(line);
}

void FLoginViewController::registAction() {
    account_form::pushPhoneStep("注册", FindPwdViewController::RegisterCode);
}

void FLoginViewController::retrievePwdAction() {
    account_form::pushPhoneStep("请输入手机号码", FindPwdViewController::ResetCode);
}

void FLoginViewController::thirdLogin() {
    if (isSheetOpen()) {
        closeShareView();
        return;
    }
    Rect screen = kit::ui::Screen::current().bounds();
    double appWidth = applicationFrame().size.width;
    m_bgView = std::make_shared<kit::ui::View>(screen);
    m_bgView->addSubview(Utils::nightModeImageViewWithFrame(screen));
    // The top of 25 and the height of 200 are provisional; both are replaced once the close
    // button's bottom is known.
    auto panel = std::make_shared<kit::ui::View>(Rect{appWidth * 0.1, 25, appWidth * 0.8, 200});
    panel->setBackgroundColor(Color::white());
    panel->setCornerRadius(5);
    panel->setClipsToBounds(true);
    double width = panel->bounds().size.width;
    auto title = std::make_shared<kit::ui::Label>(Rect{0, 15, width, 25});
    title->setFont(kit::ui::Font::boldSystem(16));
    title->setTextAlignment(kit::ui::TextAlignment::Center);
    title->setText("第三方账号登录");
    panel->addSubview(title);
    auto weak = weakSelf<FLoginViewController>();
    panel->addSubview(
        account_form::pictureButton({width / 2 - 90, 55, 56, 56}, "share_sina.png", "share_sina.png",
                                    account_form::onScreen(weak, &FLoginViewController::weiboLoginAction)));
    panel->addSubview(account_form::pictureButton({width / 2 + 30, 55, 56, 56}, "share_qq.png", "share_qq.png",
                                                  account_form::onScreen(weak, &FLoginViewController::qqLoginAction)));
    auto line = UIImageView_SeperateLine::briefSeperateLineWithFrame({0, 159, width, 0.5});
    line->setBackgroundColor(Color::fromRGB(187, 187, 187));
    panel->addSubview(line);
    auto close = account_form::textButton({0, 159.5, width, 40}, "关闭", Color::fromRGB(0, 122, 255),
                                          account_form::onScreen(weak, &FLoginViewController::closeShareView));
    close->titleLabel()->setFont(kit::ui::Font::system(16));
    panel->addSubview(close);
    // The close button ends at 159.5 + 40 = 199.5, which becomes the panel's height. The centre is
    // set afterwards, because setting the frame later would put the panel back at the top.
    panel->setFrame({appWidth * 0.1, 0, appWidth * 0.8, close->frame().maxY()});
    panel->setCenter({screen.midX(), screen.midY()});
    m_bgView->addSubview(panel);
    // The window's back is its "关闭".
    m_bgView->setBackAction([weak] {
        if (auto screen = weak.lock()) {
            screen->closeShareView();
        }
    });
    if (auto window = kit::ui::Window::keyWindow()) {
        window->addSubview(m_bgView);
    }
}

// Does nothing without an open sheet, so leave() can call it on every path. Dropping m_bgView is
// what makes isSheetOpen() false again.
void FLoginViewController::closeShareView() {
    if (m_bgView) {
        m_bgView->removeFromSuperview();
        m_bgView.reset();
    }
}

void FLoginViewController::weiboLoginAction() {
    startOutsideLogin();
    OpenOAuthManager::sharedManager()->weiboLoginActionForShare(false);
}

void FLoginViewController::qqLoginAction() {
    startOutsideLogin();
    OpenOAuthManager::sharedManager()->qqLoginActionForShare(false);
}

// The caches stay, as on the account login screen; the user manager takes the coming outside login
// for a first-launch login while "firstLogin" is on.
void FLoginViewController::startOutsideLogin() {
    closeShareView();
    kit::Settings& settings = kit::AppContext::current().settings();
    settings.setBool("firstLogin", true);
    settings.synchronize();
}

void FLoginViewController::outsideLoginSucceeded() {
    leave();
}

// "isFirstLogin" is stored before "OpenUserInfo" goes out, so whoever answers the post can already
// read it. Leaving comes last, after the app was told.
void FLoginViewController::firstLogin() {
    kit::AppContext& app = kit::AppContext::current();
    app.settings().setBool("isFirstLogin", true);
    app.settings().synchronize();
    app.notifications().post("OpenUserInfo", true);
    leave();
}

void FLoginViewController::skip() {
    leave();
}

// An outside login started here and cancelled or refused leaves the setting on; were it kept, a
// later outside login from the account login screen would be taken for a first-launch login.
void FLoginViewController::leave() {
    closeShareView();
    kit::Settings& settings = kit::AppContext::current().settings();
    settings.removeObjectForKey("firstLogin");
    settings.synchronize();
    auto nav = navigationController();
    // Pops only while this screen is on top, so a second call after the screen has left does not
    // take another screen off the stack.
    if (nav && nav->topViewController().get() == this) {
        nav->popViewController(false);
    }
}
