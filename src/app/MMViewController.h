#pragma once
// The base of the app's screens: the back button that pops `nav`, the layout without extended
// edges, the navigation bar's day or night skin, the page reported to the usage-analytics client
// under the screen's class name, the tip bar hidden when the screen goes, and the shared states
// of a screen that loads: loading (MMIndicatorView), empty (HasNotView) and a message in the tip
// bar. README.md beside this file shows how a screen is written on it.

#include "kit/base/NotificationCenter.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <string>

class HasNotView;
class MMIndicatorView;

// It is also the delegate of the stack's swipe back, with the recognizer's own answers.
class MMViewController : public kit::ui::ViewController, public kit::ui::GestureRecognizerDelegate {
public:
    // Where the tip bar slides in on a screen with the navigation bar (status bar and bar above).
    static constexpr double TipOriginY = 64;

    MMViewController();
    ~MMViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The back action: pops the app's stack, animated. A screen whose leaving does more (hands
    // its item back, reports a page) overrides it, and its back button, its swipe and the
    // window's back all run it.
    virtual void navLeftButtonAction();
    // The window's back (the desktop's Esc) is the back button's: the screen's own back action.
    bool backRequested() override;
    // The "nightMode" handler: the notification's object (a boolean, absent = NO) picks the skin.
    void changeSkin(const kit::Notification& notification);
    // The navigation bar's background picture for a night-mode state, by system version.
    static std::string navigationBarImageName(bool night);

    double viewWidth();
    double viewHeight();

    // The loading state: a loading view over the whole view, made on first use.
    void showLoading();
    void hideLoading();
    bool isLoading() const;
    // The empty state: the placeholder over the view while `empty` holds.
    void showEmpty(bool empty);
    bool isShowingEmpty() const;
    // A message in the tip bar (the server's "errmsg", a network tip ...).
    void showMessage(const std::string& message);

    const std::shared_ptr<MMIndicatorView>& indicatorView() const { return m_indicatorView; }
    const std::shared_ptr<HasNotView>& hasNotView() const { return m_hasNotView; }

private:
    kit::ObserverToken m_nightModeObserver;
    std::shared_ptr<MMIndicatorView> m_indicatorView;
    std::shared_ptr<HasNotView> m_hasNotView;
};
