#include "FLoginViewController.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"

void FLoginViewController::viewDidLoad() {
    view()->setBackgroundColor(kit::ui::Color::white());
    std::weak_ptr<FLoginViewController> weak = std::static_pointer_cast<FLoginViewController>(shared_from_this());
    m_firstLoginObserver =
        kit::AppContext::current().notifications().addObserver("firstLogin", [weak](const kit::Notification&) {
            if (auto screen = weak.lock()) {
                screen->firstLoginDone();
            }
        });
    kit::ui::Rect bounds = view()->bounds();
    auto skipButton = kit::ui::Button::make(kit::ui::ButtonType::Custom,
                                            {bounds.size.width - 80, bounds.size.height - 60, 60, 36});
    skipButton->setTitle("跳过");
    skipButton->setTitleColor(kit::ui::Color::fromRGB(228, 44, 49));
    skipButton->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
        if (auto screen = weak.lock()) {
            screen->skip();
        }
    });
    view()->addSubview(skipButton);
}

void FLoginViewController::firstLoginDone() {
    kit::AppContext& app = kit::AppContext::current();
    app.settings().setBool("isFirstLogin", true);
    app.settings().synchronize();
    app.notifications().post("OpenUserInfo", true);
    skip();
}

void FLoginViewController::skip() {
    if (auto nav = navigationController()) {
        if (nav->topViewController().get() == this) {
            nav->popViewController(false);
        }
    }
}
