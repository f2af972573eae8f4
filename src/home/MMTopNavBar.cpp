/*
 * Lays out the top bar and turns its taps and the "setUserConfig" notification into calls on a
 * weakly held delegate. initWithFrame makes the shared object first, then subscribes, builds and
 * colours it; build needs that shared owner for weakSelf, so it cannot run in the constructor. The
 * list style lives in the settings, and refreshListStyle moves it on before the delegate hears of
 * it.
 */
#include "MMTopNavBar.h"

#include "goods/ListStyleSet.h"
#include "widgets/BundlePicture.h"
#include "widgets/UIButton_Utils.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/GestureRecognizer.h"

using namespace kit::ui;

std::shared_ptr<MMTopNavBar> MMTopNavBar::initWithFrame(const Rect& frame) {
    auto bar = std::make_shared<MMTopNavBar>(frame);
    std::weak_ptr<MMTopNavBar> weak = bar;
    bar->m_styleObserver = kit::AppContext::current().notifications().addObserver(SetUserConfigNotification,
                                                                                  [weak](const kit::Notification&) {
                                                                                      // A strong capture would keep the bar alive for as
                                                                                      // long as the callback exists.
                                                                                      if (auto self = weak.lock()) {
                                                                                          self->refreshListStyle();
                                                                                      }
                                                                                  });
    bar->build();
    // Must follow build, which makes the image view and the buttons coloured here.
    bar->initColorWithStatus(Utils::getNightModeStatus());
    return bar;
}

MMTopNavBar::MMTopNavBar(const Rect& frame) : View(frame) {}

void MMTopNavBar::build() {
    double w = bounds().width();
    double h = bounds().height();
    setBackgroundColor(Color::withPattern(bundlePicture("nav_bg.png")));
    m_backImageView = std::make_shared<ImageView>(Rect{0, 0, w, h});
    // This red is the day look: by day initColorWithStatus leaves the image view without a
    // picture, and the colour shows.
    m_backImageView->setBackgroundColor(Color::fromRGB(228, 44, 49));
    addSubview(m_backImageView);

    std::weak_ptr<MMTopNavBar> weak = weakSelf<MMTopNavBar>();
    // Makes a tap handler from a delegate method. The generic parameter lets one closure serve
    // both buttons and the tap recognizer. Bar and delegate are locked at the moment of the tap,
    // so nothing happens once either is gone.
    auto call = [weak](void (MMTopNavBarDelegate::*action)()) {
        return [weak, action](auto&) {
            auto self = weak.lock();
            if (auto delegate = self ? self->delegate() : nullptr) {
                ((*delegate).*action)();
            }
        };
    };

    m_leftButton = Button::make(ButtonType::Custom, {0, 3, 45, h - 2});
    UIButton_Utils::setImage(*m_leftButton, bundlePicture("sort_notice.png"), LeftTitle);
    m_leftButton->titleLabel()->setFont(Font::system(10));
    m_leftButton->addTarget(ControlEvent::TouchUpInside, call(&MMTopNavBarDelegate::navLeftButtonAction));
    addSubview(m_leftButton);

    m_logoImg = std::make_shared<ImageView>(Rect{(w - 42) / 2, 10, 42, 21});
    m_logoImg->setImage(bundlePicture("top_Logo.png"));
    // The picture has to accept touches for its tap recognizer to fire.
    m_logoImg->setUserInteractionEnabled(true);
    m_logoImg->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>(call(&MMTopNavBarDelegate::clickTitleScrollToTopAction)));
    addSubview(m_logoImg);

    m_rightButton = Button::make(ButtonType::Custom, {w - 50, 0, 40, 40});
    m_rightButton->setImage(bundlePicture("top_mine.png"), ControlState::Normal);
    m_rightButton->addTarget(ControlEvent::TouchUpInside, call(&MMTopNavBarDelegate::navRightButtonAction));
    addSubview(m_rightButton);
}

void MMTopNavBar::initColorWithStatus(bool night) {
    m_backImageView->setImage(night ? bundlePicture("night_nav_bg_7.png") : nullptr);
    Color title = night ? Color::fromRGB(178, 178, 178) : Color::white();
    for (const auto& button : {m_leftButton, m_rightButton}) {
        button->setAlpha(night ? 0.7 : 1);
        button->setTitleColor(title, ControlState::Normal);
    }
}

void MMTopNavBar::refreshListStyle() {
    auto listDelegate = delegate();
    // Leaving before the settings are read keeps the stored style from moving on when there is no
    // page to restyle.
    if (!listDelegate) {
        return;
    }
    auto& settings = kit::AppContext::current().settings();
    int64_t next = ListStyleSet::nextStyleFromStyle(settings.integerForKey(ListStyleSet::SettingKey));
    // Stored before the delegate is called, so lists that read the setting while restyling find
    // the new style.
    settings.setInteger(ListStyleSet::SettingKey, next);
    settings.synchronize();
    listDelegate->navRfreshListStyleAction();
}
