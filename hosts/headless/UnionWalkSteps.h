#pragma once
// Steps the micro-business walks share: bring the micro-business page forward once its menu is in,
// tap a menu tile, play a server page's side of the bridge, wait for a screen's requests as the
// app's clock runs, close an alert and pick an album picture into a profile form.

#include "WalkSteps.h"

#include "kit/base/Value.h"
#include "kit/services/WebView.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class MicroBusinessViewController;
class WsGetFansView;

namespace headless {

class Host;

// How long, in the app's time, a walk waits for a screen to finish what its replies started.
constexpr double UnionWaitSeconds = 5;

// Until `done` holds or the wait is over, the app's clock running along with the server's real
// time (a loading view that goes a moment after its page goes here); then lets the screen settle.
bool waitAsTimePasses(Host& host, const std::function<bool()>& done);

// The micro-business page once its menu reply is in (a new page, with the user's head as now).
std::shared_ptr<WsGetFansView> showUnionPage(Host& host);

// Scrolls the menu to the tile titled `title` and taps the tile (not the row around it, whose
// middle is the line between two tiles). False when no tile shows that title.
bool tapMenuTile(Host& host, WsGetFansView& page, std::string_view title);

// The page in `webView` sends `message` through its bridge, as its own buttons do: an object with
// "action", or a text holding an object with "type". Waits for the page to load first.
bool sendFromPage(Host& host, const std::shared_ptr<kit::ui::WebView>& webView, const kit::Value& message);

// "更多" on the micro-business head: the user's own micro-business screen, or none.
std::shared_ptr<MicroBusinessViewController> openOwnMicroBusiness(Host& host);

// Closes the alert that shows: with its close button when it has one, else with the button
// titled `button`, or for a sheet without either by a tap on the dimmed screen above it.
void closeAlert(Host& host, const char* button = nullptr);

// A picture the user picks from the album: one file of a plain colour.
void putPictureInAlbum(const std::string& name, uint8_t red, uint8_t green, uint8_t blue);

// In a profile form whose picture-source sheet shows: "从照片中选取", then the album's picture
// `number` (from 1, in the album's order).
bool pickFromAlbum(Host& host, size_t number);

} // namespace headless
