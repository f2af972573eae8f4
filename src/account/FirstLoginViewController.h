#pragma once
// A full-screen choice for the first launch between an ordinary login, a micro-business (WeChat
// seller) login and logging in later; both logins open the first-launch login screen, which only
// stores the kind. No screen of the app opens it today: the first launch opens the login directly.

#include "MMViewController.h"

#include <cstdint>

namespace kit::ui {
class Button;
}

class FirstLoginViewController : public MMViewController {
public:
    static constexpr int64_t OrdinaryTag = 11;
    static constexpr int64_t WeishangTag = 12;
    static constexpr int64_t LaterTag = 13;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // By the button's tag: the first-launch login of that kind, or leaving the choice.
    void loginAction(int64_t tag);
};
