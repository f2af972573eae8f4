#include "DesktopTestSupport.h"

#include "HeldWebProcesses.h"

#include "AppDelegate.h"
#include "desktop/EngineProcesses.h"

#include "kit/base/AppContext.h"
#include "kit/base/AppFolders.h"
#include "kit/base/Configuration.h"
#include "kit/base/Patience.h"
#include "kit/base/ProcessTimes.h"
#include "kit/base/Wait.h"
#include "kit/net/HttpClient.h"
#include "kit/net/ImageLoader.h"
#include "kit/services/WebView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ShownViews.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

namespace desktoptest {

namespace {

// The X server's pixel under `point` (app points) of the window.
std::pair<int, int> serverPixel(desktop::DesktopHost& host, kit::ui::Point point) {
    GdkWindow* window = gtk_widget_get_window(host.screenWidget());
    int originX = 0;
    int originY = 0;
    gdk_window_get_origin(window, &originX, &originY);
    auto at = host.widgetFromPoint(point);
    int scale = gdk_window_get_scale_factor(window);
    return {(originX + static_cast<int>(std::lround(at.x))) * scale,
            (originY + static_cast<int>(std::lround(at.y))) * scale};
}

} // namespace

bool openDisplay() {
    static const bool opened = gtk_init_check(nullptr, nullptr);
    return opened;
}

int displayServer() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) {
        return 0;
    }
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(ConnectionNumber(GDK_DISPLAY_XDISPLAY(display)), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
        return 0;
    }
    return peer.pid;
}

namespace {

// Less work than this of the processes together is no motion: an engine process that waits for
// nothing in particular still wakes now and then for a moment (a few clock ticks or page faults in
// as many seconds).
constexpr unsigned long long LeastWork = 10;

// What a wait watches move.
struct Motion {
    // The app's requests but its periodic ones (the statistics upload goes out on its clock
    // whatever else moves), and the pages' loads.
    uint64_t requests = 0;
    uint64_t pageProgress = 0;
    size_t picturesPending = 0;
    uint64_t picturesRead = 0;
    // The processes under this program, each by its number and start time, and their work together.
    std::vector<std::pair<int, unsigned long long>> processes;
    unsigned long long work = 0;

    bool movedSince(const Motion& before) const {
        return requests != before.requests || pageProgress != before.pageProgress ||
               picturesPending != before.picturesPending || picturesRead != before.picturesRead ||
               processes != before.processes || work >= before.work + LeastWork;
    }
};

Motion motionNow() {
    Motion now;
    if (auto* app = kit::AppContext::currentOrNull()) {
        if (auto http = app->sharedIfCreated<kit::HttpClient>()) {
            now.requests = http->progressCount();
        }
        if (auto images = app->sharedIfCreated<kit::ImageLoader>()) {
            now.picturesPending = images->pendingCount();
            now.picturesRead = images->readsBegun().count;
        }
    }
    now.pageProgress = kit::ui::WebView::progressCount();
    for (const auto& process : desktop::processesUnder(static_cast<int>(::getpid()))) {
        now.processes.emplace_back(process.pid, process.startTime);
        now.work += process.work;
    }
    return now;
}

std::string stateName(char state) {
    switch (state) {
    case 'R':
        return "running";
    case 'S':
    case 'I':
        return "asleep";
    case 'D':
        return "waiting on a disk";
    case 'T':
    case 't':
        return "stopped";
    default:
        return std::string("in state ") + state;
    }
}

// What the app and the processes under this program were doing: what a failed wait saw stand still.
std::string whatStoodStill() {
    std::string what;
    if (auto* app = kit::AppContext::currentOrNull()) {
        auto http = app->sharedIfCreated<kit::HttpClient>();
        what += "the app has " + std::to_string(http ? http->runningCount() : 0) + " requests on the wire";
        auto images = app->sharedIfCreated<kit::ImageLoader>();
        for (const std::string& address : images ? images->pendingAddresses() : std::vector<std::string>{}) {
            what += ", a picture on its way from " + address;
        }
        for (const std::string& address : kit::ui::WebView::pagesLoading()) {
            what += ", a page on its way from " + address;
        }
    } else {
        what += "no app runs";
    }
    auto processes = desktop::processesUnder(static_cast<int>(::getpid()));
    what += processes.empty() ? "; this program started no process that still runs" : "; its processes:";
    for (const auto& process : processes) {
        what += " " + process.name + " " + std::to_string(process.pid) + " " + stateName(process.state) + ",";
    }
    if (what.back() == ',') {
        what.pop_back();
    }
    return what;
}

std::string secondsText(double seconds) {
    std::ostringstream text;
    text << seconds << " s";
    return text.str();
}

// One turn of the main loop: it blocks at most until the next source is due, or `mostSeconds` (a
// short while at most), so that a wait looks again soon.
void turnOnce(double mostSeconds) {
    constexpr double MostBlockSeconds = 0.02;
    auto wakeMs = static_cast<guint>(std::ceil(std::min(mostSeconds, MostBlockSeconds) * 1000));
    guint wake = g_timeout_add(
        wakeMs, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr);
    g_main_context_iteration(nullptr, TRUE);
    if (GSource* source = g_main_context_find_source_by_id(nullptr, wake)) {
        g_source_destroy(source);
    }
}

// The processes whose time a wait counts beside this program's: those under it (the web engine's, a
// window program's) and the display server, which draws what the window shows.
std::vector<int> watchedProcesses() {
    std::vector<int> watched = kit::processesUnder(static_cast<int>(::getpid()));
    if (int server = displayServer()) {
        watched.push_back(server);
    }
    return watched;
}

// The app's own work in this program (its main loop's turns and its threads but the test's own) is
// motion when it fills this share of the time the app had, over half a second of it at least: an app
// that starts slowly on a loaded machine works all the time it gets, while an idle one only wakes
// for a moment now and then (a timer's tick, a picture of the window, the statistics it sends).
constexpr double BusyShare = 0.5;
constexpr double BusySpan = 0.5;

struct AppWork {
    double spanFrom = 0;
    double workFrom = 0;

    bool busySince(const kit::Patience& patience) {
        double span = patience.had() - spanFrom;
        if (span < BusySpan) {
            return false;
        }
        bool busy = patience.programWork() - workFrom >= BusyShare * span;
        spanFrom = patience.had();
        workFrom = patience.programWork();
        return busy;
    }
};

std::string timeHeldOff(const kit::Patience& patience) {
    if (patience.heldOff() < 1) {
        return "";
    }
    return " (" + secondsText(std::round(patience.onClock())) + " on the clock, " +
           secondsText(std::round(patience.heldOff())) + " of it held off)";
}

// What the windows show now, kept beside the test's output (the pictures folder when one is set,
// else the folder it runs in) and named in the failure.
std::string keptPicture() {
    const char* kept = std::getenv("ZORVA_DESKTOP_SCREENS");
    std::filesystem::path folder = kept && *kept ? std::filesystem::path(kept) : std::filesystem::current_path();
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "wait";
    std::replace(name.begin(), name.end(), '/', '_');
    static int s_kept = 0;
    std::string files;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (!gtk_widget_get_mapped(window) || GTK_IS_OFFSCREEN_WINDOW(window) ||
            gtk_window_get_window_type(GTK_WINDOW(window)) != GTK_WINDOW_TOPLEVEL) {
            continue;
        }
        GdkWindow* shown = gtk_widget_get_window(window);
        GdkPixbuf* pixels =
            gdk_pixbuf_get_from_window(shown, 0, 0, gdk_window_get_width(shown), gdk_window_get_height(shown));
        if (!pixels) {
            continue;
        }
        std::filesystem::path file = folder / (name + ".wait-" + std::to_string(++s_kept) + ".png");
        if (gdk_pixbuf_save(pixels, file.c_str(), "png", nullptr, nullptr)) {
            files += (files.empty() ? "" : ", ") + file.string();
        }
        g_object_unref(pixels);
    }
    g_list_free(toplevels);
    return files.empty() ? "" : "; the window showed " + files;
}

// $ZORVA_HOLD_WEB_PROCESSES: the whole program runs with its web processes held at their start.
class HeldWebProcessesForTheProgram : public ::testing::Environment {
public:
    void SetUp() override {
        const char* seconds = std::getenv(HeldWebProcesses::Variable);
        if (seconds && *seconds) {
            m_held = std::make_unique<HeldWebProcesses>(std::strtod(seconds, nullptr),
                                                        HeldWebProcesses::Playing::SlowMachine);
        }
    }
    void TearDown() override { m_held.reset(); }

private:
    std::unique_ptr<HeldWebProcesses> m_held;
};

[[maybe_unused]] const ::testing::Environment* const s_heldForTheProgram =
    ::testing::AddGlobalTestEnvironment(new HeldWebProcessesForTheProgram);

} // namespace

::testing::AssertionResult spinUntil(const std::function<bool()>& condition, const kit::WaitLimits& limits) {
    if (condition()) {
        return ::testing::AssertionSuccess();
    }
    Motion last = motionNow();
    AppWork appWork;
    auto moved = [&](const kit::Patience& patience) {
        bool worked = appWork.busySince(patience);
        Motion now = motionNow();
        if (!now.movedSince(last) && !worked) {
            return false;
        }
        last = std::move(now);
        return true;
    };
    kit::Wait wait(limits, moved, watchedProcesses);
    auto failure = [&](const std::string& why) {
        return ::testing::AssertionFailure()
               << why << timeHeldOff(wait.patience()) << ": " << whatStoodStill() << keptPicture();
    };
    switch (wait.until(condition, turnOnce)) {
    case kit::Wait::End::Met:
        return ::testing::AssertionSuccess();
    case kit::Wait::End::StoodStill:
        return failure("nothing moved for " + secondsText(limits.quietSeconds) + " of the time the app had");
    case kit::Wait::End::MostTime:
        return failure("still not there after " + secondsText(limits.mostSeconds) + " of the time the app had");
    case kit::Wait::End::MostWork:
        return failure("still not there after " + secondsText(limits.mostWorkSeconds) +
                       " of work of the app and its processes");
    }
    return failure("the wait ended");
}

void settle() {
    if (GdkDisplay* display = gdk_display_get_default(); display && GDK_IS_X11_DISPLAY(display)) {
        XSync(GDK_DISPLAY_XDISPLAY(display), False);
    }
    // Bounded, in case some source keeps itself ready for good.
    for (int turn = 0; turn < 10000 && g_main_context_iteration(nullptr, FALSE); ++turn) {
    }
}

::testing::AssertionResult waitForWindow(desktop::DesktopHost& host) {
    return spinUntil([&] {
        GtkWidget* area = host.screenWidget();
        return area && gtk_widget_get_mapped(area) && host.frame() != nullptr;
    });
}

namespace {

// The pointer moves to the X server's pixel (x, y) and the first button clicks there `clicks` times.
void clickServerPixel(Display* display, int x, int y, int clicks) {
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    for (int click = 0; click < clicks; ++click) {
        XTestFakeButtonEvent(display, 1, True, click == 0 ? CurrentTime : 30);
        XTestFakeButtonEvent(display, 1, False, 30);
    }
    XFlush(display);
}

// Turns the main loop until the window's frame clock has been through a whole frame (its layout,
// where GTK moves, shows and hides the windows of its widgets, then its paint) and the X server has
// handled what that sent. A window that is not on screen draws no frames: it is only synced.
void layOutWindow(GtkWidget* toplevel) {
    GdkWindow* window = toplevel ? gtk_widget_get_window(toplevel) : nullptr;
    if (window && gtk_widget_get_mapped(toplevel) && !(gdk_window_get_state(window) & GDK_WINDOW_STATE_ICONIFIED)) {
        GdkFrameClock* clock = gdk_window_get_frame_clock(window);
        bool painted = false;
        gulong handler = g_signal_connect(
            clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer done) { *static_cast<bool*>(done) = true; }),
            &painted);
        gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_LAYOUT);
        spinUntil([&] { return painted; });
        g_signal_handler_disconnect(clock, handler);
    }
    settle();
}

void sendClicks(desktop::DesktopHost& host, kit::ui::Point point, int clicks) {
    auto [x, y] = serverPixel(host, point);
    clickServerPixel(GDK_WINDOW_XDISPLAY(gtk_widget_get_window(host.screenWidget())), x, y, clicks);
    // The X server has sent every event of the clicks once it answers; they are handled on the way.
    settle();
}

} // namespace

void catchUp(desktop::DesktopHost& host) {
    host.renderPendingFrame();
    layOutWindow(host.toplevel());
}

void clickAtOnce(desktop::DesktopHost& host, kit::ui::Point point) {
    sendClicks(host, point, 1);
}

void clickAt(desktop::DesktopHost& host, kit::ui::Point point, int clicks) {
    catchUp(host);
    sendClicks(host, point, clicks);
}

bool clickWidgetAt(GtkWidget* widget, int x, int y) {
    GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
    layOutWindow(toplevel);
    GdkWindow* window = gtk_widget_get_window(toplevel);
    int inToplevelX = 0;
    int inToplevelY = 0;
    if (!window || !gtk_widget_translate_coordinates(widget, toplevel, x, y, &inToplevelX, &inToplevelY)) {
        return false;
    }
    int originX = 0;
    int originY = 0;
    gdk_window_get_origin(window, &originX, &originY);
    int scale = gdk_window_get_scale_factor(window);
    clickServerPixel(GDK_WINDOW_XDISPLAY(window), (originX + inToplevelX) * scale, (originY + inToplevelY) * scale, 1);
    settle();
    return true;
}

void turnWheelAt(desktop::DesktopHost& host, kit::ui::Point point, int notches) {
    catchUp(host);
    Display* display = GDK_WINDOW_XDISPLAY(gtk_widget_get_window(host.screenWidget()));
    auto [x, y] = serverPixel(host, point);
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    // X reports the wheel as buttons 4 (up) and 5 (down).
    unsigned int button = notches > 0 ? 5 : 4;
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
    }
    XFlush(display);
}

void dragAlong(desktop::DesktopHost& host, kit::ui::Point from, kit::ui::Point to, double seconds) {
    catchUp(host);
    Display* display = GDK_WINDOW_XDISPLAY(gtk_widget_get_window(host.screenWidget()));
    constexpr int Steps = 12;
    auto stepDelay = static_cast<unsigned long>(std::max(1.0, seconds * 1000 / Steps));
    auto [x, y] = serverPixel(host, from);
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    for (int step = 1; step <= Steps; ++step) {
        double t = static_cast<double>(step) / Steps;
        auto [stepX, stepY] = serverPixel(host, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        // The server holds each event back by the delay after the one before: the drag takes time.
        XTestFakeMotionEvent(display, -1, stepX, stepY, stepDelay);
    }
    XTestFakeButtonEvent(display, 1, False, stepDelay);
    XFlush(display);
}

std::optional<kit::ui::Point> shownMiddle(const kit::ui::View& view) {
    auto key = kit::ui::Window::keyWindow();
    return key ? kit::ui::visibleMiddle(view, *key) : std::nullopt;
}

std::vector<std::shared_ptr<kit::ui::View>> findShown(const std::function<bool(const kit::ui::View&)>& matches) {
    auto key = kit::ui::Window::keyWindow();
    if (!key) {
        return {};
    }
    key->layoutIfNeeded();
    return kit::ui::shownViews(*key, key, matches);
}

std::shared_ptr<kit::ui::View> findText(std::string_view text) {
    auto found = findShown([text](const kit::ui::View& view) { return view.displayedText() == text; });
    return found.empty() ? nullptr : found.front();
}

std::shared_ptr<kit::ui::View> findTextContaining(std::string_view part) {
    auto found = findShown([part](const kit::ui::View& view) {
        std::string shown = view.displayedText();
        return !shown.empty() && shown.find(part) != std::string::npos;
    });
    return found.empty() ? nullptr : found.front();
}

std::string shownTexts() {
    auto found = findShown([](const kit::ui::View& view) { return !view.displayedText().empty(); });
    std::string texts;
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        texts += "[" + (*it)->displayedText() + "] ";
    }
    return texts;
}

bool standsStill(const kit::ui::View& view) {
    auto moving = [](const kit::ui::View& v) {
        auto scroll = dynamic_cast<const kit::ui::ScrollView*>(&v);
        return scroll && (scroll->isDragging() || scroll->isDecelerating() || scroll->isAnimating());
    };
    if (moving(view)) {
        return false;
    }
    for (auto up = view.superview(); up; up = up->superview()) {
        if (moving(*up)) {
            return false;
        }
    }
    return true;
}

::testing::AssertionResult clickOn(desktop::DesktopHost& host,
                                   const std::function<std::shared_ptr<kit::ui::View>()>& find,
                                   std::optional<kit::ui::Point> spot) {
    auto target = [&]() -> std::optional<kit::ui::Point> {
        auto view = find();
        if (!view || !standsStill(*view)) {
            return std::nullopt;
        }
        if (!spot) {
            return shownMiddle(*view);
        }
        auto bounds = view->bounds();
        return view->convertPointTo(
            {bounds.minX() + bounds.width() * spot->x, bounds.minY() + bounds.height() * spot->y}, nullptr);
    };
    // What the window shows may change while it catches up: the view is looked for again after.
    std::optional<kit::ui::Point> point;
    auto found = spinUntil([&] {
        if (!target()) {
            return false;
        }
        catchUp(host);
        return (point = target()).has_value();
    });
    if (found) {
        sendClicks(host, *point, 1);
    }
    return found;
}

void pressKey(desktop::DesktopHost& host, unsigned long keysym, std::initializer_list<unsigned long> modifiers) {
    Display* display = GDK_WINDOW_XDISPLAY(gtk_widget_get_window(host.screenWidget()));
    for (unsigned long modifier : modifiers) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, modifier), True, CurrentTime);
    }
    KeyCode key = XKeysymToKeycode(display, keysym);
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    for (unsigned long modifier : modifiers) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, modifier), False, CurrentTime);
    }
    XFlush(display);
}

namespace {

// The characters a US keyboard types with Shift held.
bool typedWithShift(char c) {
    return std::isupper(static_cast<unsigned char>(c)) || (c != '\0' && std::strchr("~!@#$%^&*()_+{}|:\"<>?", c));
}

} // namespace

void typeKeys(desktop::DesktopHost& host, std::string_view text) {
    for (char c : text) {
        // Printable ASCII keysyms are the characters themselves.
        if (typedWithShift(c)) {
            pressKey(host, static_cast<unsigned char>(c), {XK_Shift_L});
        } else {
            pressKey(host, static_cast<unsigned char>(c));
        }
    }
}

uint32_t pixel(const kit::ui::Image& image, kit::ui::Point point) {
    cairo_surface_t* surface = image.surface();
    cairo_surface_flush(surface);
    int x = static_cast<int>(point.x * image.scale());
    int y = static_cast<int>(point.y * image.scale());
    if (x < 0 || y < 0 || x >= image.pixelWidth() || y >= image.pixelHeight()) {
        return 0;
    }
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    uint32_t argb = *reinterpret_cast<const uint32_t*>(row + x * 4);
    return argb & 0xffffffu;
}

kit::ui::ImagePtr shownPicture(desktop::DesktopHost& host) {
    host.renderPendingFrame();
    settle();
    return windowPixels(host);
}

kit::ui::ImagePtr windowPixels(desktop::DesktopHost& host) {
    GtkWidget* area = host.screenWidget();
    GdkWindow* window = area ? gtk_widget_get_window(host.toplevel()) : nullptr;
    if (!window) {
        return nullptr;
    }
    int x = 0;
    int y = 0;
    gtk_widget_translate_coordinates(area, host.toplevel(), 0, 0, &x, &y);
    GdkPixbuf* pixels = gdk_pixbuf_get_from_window(window, x, y, gtk_widget_get_allocated_width(area),
                                                   gtk_widget_get_allocated_height(area));
    if (!pixels) {
        return nullptr;
    }
    cairo_surface_t* surface = gdk_cairo_surface_create_from_pixbuf(pixels, 1, nullptr);
    g_object_unref(pixels);
    // The picture's pixels are the window's: so many to a point.
    auto unit = host.widgetFromPoint({1, 0});
    auto picture = kit::ui::Image::fromSurface(surface, (unit.x - host.widgetFromPoint({0, 0}).x) *
                                                            gdk_window_get_scale_factor(window));
    cairo_surface_destroy(surface);
    return picture;
}

bool writeShown(desktop::DesktopHost& host, const std::filesystem::path& file) {
    auto shown = shownPicture(host);
    auto png = shown ? shown->pngData() : std::nullopt;
    if (!png) {
        return false;
    }
    std::ofstream out(file, std::ios::binary);
    out << *png;
    return static_cast<bool>(out);
}

void LocalServerApp::SetUp() {
    REQUIRE_DISPLAY();
    const char* kept = std::getenv("ZORVA_DESKTOP_SCREENS");
    m_pictures = kept && *kept ? std::filesystem::path(kept) : m_ownPictures.path();
    std::filesystem::create_directories(m_pictures);
}

void LocalServerApp::TearDown() {
    m_host.reset();
    if (m_server) {
        m_server->stop();
    }
}

desktop::DesktopOptions LocalServerApp::hostOptions() const {
    desktop::DesktopOptions options;
    options.home = m_home.path();
    options.ownOrigins = {m_server->baseUrl()};
    if (m_screenSize) {
        options.screenSize = *m_screenSize;
    }
    options.zoom = m_zoom;
    for (const char* key : {"api_base", "stat_base", "asset_base", "short_url_base", "mobile_site_base",
                            "web_site_base", "feedback_base"}) {
        options.configuration[key] = m_server->baseUrl();
    }
    return options;
}

::testing::AssertionResult LocalServerApp::launch(Start start) {
    devserver::Options serverOptions;
    serverOptions.fixtures = ZORVA_DEVSERVER_FIXTURES;
    // The keys of the configuration the app reads.
    serverOptions.keys = devserver::signingKeysOf(
        kit::Configuration::load(kit::Configuration::filesOf(kit::AppFolders::findResources())));
    m_server = std::make_unique<devserver::DevServer>(serverOptions);
    if (!m_server->start()) {
        return ::testing::AssertionFailure() << "the local API server did not start";
    }
    auto makeApp = [] {
        return std::make_shared<AppDelegate>();
    };
    if (start == Start::PastFirstRun) {
        // The first start shows the first-run pages; the next goes straight to the root screen.
        desktop::DesktopHost first(makeApp, hostOptions());
        if (!first.launch()) {
            return ::testing::AssertionFailure() << "the first start did not launch";
        }
        if (auto shown = waitForWindow(first); !shown) {
            return ::testing::AssertionFailure() << "the first start did not show its window: " << shown.message();
        }
        first.terminate();
    }
    m_host = std::make_unique<desktop::DesktopHost>(makeApp, hostOptions());
    if (!m_host->launch()) {
        return ::testing::AssertionFailure() << "the app did not launch";
    }
    if (auto shown = waitForWindow(*m_host); !shown) {
        return ::testing::AssertionFailure() << "the app's window did not show: " << shown.message();
    }
    return ::testing::AssertionSuccess();
}

std::shared_ptr<kit::ui::NavigationController> LocalServerApp::nav() const {
    auto app = AppDelegate::current();
    return app ? app->nav() : nullptr;
}

bool LocalServerApp::writeShown(const std::string& name) {
    return desktoptest::writeShown(*m_host, m_pictures / (name + ".png"));
}

LoopbackServer::LoopbackServer(const std::function<void(httplib::Server&)>& routes) {
    routes(m_server);
    m_port = m_server.bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
}

LoopbackServer::~LoopbackServer() {
    m_server.stop();
    m_thread.join();
}

std::string LoopbackServer::url(const std::string& host, const std::string& path) const {
    return "http://" + host + ":" + std::to_string(m_port) + path;
}

} // namespace desktoptest

// Xlib's constants are macros named by plain words. A unity build compiles other sources after this
// one in the same unit, and their enumerators have those names (the key commands' None, the
// activity model's Status).
#undef None
#undef Bool
#undef Status
#undef Success
#undef Always
#undef True
#undef False
#undef Above
#undef Below
#undef CurrentTime
