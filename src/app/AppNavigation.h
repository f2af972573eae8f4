#pragma once
// The application delegate's navigation stack, for screens and parts that push or pop on it from
// outside a screen of their own; null while the app has none.

#include "AppDelegate.h"

#include "kit/ui/NavigationController.h"

#include <memory>

inline std::shared_ptr<kit::ui::NavigationController> appNav() {
    auto app = AppDelegate::current();
    return app ? app->nav() : nullptr;
}
