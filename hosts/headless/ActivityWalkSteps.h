#pragma once
// The steps the activity walks share beyond WalkSteps: waiting for what a reply brings, tapping a
// button by its title or a segment of a switch, and changing the logged-in user as a person does
// (out through the profile screen, in through the login screen the Mine page's avatar opens).

#include "WalkSteps.h"

#include "kit/ui/SegmentedControl.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

class ActivityViewController;
class HBActivityView;
class PreActivityController;

namespace headless {

class Host;

// Runs the app until `done` holds, or until every reply is in and `done` still does not hold (at
// most a few seconds of real time for the local server), then lets the screen settle. False (a
// failed step) when it never held.
bool waitUntil(Host& host, const std::function<bool()>& done, Where where = Where::current());
// waitUntil for a caller that names the failure itself.
bool waitFor(Host& host, const std::function<bool()>& done);

// Taps the button that shows `title` (not the row around it), then lets a push finish. False (a
// failed step) when no such button shows or it did not take the tap.
bool tapButton(Host& host, std::string_view title, Where where = Where::current());

// Taps the middle of segment `index`.
bool tapSegment(Host& host, kit::ui::SegmentedControl& segment, int index);

// Opens the pushed activity screen as an opened red-envelope message does (the only way to it, and
// no sender supplies such a message), and closes the energy page it lays over the screen for a
// logged-in user, after `onEnergyPage` has seen it load.
std::shared_ptr<ActivityViewController>
openActivityScreen(Host& host, const std::function<void(PreActivityController&)>& onEnergyPage = {});
// Switches the activity screen to the sellers' page, whose first list has then loaded.
std::shared_ptr<HBActivityView> showSellersPage(Host& host, ActivityViewController& screen);

// Taps tab `index` of a page's tab strip and waits for its list's first page.
bool showListTab(Host& host, const HBActivityView& page, size_t index);

// Logs the current user out, if any, and logs the local server's account in with its password.
// True when that account is logged in; the walk is back on the root screen.
bool logInAs(Host& host, std::string_view account, std::string_view password);

} // namespace headless
