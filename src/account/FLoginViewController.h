#pragma once
// The login screen of the first launch of a version, pushed over the start-up pages. A login made
// from it is reported by the user manager with "firstLogin"; the screen then notes the first login
// ("isFirstLogin"), tells the app a user is in ("OpenUserInfo" with YES) and takes itself off the
// stack, as it does when the user skips it.

#include "kit/base/NotificationCenter.h"
#include "kit/ui/ViewController.h"

class FLoginViewController : public kit::ui::ViewController {
public:
    void viewDidLoad() override;
    // Leaves the first-launch login for the app.
    void skip();

private:
    void firstLoginDone();

    kit::ObserverToken m_firstLoginObserver;
};
