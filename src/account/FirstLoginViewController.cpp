/*
 * Draws a logo and three buttons, placed from the screen's width, and turns a tap into a
 * navigation step. The buttons share one handler, loginAction(), and differ by tag: two push the
 * login screen with a type of 0 or 1, the third pops this screen. The choice stays on the stack
 * beneath the login it opened.
 */
#include "FirstLoginViewController.h"

#include "BundlePicture.h"
#include "FLoginViewController.h"
#include "UIImageView_SeperateLine.h"

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

using kit::ui::Color;
using kit::ui::Rect;

namespace {

// Sizes in points; firstGap lies between the logo and the first button, secondGap between the two
// login buttons.
struct ButtonSizes {
    double width;
    double height;
    double firstGap;
    double secondGap;
};

// The two login buttons grow with the screen.
ButtonSizes buttonSizes(double appWidth) {
    // The widths are matched exactly, so any other width, even one above 414, takes the smallest
    // set. At 320 the logo ends at 242, the first button runs from 282 to 322 and the second
    // starts at 337.
    if (appWidth == 414) {
        return {230.76923076923077, 50, 45, 18};
    }
    if (appWidth == 375) {
        return {200, 40, 40, 15};
    }
    return {175, 40, 40, 15};
}

} // namespace

void FirstLoginViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    view()->setBackgroundColor(Color::fromRGB(245, 245, 245));
    Rect app = kit::ui::Screen::current().applicationFrame();
    double appWidth = app.size.width;
    auto logo = std::make_shared<kit::ui::ImageView>(Rect{0, 75, appWidth, appWidth * 0.521875});
    logo->setImage(bundlePicture("QR_first_logo.png"));
    view()->addSubview(logo);

    ButtonSizes sizes = buttonSizes(appWidth);
    double left = (appWidth - sizes.width) / 2;
    auto weak = weakSelf<FirstLoginViewController>();
    // The helper may capture by reference because it is used only inside this method. The tap
    // handler outlives the method and so copies the weak pointer and the tag.
    auto makeButton = [&](const Rect& frame, const std::string& title, int64_t tag) {
        auto button = kit::ui::Button::make(kit::ui::ButtonType::Custom, frame);
        button->setTitle(title);
        button->titleLabel()->setFont(kit::ui::Font::system(tag == LaterTag ? 13 : 16));
        button->setTag(tag);
        button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak, tag](kit::ui::Control&) {
            if (auto screen = weak.lock()) {
                screen->loginAction(tag);
            }
        });
        view()->addSubview(button);
        return button;
    };
    auto ordinary = makeButton({left, logo->frame().maxY() + sizes.firstGap, sizes.width, sizes.height}, "普通用户登录",
                               OrdinaryTag);
    ordinary->setBackgroundColor(Color::fromRGB(233, 62, 67));
    ordinary->setImage(bundlePicture("login_icon_user.png"));
    ordinary->setImageEdgeInsets({0, 0, 0, 15});
    auto weishang = makeButton({left, ordinary->frame().maxY() + sizes.secondGap, sizes.width, sizes.height},
                               "微商登录    ", WeishangTag);
    weishang->setBackgroundColor(Color::fromRGB(148, 196, 78));
    weishang->setImage(bundlePicture("login_icon_ws.png"));
    weishang->setImageEdgeInsets({0, 0, 0, 30});

    double laterTop = app.size.height - (appWidth == 414 ? 38.46153846153846 : 15);
    // Taking this margin off twice below always leaves a width of 175, centred.
    double laterLeft = (appWidth - 175) / 2;
    auto later = makeButton({laterLeft, laterTop, appWidth - 2 * laterLeft, 20}, "稍后再说，立即进入", LaterTag);
    later->setTitleColor(Color::fromRGB(20, 20, 20));
    auto line = UIImageView_SeperateLine::briefSeperateLineWithFrame(
        {(appWidth - 118) / 2, later->frame().maxY() - 1, 118, 0.5});
    line->setBackgroundColor(Color::fromRGB(192, 192, 192));
    view()->addSubview(line);
}

void FirstLoginViewController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(true, false);
    }
}

void FirstLoginViewController::loginAction(int64_t tag) {
    auto nav = navigationController();
    if (!nav) {
        return;
    }
    // Any tag but the two login ones leaves the choice, not just LaterTag.
    if (tag != OrdinaryTag && tag != WeishangTag) {
        nav->popViewController(false);
        return;
    }
    auto login = std::make_shared<FLoginViewController>();
    login->setType(tag == OrdinaryTag ? 0 : 1);
    // The stack holds the login screen and the login screen holds this block, so a strong pointer
    // to the stack would close a cycle and keep them all alive.
    std::weak_ptr<kit::ui::NavigationController> weakNav = nav;
    login->setBackBlock([weakNav] {
        if (auto stack = weakNav.lock()) {
            stack->popViewController(false);
        }
    });
    nav->pushViewController(login, false);
}
