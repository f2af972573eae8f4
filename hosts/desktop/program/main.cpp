// zorva_desktop: the app in a phone-sized window, started by its own AppDelegate. `make run` starts it against the
// local API server (the configuration file in $ZORVA_CONFIG names the server). Its flags are in its
// --help; a flag or value it does not take is named in one line, with status 2, before anything runs.
#include "desktop/DesktopHost.h"
#include "desktop/EarlierWebData.h"
#include "desktop/WebKitPage.h"

#include "AppDelegate.h"
#include "PhoneZone.h"
#include "ProgramFlags.h"

#include "kit/base/AppFolders.h"
#include "kit/base/Configuration.h"
#include "kit/base/HomeLock.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace {

constexpr const char* Program = "zorva_desktop";

void printUsage(std::FILE* to) {
    std::fprintf(to,
                 "usage: zorva_desktop [--zoom F] [--device WxH] [--system-version V] [--home DIR]\n"
                 "The app in a phone-sized window; the mouse is a finger, Esc goes back, Ctrl+H is the\n"
                 "home button, Ctrl+M a memory warning.\n"
                 "%s"
                 "%s"
                 "  --system-version V      the system version the app sees (default 7.1)\n"
                 "  --home DIR              the app's home folder (default ~/.local/share/zorva/home, under\n"
                 "                          $XDG_DATA_HOME when it is set); it keeps the app's settings,\n"
                 "                          store, login and web pages' data between runs\n"
                 "%s",
                 hosts::ZoomUsage, hosts::DeviceUsage, hosts::HelpUsage);
}

// The flags into `options`, or the status to exit with at once: 0 after the help, 2 after one line
// on a flag or value it does not take.
std::optional<int> readFlags(int argc, char** argv, desktop::DesktopOptions& options) {
    return hosts::readFlagPairs(
        argc, argv, Program, {"--zoom", "--device", "--system-version", "--home"}, printUsage,
        [&](const std::string& flag, const std::string& value) -> std::optional<int> {
            if (flag == "--zoom") {
                auto zoom = hosts::readZoom(value);
                if (!zoom) {
                    return hosts::refuse(hosts::refusalOf(Program, flag, value, hosts::ZoomTakes));
                }
                options.zoom = *zoom;
            } else if (flag == "--device") {
                auto sides = hosts::readScreenSides(value);
                if (!sides) {
                    return hosts::refuse(hosts::refusalOf(Program, flag, value, hosts::DeviceTakes));
                }
                options.screenSize = {double(sides->width), double(sides->height)};
            } else if (flag == "--system-version") {
                options.systemVersion = value;
            } else {
                options.home = value;
            }
            return std::nullopt;
        });
}

// Under $XDG_DATA_HOME, by its default under HOME, or the user's home folder without HOME.
std::filesystem::path defaultHome() {
    return std::filesystem::path(g_get_user_data_dir()) / "zorva" / "home";
}

// Earlier versions kept the pages' data outside the home, one for every home: the default home,
// where they ran unless a person named another, takes it.
void takeEarlierWebData(const std::filesystem::path& home) {
    std::error_code error;
    if (!std::filesystem::equivalent(home, defaultHome(), error)) {
        return;
    }
    auto folders = desktop::WebData::foldersOf(home);
    for (const std::string& line : desktop::moveEarlierWebData(desktop::earlierWebDataFolders(Program), folders)) {
        std::printf("%s: %s\n", Program, line.c_str());
    }
}

gboolean onSignal(gpointer data) {
    static_cast<desktop::DesktopHost*>(data)->terminate();
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

} // namespace

int main(int argc, char** argv) {
    hosts::runOnThePhonesZone();
    desktop::DesktopOptions options;
    options.home = defaultHome();
    if (auto status = readFlags(argc, argv, options)) {
        return *status;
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
    takeEarlierWebData(options.home);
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
