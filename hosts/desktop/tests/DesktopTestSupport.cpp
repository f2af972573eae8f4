#include "DesktopTestSupport.h"

#include "AppDelegate.h"

#include "kit/base/AppFolders.h"
#include "kit/base/Configuration.h"
#include "kit/ui/NavigationController.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace desktoptest {

bool openDisplay() {
    static const bool opened = gtk_init_check(nullptr, nullptr);
    return opened;
}

bool spinUntil(const std::function<bool()>& condition, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        // Blocks at most until the next source is due; a short time-out keeps the deadline honest.
        guint wake = g_timeout_add(
            20, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr);
        g_main_context_iteration(nullptr, TRUE);
        if (GSource* source = g_main_context_find_source_by_id(nullptr, wake)) {
            g_source_destroy(source);
        }
    }
    return true;
}

void settle() {
    if (GdkDisplay* display = gdk_display_get_default(); display && GDK_IS_X11_DISPLAY(display)) {
        XSync(GDK_DISPLAY_XDISPLAY(display), False);
    }
    // Bounded, in case some source keeps itself ready for good.
    for (int turn = 0; turn < 10000 && g_main_context_iteration(nullptr, FALSE); ++turn) {
    }
}

bool waitForWindow(desktop::DesktopHost& host) {
    return spinUntil([&] {
        GtkWidget* area = host.screenWidget();
        return area && gtk_widget_get_mapped(area) && host.frame() != nullptr;
    });
}

void clickAt(desktop::DesktopHost& host, kit::ui::Point point) {
    GdkWindow* window = gtk_widget_get_window(host.screenWidget());
    Display* display = GDK_WINDOW_XDISPLAY(window);
    int originX = 0;
    int originY = 0;
    gdk_window_get_origin(window, &originX, &originY);
    auto at = host.widgetFromPoint(point);
    int scale = gdk_window_get_scale_factor(window);
    int x = (originX + static_cast<int>(std::lround(at.x))) * scale;
    int y = (originY + static_cast<int>(std::lround(at.y))) * scale;
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, 30);
    XFlush(display);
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

void typeKeys(desktop::DesktopHost& host, std::string_view text) {
    for (char c : text) {
        // Printable ASCII keysyms are the characters themselves.
        pressKey(host, static_cast<unsigned char>(c));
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

bool writeShown(desktop::DesktopHost& host, const std::filesystem::path& file) {
    host.renderPendingFrame();
    settle();
    auto shown = host.frame();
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
    options.ownHosts = {"127.0.0.1"};
    for (const char* key : {"api_base", "stat_base", "asset_base", "short_url_base", "mobile_site_base",
                            "web_site_base"}) {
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
    auto makeApp = [] { return std::make_shared<AppDelegate>(); };
    if (start == Start::PastFirstRun) {
        // The first start shows the first-run pages; the next goes straight to the root screen.
        desktop::DesktopHost first(makeApp, hostOptions());
        if (!first.launch() || !waitForWindow(first)) {
            return ::testing::AssertionFailure() << "the first start did not show its window";
        }
        first.terminate();
    }
    m_host = std::make_unique<desktop::DesktopHost>(makeApp, hostOptions());
    if (!m_host->launch() || !waitForWindow(*m_host)) {
        return ::testing::AssertionFailure() << "the app's window did not show";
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
