/*
 * Takes the pictures of the activity tab and of the activity screen pushed over it. The tab comes
 * first, then openActivityScreen pushes the screen, and its official page, reminders and sellers'
 * lists follow in turn. A page that does not load costs its own picture, while a missing tab or
 * screen ends the walk early.
 */
#include "ActivityTabWalk.h"

#include "ActivityWalkSteps.h"
#include "Host.h"
#include "WalkPictures.h"
#include "WalkSteps.h"

#include "activities/AcNotificationController.h"
#include "activities/ActivityViewController.h"
#include "activities/FGFActivityView.h"
#include "activities/HBActivityView.h"
#include "activities/HBWebView.h"
#include "activities/PreActivityController.h"

#include "kit/ui/Switch.h"

#include <memory>

namespace headless {

namespace {

// The official page's web page has loaded (or failed) and its loading view is gone.
bool officialPageLoaded(Host& host, const FGFActivityView& tab) {
    auto official = tab.officialPage();
    auto web = official ? official->webView() : nullptr;
    return web && waitUntil(host, [&] { return !web->isShowingIndicator(); });
}

// Needs the activity screen on top, since its alarm view is what gets tapped. The depth is read
// before that tap, so the popTo at the end uncovers the activity screen again for the sellers'
// pages.
void pictureReminders(Host& host, WalkPictures& pictures, ActivityViewController& screen) {
    auto depth = stackDepth();
    if (!stepDone(host, screen.alarmView() && host.tap(screen.alarmView()), "activity screen: the alarm took no tap")) {
        return;
    }
    host.advance(1);
    auto reminders = expectScreen<AcNotificationController>(host, "the activity reminders");
    if (!reminders) {
        return;
    }
    pictures.take("activity_reminders");
    host.flipSwitch(*reminders->activitySwitch());
    host.flipSwitch(*reminders->newActivitySwitch());
    pictures.take("activity_reminders_on");
    popTo(host, depth);
}

} // namespace

std::vector<std::filesystem::path> walkActivityTab(Host& host, const std::filesystem::path& folder) {
    WalkPictures pictures(host, folder);
    auto tab = std::dynamic_pointer_cast<FGFActivityView>(showRootPage(host, ActivitiesPage));
    if (!stepDone(host, tab != nullptr, "the activity tab did not show")) {
        return {};
    }
    if (officialPageLoaded(host, *tab)) {
        pictures.take("activity_tab");
    }
    auto root = stackDepth();
    // The callback runs while the energy page still lies on top; openActivityScreen pops that page
    // before it returns, so later pictures show the activity screen itself.
    auto screen = openActivityScreen(host, [&](PreActivityController&) { pictures.take("activity_earn_energy"); });
    if (!screen) {
        return pictures.written();
    }
    auto pages = screen->getHbView();
    if (pages && officialPageLoaded(host, *pages)) {
        pictures.take("activity_screen_official");
    }
    pictureReminders(host, pictures, *screen);

    if (auto sellers = showSellersPage(host, *screen)) {
        pictures.take("activity_screen_sellers");
        // List 0 has already loaded inside showSellersPage, so only tabs 1 and 2 need a tap and a
        // wait.
        if (showListTab(host, *sellers, 1)) {
            pictures.take("activity_screen_sellers_all");
        }
        if (showListTab(host, *sellers, 2)) {
            pictures.take("activity_screen_own");
        }
    }
    popTo(host, root);
    return pictures.written();
}

} // namespace headless
