// zorva_desktop: the app in a phone-sized window, started by its own AppDelegate. `make run` starts it against the
// local API server (the configuration file in $ZORVA_CONFIG names the server).
//   --zoom <factor>        window pixels per point (default 1)
//   --device <w>x<h>       screen size in points: 320x568 (default), 320x480, 375x667, 414x736
//   --system-version <v>   the system version the app sees (default 7.1)
//   --home <folder>        the app's home folder (default ~/.local/share/zorva/home)
#include "desktop/DesktopHost.h"
#include "desktop/WebKitPage.h"

#include "AppDelegate.h"

#include "kit/base/AppFolders.h"
#include "kit/base/Configuration.h"
#include "kit/base/HomeLock.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

void usage() {
    std::fprintf(stderr, "usage: zorva_desktop [--zoom F] [--device WxH] [--system-version V] [--home DIR]\n");
}

std::filesystem::path defaultHome() {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base =
        data && *data ? std::filesystem::path(data) : std::filesystem::path(g_get_home_dir()) / ".local/share";
    return base / "zorva" / "home";
}

gboolean onSignal(gpointer data) {
    static_cast<desktop::DesktopHost*>(data)->terminate();
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

} // namespace

int main(int argc, char** argv) {
    desktop::DesktopOptions options;
    options.home = defaultHome();
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        bool hasValue = i + 1 < argc;
        if (flag == "--zoom" && hasValue) {
            options.zoom = std::atof(argv[++i]);
        } else if (flag == "--device" && hasValue) {
            double width = 0;
            double height = 0;
            if (std::sscanf(argv[++i], "%lfx%lf", &width, &height) != 2 || width <= 0 || height <= 0) {
                usage();
                return 2;
            }
            options.screenSize = {width, height};
        } else if (flag == "--system-version" && hasValue) {
            options.systemVersion = argv[++i];
        } else if (flag == "--home" && hasValue) {
            options.home = argv[++i];
        } else {
            usage();
            return 2;
        }
    }
    // Without its package the app would run without its pictures, texts and first-run pages.
    std::filesystem::path resources = kit::AppFolders::findResources();
    if (std::string missing = kit::AppFolders::missingPackage(resources); !missing.empty()) {
        std::fprintf(stderr, "zorva_desktop: %s\n", missing.c_str());
        return 1;
    }
    // One program per home: a second window on it would share the first one's store and settings.
    kit::HomeLock homeLock(options.home);
    if (!homeLock.held()) {
        std::fprintf(stderr, "zorva_desktop: %s\n", homeLock.refusal().c_str());
        return 1;
    }
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "zorva_desktop: no display to open a window on\n");
        return 3;
    }
    // Only the pages of the app's own servers and web hosts may talk to the app through the bridge.
    options.ownOrigins = kit::Configuration::load(kit::Configuration::filesOf(resources)).ownOrigins();

    options.resources = resources;
    desktop::DesktopHost host([] { return std::make_shared<AppDelegate>(); }, options);
    host.setClosedHandler([] { gtk_main_quit(); });
    if (!host.launch()) {
        std::fprintf(stderr, "zorva_desktop: the app did not launch\n");
        return 1;
    }
    g_unix_signal_add(SIGINT, onSignal, &host);
    g_unix_signal_add(SIGTERM, onSignal, &host);
    std::printf("Zorva: Esc back, Ctrl+H home, Ctrl+M memory warning; minimise the window for the home screen\n");
    std::fflush(stdout);
    gtk_main();
    host.terminate();
    return 0;
}
