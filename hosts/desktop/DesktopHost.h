#pragma once
// The app in a phone-sized GTK window on the real clock. The window shows what the key
// kit::ui::Window renders (a new frame is rendered after each turn of the app's loop or input
// event, and only the rows whose pixels changed are drawn again; while animations run, at the
// display's frame rate). Web views show their pages with WebKitGTK, laid over the screen where
// their views are; what the app lays over a page (panels, dims, alerts, toasts) is drawn once more
// above the pages and takes the pointer where it shows; the rows that changed are drawn again with
// the pages and that picture in them. The mouse is a finger and the wheel drags the scroll view
// under the pointer.
// The keyboard types into the first responder through GTK's input-method context (the pre-edit
// shows in the field) and edits as on a desktop (arrows, Home/End, Shift to select, Ctrl+A/C/X/V; see KeyCommands.h).
// A few keys are the phone's own buttons, wherever the keyboard is (also while a page holds it):
//   Escape or Alt+Left   back: the frontmost panel or alert does what its cancel does, else the
//                        front screen runs its own back (as its back button does); at the root,
//                        with nothing open, nothing
//   Ctrl+H               home: the app goes to the background and comes back
//   Ctrl+M               memory warning
// Minimising the window is the home screen: the app resigns and goes to the background until the
// window is restored. Local notifications that fire meanwhile show as desktop notifications
// (DesktopNotifications); clicking one taps it, so the app receives it and its window comes back.

#include "kit/ui/Geometry.h"
#include "kit/ui/Image.h"
#include "kit/ui/Screen.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct _GtkWidget GtkWidget;

namespace kit {
class AppContext;
class Clock;
} // namespace kit

namespace kit::ui {
class Application;
class ApplicationDelegate;
class Window;
} // namespace kit::ui

namespace desktop {

struct DesktopOptions {
    // Empty: a fresh private folder that goes away with the host.
    std::filesystem::path home;
    // Empty: the app package found as usual.
    std::filesystem::path resources;
    kit::ui::Size screenSize = kit::ui::Screen::Phone4;
    std::string systemVersion = "7.1";
    // Window pixels per point (GTK's logical pixels; a HiDPI display doubles them again).
    double zoom = 1;
    std::string title = "Zorva";
    // Servers (addresses or "scheme://host:port") whose pages' bridge messages reach the app.
    std::vector<std::string> ownOrigins;
    // Empty: the system clock.
    std::shared_ptr<kit::Clock> clock;
    // Configuration values over the package's and $ZORVA_CONFIG's ("api_base" of a local server).
    std::map<std::string, std::string> configuration;
    // D-Bus address of the bus whose notification service shows local notifications; empty: the
    // session bus.
    std::string notificationBus;
};

class DesktopHost {
public:
    using DelegateFactory = std::function<std::shared_ptr<kit::ui::ApplicationDelegate>()>;

    // The app renders at this scale; the window scales the picture by zoom / RenderScale.
    static constexpr double RenderScale = 2;

    // GTK must be initialised (gtk_init_check) before a host is made.
    DesktopHost(DelegateFactory makeDelegate, DesktopOptions options = {});
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Starts the app (app context on the system clock, the delegate's didFinishLaunching) and
    // shows the window. False when the delegate refused.
    bool launch();
    // willTerminate, the app context ends and the window closes.
    void terminate();
    bool isRunning() const;
    // Called once when the person closes the window (the app has been terminated by then).
    void setClosedHandler(std::function<void()> handler);

    kit::AppContext& context() const;
    kit::ui::Application& application() const;
    std::shared_ptr<kit::ui::Window> window() const;
    GtkWidget* toplevel() const;
    // The drawing area that shows the app's screen and takes its input.
    GtkWidget* screenWidget() const;
    // The overlay over the screen that web pages are laid on.
    GtkWidget* screenOverlay() const;

    // The phone's buttons.
    void goBack();
    void goHome();
    void memoryWarning();

    // A copy of the picture the window shows now, and how many changed pictures it has shown.
    kit::ui::ImagePtr frame() const;
    uint64_t frameNumber() const;
    // Called with the rows [top, bottom) of the screen (widget pixels) each time the app has them drawn
    // again: the rows a changed picture changed, or what lies over the pages. The engine's pages also
    // draw themselves on their own (a scrollbar fading), which this leaves out.
    void setRedrawObserver(std::function<void(int top, int bottom)> observer);
    // Renders now (instead of at the next idle moment) when something asked for a frame.
    void renderPendingFrame();

    // Widget coordinates (logical pixels of the drawing area) to the app's points and back.
    kit::ui::Point pointFromWidget(double x, double y) const;
    kit::ui::Point widgetFromPoint(kit::ui::Point point) const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace desktop
