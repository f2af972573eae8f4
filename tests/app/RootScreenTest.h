#pragma once
// Screen tests of the root screen: the shared screen fixture with the root screen shown at the
// root of the navigation stack.
#include "MainViewController.h"

#include "ScreenTest.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"

#include <memory>

class RootScreenTest : public testing_support::ScreenTest {
protected:
    std::shared_ptr<MainViewController> showRoot() {
        std::shared_ptr<MainViewController> root;
        showScreen([&] {
            root = MainViewController::init();
            return root;
        });
        return root;
    }
    static kit::Settings& settings() { return kit::AppContext::current().settings(); }
};
