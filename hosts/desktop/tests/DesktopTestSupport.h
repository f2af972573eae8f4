#pragma once
// Hands for the desktop tests: a display (or a clean skip when none can be opened), turning the
// GLib main loop until something shows, real pointer events through XTest, reading shown pixels.

#include "desktop/DesktopHost.h"

#include "kit/ui/Geometry.h"
#include "kit/ui/Image.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <thread>

namespace desktoptest {

// GTK is initialised once per process; false when there is no display.
bool openDisplay();

// Turns the main loop until `condition` holds or `seconds` of real time pass.
bool spinUntil(const std::function<bool()>& condition, double seconds = 10);
// Turns the main loop until the X server has handled every request sent so far (input events
// included) and no source is ready: what those requests cause has happened. For checks that
// something did not happen.
void settle();

// The window is on screen and has shown its first picture.
bool waitForWindow(desktop::DesktopHost& host);

// The pointer moves to `point` (app points) over the window and the first button clicks there,
// as X input events from the server.
void clickAt(desktop::DesktopHost& host, kit::ui::Point point);

// A key (an X keysym: XK_a, XK_Left) goes down and up with `modifiers` (XK_Shift_L, XK_Control_L)
// held, as X input events from the server; typeKeys presses one key per character of plain ASCII.
void pressKey(desktop::DesktopHost& host, unsigned long keysym, std::initializer_list<unsigned long> modifiers = {});
void typeKeys(desktop::DesktopHost& host, std::string_view text);

// 0xRRGGBB of the pixel under `point` (app points) of a frame rendered at scale 2.
uint32_t pixel(const kit::ui::Image& image, kit::ui::Point point);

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
