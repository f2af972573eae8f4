#pragma once
// Hands for the desktop tests: a display (or a clean skip when none can be opened), turning the
// GLib main loop until something shows, real pointer events through XTest, reading shown pixels,
// writing what the window shows, and the whole app in the window against the local API server.

#include "desktop/DesktopHost.h"

#include "TempFolder.h"

#include "DevServer.h"

#include "kit/base/Wait.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/Image.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kit::ui {
class NavigationController;
class View;
} // namespace kit::ui

namespace desktoptest {

// GTK is initialised once per process; false when there is no display.
bool openDisplay();

// The display server's process (the one at the other end of the connection), or 0.
int displayServer();

// How long a wait goes on while nothing moves, and at most however much moves: the limits every
// test's wait shares, counted in the time the app and its processes had to run (kit::Patience).
constexpr double QuietSeconds = kit::WaitLimits{}.quietSeconds;
constexpr double MostWaitSeconds = kit::WaitLimits{}.mostSeconds;

// Turns the main loop until `condition` holds. It waits as long as something moves: the app's
// requests (one begun or ended, a piece of a reply come in; not the periodic ones it sends on its
// own clock whatever else happens), the pages' loads (their progress), pictures (one asked for or
// read), the app's own work when it keeps the app busy, and the processes this program started and
// theirs (the web engine's, a window program's), which move while they work (use the CPU, fault in
// pages) more than an idle one that wakes now and then, and when one starts or ends. Its patience
// counts only the time in which the app, its processes and the display server could run: time in
// which a loaded machine kept them from running, or a test held them still playing a slow machine
// (HeldWebProcesses), does not count. It fails once nothing has moved for the quiet spell, or after
// the most time or CPU work that moving may take without getting there: a stuck app or engine, or
// one that goes round for ever. The failure names what stood still and the file that keeps what the
// window showed then.
::testing::AssertionResult spinUntil(const std::function<bool()>& condition, const kit::WaitLimits& limits = {});
// Turns the main loop until the X server has handled every request sent so far (input events
// included) and no source is ready: what those requests cause has happened. For checks that
// something did not happen.
void settle();

// The window is on screen and has shown its first picture.
::testing::AssertionResult waitForWindow(desktop::DesktopHost& host);

// The window's X windows are where the app last laid its screen out: the frame the app asked for
// is drawn, the pages are placed on it, and GTK has moved, shown or hidden their windows at the X
// server. The server hands a pointer event to whichever of its windows lies under the pointer, and
// a page the app has just closed or moved keeps its old window until GTK lays the window out again:
// a click sent before that goes to the old window instead. Every pointer action here does this first.
void catchUp(desktop::DesktopHost& host);

// The pointer moves to `point` (app points) over the window and the first button clicks there
// `clicks` times in quick succession (two: a double click), as X input events from the server; the
// app has handled them on return.
void clickAt(desktop::DesktopHost& host, kit::ui::Point point, int clicks = 1);
// One click at once, without catching up with the window first: a quick person's click.
void clickAtOnce(desktop::DesktopHost& host, kit::ui::Point point);
// The same at (x, y) of `widget` (its own pixels); false when the widget is not on screen.
bool clickWidgetAt(GtkWidget* widget, int x, int y);

// The pointer moves to `point` (app points) and the wheel turns `notches` notches (down when
// positive), as X input events from the server.
void turnWheelAt(desktop::DesktopHost& host, kit::ui::Point point, int notches);

// A key (an X keysym: XK_a, XK_Left) goes down and up with `modifiers` (XK_Shift_L, XK_Control_L)
// held, as X input events from the server; typeKeys presses one key per character of plain ASCII, as a
// person at a US keyboard does (Shift held for the capitals and the signs above the digits: "@").
void pressKey(desktop::DesktopHost& host, unsigned long keysym, std::initializer_list<unsigned long> modifiers = {});
void typeKeys(desktop::DesktopHost& host, std::string_view text);

// Drags with the first button held from `from` to `to` (app points) in even steps over `seconds`,
// as X input events from the server.
void dragAlong(desktop::DesktopHost& host, kit::ui::Point from, kit::ui::Point to, double seconds = 0.3);

// What shows on the app's key window: views on it that are not hidden or transparent and of which
// some part is inside the screen and every clipping view above them. Front to back: the frontmost
// match first.
std::vector<std::shared_ptr<kit::ui::View>> findShown(const std::function<bool(const kit::ui::View&)>& matches);
// The frontmost view that shows `text` exactly, or a text containing it.
std::shared_ptr<kit::ui::View> findText(std::string_view text);
std::shared_ptr<kit::ui::View> findTextContaining(std::string_view part);
template <class T> std::shared_ptr<T> findShown() {
    auto found = findShown([](const kit::ui::View& view) { return dynamic_cast<const T*>(&view) != nullptr; });
    return found.empty() ? nullptr : std::dynamic_pointer_cast<T>(found.front());
}
// Every text that shows, back to front: what a failed step saw.
std::string shownTexts();
// The middle of the part of the view that shows, in app points.
std::optional<kit::ui::Point> shownMiddle(const kit::ui::View& view);
// Nothing carries the view along: neither it nor a list or page it lies in is being dragged, flung
// or scrolled to a place, so a point found on it now is where it will be.
bool standsStill(const kit::ui::View& view);
// Once `find` gives a view that shows and stands still, the pointer clicks it: at `spot` when given
// (fractions of its width and height: {0.75, 0.5} is the middle of its right half), else at the
// middle of the part that shows. True once the app has handled the click; false when no such view
// came while the app and the engine moved (see spinUntil). `find` is asked again as the screen
// changes (a reply comes in, a list slides to its page), as a person looks again.
::testing::AssertionResult clickOn(desktop::DesktopHost& host,
                                   const std::function<std::shared_ptr<kit::ui::View>()>& find,
                                   std::optional<kit::ui::Point> spot = std::nullopt);

// 0xRRGGBB of the pixel under `point` (app points) of a picture (a frame or what the window shows).
uint32_t pixel(const kit::ui::Image& image, kit::ui::Point point);

// The window's pixels as the X server shows them (the app's picture, the engine's pages and what
// lies over them), at the window's pixels per point, once it has drawn what the app last changed.
kit::ui::ImagePtr shownPicture(desktop::DesktopHost& host);
// The window's pixels now, while something moves (settling would wait until it has stopped).
kit::ui::ImagePtr windowPixels(desktop::DesktopHost& host);
// Writes that picture as a PNG file.
bool writeShown(desktop::DesktopHost& host, const std::filesystem::path& file);

// The app in the window talking to the local API server with its fixture replies: every address the
// app calls is the server's from launch on, and the server's pages may talk to the app. The home
// folder is the fixture's own; the pictures go into $ZORVA_DESKTOP_SCREENS when it is set.
//
//     class DesktopUnionPage : public desktoptest::LocalServerApp {};
//     TEST_F(DesktopUnionPage, ...) {
//         ASSERT_TRUE(launch());
//         nav()->pushViewController(..., false);
//         ASSERT_TRUE(desktoptest::spinUntil([&] { ... }));
//         EXPECT_TRUE(writeShown("desktop_union_page"));
//     }
class LocalServerApp : public ::testing::Test {
public:
    enum class Start { PastFirstRun, FirstRun };

protected:
    // Skips the test when there is no display.
    void SetUp() override;
    // The app ends before the server stops, so that its connections close first.
    void TearDown() override;

    // Starts the server, then the app on the fixture's home folder: at the root screen (a start
    // went before) or at the first-run pages.
    ::testing::AssertionResult launch(Start start = Start::PastFirstRun);
    // The phone's screen size for the next launch (points; the default phone's when not set).
    void setScreenSize(kit::ui::Size size) { m_screenSize = size; }
    // The window's pixels per point for the next launch (1 when not set).
    void setZoom(double zoom) { m_zoom = zoom; }

    desktop::DesktopHost& host() const { return *m_host; }
    devserver::DevServer& server() const { return *m_server; }
    // The app's navigation stack.
    std::shared_ptr<kit::ui::NavigationController> nav() const;

    const std::filesystem::path& pictures() const { return m_pictures; }
    // Writes what the window shows as pictures()/<name>.png.
    bool writeShown(const std::string& name);

private:
    desktop::DesktopOptions hostOptions() const;

    testing_support::TempFolder m_home;
    testing_support::TempFolder m_ownPictures;
    std::filesystem::path m_pictures;
    std::unique_ptr<devserver::DevServer> m_server;
    std::unique_ptr<desktop::DesktopHost> m_host;
    std::optional<kit::ui::Size> m_screenSize;
    double m_zoom = 1;
};

// An HTTP server on 127.0.0.1 answering in a thread of its own, for pages the engine loads.
// `routes` sets up its answers before it listens; it stops when it goes.
class LoopbackServer {
public:
    explicit LoopbackServer(const std::function<void(httplib::Server&)>& routes);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string url(const std::string& host, const std::string& path) const;

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

} // namespace desktoptest

#define REQUIRE_DISPLAY()                                                                                              \
    do {                                                                                                               \
        if (!desktoptest::openDisplay()) {                                                                             \
            GTEST_SKIP() << "no X display (run under xvfb-run)";                                                       \
        }                                                                                                              \
    } while (false)
