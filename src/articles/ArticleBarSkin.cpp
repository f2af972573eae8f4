#include "ArticleBarSkin.h"

#include "AppDelegate.h"
#include "MMViewController.h"

#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

namespace ArticleBarSkin {

namespace {

void setTitleColor(NavigationController& nav, const Color& color) {
    TitleTextAttributes attributes;
    attributes.color = color;
    attributes.font = Font::system(20);
    attributes.shadowOffset = {0, 0};
    nav.navigationBar().setTitleTextAttributes(attributes);
}

} // namespace

void removeOverlay(std::shared_ptr<ImageView>& overlay) {
    if (overlay) {
        overlay->removeFromSuperview();
        overlay.reset();
    }
}

void apply(NavigationController* nav, std::shared_ptr<ImageView>& overlay) {
    Application::shared().setStatusBarStyle(StatusBarStyle::Default);
    if (nav) {
        nav->setNavigationBarHidden(false, false);
        bool modern = Screen::current().systemVersionNumber() >= 7;
        nav->navigationBar().setBackgroundImage(bundlePicture(modern ? "art_nav_bg_7.png" : "art_nav_bg.png"));
        setTitleColor(*nav, Color::fromRGB(238, 51, 34));
    }
    removeOverlay(overlay);
    auto app = AppDelegate::current();
    if (Utils::getNightModeStatus() && app && app->window()) {
        overlay = Utils::nightModeImageViewWithFrame({0, 0, Screen::current().applicationFrame().width(), 64});
        app->window()->addSubview(overlay);
    }
}

void restore(NavigationController* nav, std::shared_ptr<ImageView>& overlay) {
    Application::shared().setStatusBarStyle(StatusBarStyle::BlackOpaque);
    removeOverlay(overlay);
    if (nav) {
        nav->navigationBar().setBackgroundImage(
            bundlePicture(MMViewController::navigationBarImageName(Utils::getNightModeStatus())));
        setTitleColor(*nav, Color::white());
    }
}

} // namespace ArticleBarSkin
