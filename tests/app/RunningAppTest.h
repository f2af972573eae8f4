#pragma once
// Tests of the running app: the app's own delegate, on its first-run pages or, started once
// before, on its root screen.
#include "ScreenTest.h"

#include "app/AppDelegate.h"
#include "app/MainView.h"
#include "app/MainViewController.h"
#include "home/FirstView.h"

#include "kit/base/PackageInfo.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

#include <gtest/gtest.h>

#include <memory>

class RunningAppTest : public testing_support::ScreenTest {
protected:
    // Launches the app of version 3.7.1 on a fresh home and a screen of `screen` points: it opens on
    // its first-run pages.
    void launchApp(kit::ui::Size screen = kit::ui::Screen::Phone4) {
        headless::HostOptions options;
        options.packageInfo[kit::PackageInfo::ShortVersionKey] = "3.7.1";
        options.screenSize = screen;
        launchWith([] { return std::make_shared<AppDelegate>(); }, options);
    }
    // Launches the app and starts it again: it opens on the root screen.
    void launchPastFirstRun(kit::ui::Size screen = kit::ui::Screen::Phone4) {
        launchApp(screen);
        ASSERT_TRUE(host().relaunch());
    }
    // The root screen's home page; null when the root screen is not at the bottom of the stack.
    static std::shared_ptr<FirstView> homePage() {
        auto root = std::dynamic_pointer_cast<MainViewController>(AppDelegate::current()->nav()->viewControllers()[0]);
        return root ? root->mainView()->firstView() : nullptr;
    }
};
