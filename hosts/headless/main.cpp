// The headless program: starts the local API server with its fixtures on a free loopback port,
// launches the app against it on a manual clock in a fresh private home folder (or --home <folder>),
// walks its first-run pages to the root screen as a person would, then lays the shell's widgets and
// lists over it, and writes a picture of each into out/screens/ (or --out <folder>). A step of the
// walk that fails is named on stderr and the program ends with status 1. Its flags are in its --help;
// a flag or value it does not take is named in one line, with status 2, before anything runs.
#include "EveryWalk.h"
#include "Host.h"
#include "WalkPictures.h"

#include "AppDelegate.h"
#include "DevServer.h"

#include "kit/base/AppFolders.h"
#include "kit/base/Configuration.h"
#include "kit/base/HomeLock.h"

#include "PhoneZone.h"
#include "ProgramFlags.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* Program = "zorva_headless";

void printUsage(std::FILE* to) {
    std::fprintf(to,
                 "usage: zorva_headless [--out DIR] [--home DIR] [--device WxH] [--zoom F]\n"
                 "Walks the app's screens as a person would and writes a picture of each.\n"
                 "  --out DIR               where the pictures go (default out/screens); the pictures an\n"
                 "                          earlier walk wrote there are removed, other files are kept\n"
                 "  --home DIR              the app's home folder, kept after the run (default: a fresh one,\n"
                 "                          removed); on a home used before, the walk passes over what the\n"
                 "                          app shows only once (the first-run pages, the login)\n"
                 "%s"
                 "%s"
                 "                          (the pictures are drawn at scale 2 whatever the zoom)\n"
                 "%s",
                 hosts::DeviceUsage, hosts::ZoomUsage, hosts::HelpUsage);
}

struct Arguments {
    std::filesystem::path out = "out/screens";
    std::filesystem::path home;
    std::optional<kit::ui::Size> screenSize;
};

// The flags into `arguments`, or the status to exit with at once: 0 after the help, 2 after one
// line on a flag or value it does not take.
std::optional<int> readFlags(int argc, char** argv, Arguments& arguments) {
    return hosts::readFlagPairs(
        argc, argv, Program, {"--out", "--home", "--device", "--zoom"}, printUsage,
        [&](const std::string& flag, const std::string& value) -> std::optional<int> {
            if (flag == "--out") {
                arguments.out = value;
            } else if (flag == "--home") {
                arguments.home = value;
            } else if (flag == "--device") {
                auto sides = hosts::readScreenSides(value);
                if (!sides) {
                    return hosts::refuse(hosts::refusalOf(Program, flag, value, hosts::DeviceTakes));
                }
                arguments.screenSize = kit::ui::Size{double(sides->width), double(sides->height)};
            } else if (!hosts::readZoom(value)) {
                // The pictures are drawn at scale 2 whatever the zoom; the value is checked as the window checks it.
                return hosts::refuse(hosts::refusalOf(Program, flag, value, hosts::ZoomTakes));
            }
            return std::nullopt;
        });
}

// The app package and the server's fixtures are found beside the checkout; a program run from
// elsewhere says where it looked instead of walking an app without its pages and pictures.
bool findsItsFiles(const std::filesystem::path& resources, const std::filesystem::path& fixtures) {
    std::error_code error;
    bool found = true;
    if (std::string missing = kit::AppFolders::missingPackage(resources); !missing.empty()) {
        std::fprintf(stderr, "zorva_headless: %s\n", missing.c_str());
        found = false;
    }
    if (!std::filesystem::is_directory(fixtures / "api", error)) {
        std::fprintf(stderr, "zorva_headless: no local server fixtures in %s (the checkout it was built from)\n",
                     fixtures.c_str());
        found = false;
    }
    return found;
}

// The server signs with the keys of the configuration the app reads.
std::unique_ptr<devserver::DevServer> startLocalServer() {
    devserver::Options options;
    options.fixtures = ZORVA_DEVSERVER_FIXTURES;
    // No one reads what it received.
    options.requestsKept = 0;
    options.keys = devserver::signingKeysOf(
        kit::Configuration::load(kit::Configuration::filesOf(kit::AppFolders::findResources())));
    auto server = std::make_unique<devserver::DevServer>(options);
    if (!server->start()) {
        return nullptr;
    }
    return server;
}

} // namespace

int main(int argc, char** argv) {
    hosts::runOnThePhonesZone();
    Arguments arguments;
    if (auto status = readFlags(argc, argv, arguments)) {
        return *status;
    }
    if (!findsItsFiles(kit::AppFolders::findResources(), ZORVA_DEVSERVER_FIXTURES)) {
        return 1;
    }
    // A home of its own: a second program on it would share the first one's store and settings. A
    // fresh home (no --home) is made for this run alone.
    std::optional<kit::HomeLock> homeLock;
    if (!arguments.home.empty()) {
        homeLock.emplace(arguments.home);
        if (!homeLock->held()) {
            std::fprintf(stderr, "zorva_headless: %s\n", homeLock->refusal().c_str());
            return 1;
        }
    }
    const std::filesystem::path& out = arguments.out;
    std::error_code error;
    std::filesystem::create_directories(out, error);
    if (error) {
        std::fprintf(stderr, "cannot make %s: %s\n", out.c_str(), error.message().c_str());
        return 1;
    }
    // The folder shows this run's pictures alone; what else a person keeps there stays.
    for (const auto& refusal : headless::WalkPictures::removeEarlierWalk(out)) {
        std::fprintf(stderr, "%s: an earlier walk's picture stays: %s\n", Program, refusal.c_str());
    }

    auto server = startLocalServer();
    if (!server) {
        std::fprintf(stderr, "zorva_headless: the local API server did not start\n");
        return 1;
    }

    // The app's API and statistics requests go to the local server.
    headless::HostOptions hostOptions = headless::walkHostOptions();
    hostOptions.home = arguments.home;
    if (arguments.screenSize) {
        hostOptions.screenSize = *arguments.screenSize;
    }
    hostOptions.configuration = {{"api_base", server->baseUrl()},      {"stat_base", server->baseUrl()},
                                 {"asset_base", server->baseUrl()},    {"mobile_site_base", server->baseUrl()},
                                 {"web_site_base", server->baseUrl()}, {"short_url_base", server->baseUrl()}};
    headless::Host host([] { return std::make_shared<AppDelegate>(); }, hostOptions);
    if (!host.launch()) {
        std::fprintf(stderr, "the app did not launch\n");
        return 1;
    }
    std::vector<std::filesystem::path> written;
    for (const auto& walk : headless::everyWalk()) {
        auto files = walk(host, out);
        written.insert(written.end(), files.begin(), files.end());
    }
    std::printf("Zorva headless host: wrote %zu screen pictures\n", written.size());
    for (const auto& file : written) {
        std::printf("  %s\n", file.c_str());
    }
    std::printf("The pictures show %zu screens:\n", headless::WalkPictures::screensPictured().size());
    for (const auto& [screen, picture] : headless::WalkPictures::screensPictured()) {
        std::printf("  %s in %s\n", screen.c_str(), picture.c_str());
    }
    if (const auto& passedOver = host.passedOver(); !passedOver.empty()) {
        std::string what;
        for (const auto& part : passedOver) {
            what += (what.empty() ? "" : ", ") + part;
        }
        std::fprintf(stderr, "%s: the home %s was used before; the walk passed over what the app shows only once: %s\n",
                     Program, host.home().c_str(), what.c_str());
    }
    const auto& failures = host.failures();
    if (!failures.empty() || written.empty()) {
        std::fprintf(stderr, "zorva_headless: the walk failed at %zu steps:\n", failures.size());
        for (const auto& failure : failures) {
            std::fprintf(stderr, "  %s\n", failure.c_str());
        }
        return 1;
    }
    return 0;
}
