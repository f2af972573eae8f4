/*
 * Switches the navigation bar between the article look and the app's common look. A screen passes
 * the same overlay pointer to `apply` and later to `restore`, since that pointer is the only
 * record kept of the night view laid in the window. Both calls set the status bar style, the bar's
 * picture and the title's colour.
 */
#include "ArticleBarSkin.h"

#include "AppDelegate.h"
#include "MMViewController.h"

#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

#include "kit/ui/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

namespace ArticleBarSkin {

namespace {

// The screen's back button (the base screen's) shows the light bar's arrow, pressed or not.
void showBackArrow(MMViewController& screen) {
    // Without a left item, or with a custom view that is not a Button, the arrow is left as it is.
    auto item = screen.navigationItem().leftBarButtonItem();
    if (auto back = item ? std::dynamic_pointer_cast<Button>(item->customView()) : nullptr) {
        back->setImage(bundlePicture(BackPicture), ControlState::Normal);
        back->setImage(bundlePicture(BackPicture), ControlState::Highlighted);
    }
}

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

void apply(MMViewController& screen, std::shared_ptr<ImageView>& overlay) {
    Application::shared().setStatusBarStyle(StatusBarStyle::Default);
    showBackArrow(screen);
    if (auto nav = screen.navigationController()) {
        nav->setNavigationBarHidden(false, false);
        bool modern = Screen::current().systemVersionNumber() >= 7;
        nav->navigationBar().setBackgroundImage(bundlePicture(modern ? "art_nav_bg_7.png" : "art_nav_bg.png"));
        setTitleColor(*nav, Color::fromRGB(238, 51, 34));
    }
    // Dropping the old overlay first keeps repeated calls from stacking night views, and clears it
    // when night mode has been switched off since.
    removeOverlay(overlay);
    auto app = AppDelegate::current();
    if (Utils::getNightModeStatus() && app && app->window()) {
        // The bar lies outside the screen's own view, so the overlay goes into the window. It does
        // not leave with the screen: the caller has to take it away.
        overlay = Utils::nightModeImageViewWithFrame({0, 0, Screen::current().applicationFrame().width(), 64});
        app->window()->addSubview(overlay);
    }
}

// `nav` may be null; the status bar and the overlay are still put back then.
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
