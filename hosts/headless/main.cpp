// The headless program: starts the local API server with its fixtures on a free loopback port,
// launches the app against it on a manual clock in a fresh private home folder, walks its first-run
// pages to the root screen as a person would, then lays the shell's widgets and lists over it, and
// writes a picture of each into out/screens/ (or --out <folder>).
#include "ActivitiesWalk.h"
#include "ActivityJoiningWalk.h"
#include "ActivityPublishingWalk.h"
#include "ActivityTabWalk.h"
#include "CreditsWalk.h"
#include "DiscoverWalk.h"
#include "FirstRunWalk.h"
#include "GoodsListWalk.h"
#include "HomeListsWalk.h"
#include "HomeWalk.h"
#include "MineWalk.h"
#include "NoticeWalk.h"
#include "OlderPagesWalk.h"
#include "Host.h"
#include "SearchWalk.h"
#include "SiftFeedWalk.h"
#include "ShellWalk.h"
#include "UnionMemberWalk.h"
#include "UnionWalk.h"
#include "WatchWalk.h"
#include "WidgetWalk.h"

#include "AppDelegate.h"
#include "DevServer.h"

#include "kit/base/AppFolders.h"
#include "kit/base/Configuration.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The server signs with the keys of the configuration the app reads.
std::unique_ptr<devserver::DevServer> startLocalServer() {
    devserver::Options options;
    options.fixtures = ZORVA_DEVSERVER_FIXTURES;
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
    std::filesystem::path out = "out/screens";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = argv[++i];
        }
    }
    std::error_code error;
    std::filesystem::create_directories(out, error);
    if (error) {
        std::fprintf(stderr, "cannot make %s: %s\n", out.c_str(), error.message().c_str());
        return 1;
    }

    auto server = startLocalServer();
    if (!server) {
        std::fprintf(stderr, "the local API server did not start; the screens will show its failure\n");
    }

    // The app's API and statistics requests go to the local server.
    headless::HostOptions hostOptions;
    if (server) {
        hostOptions.configuration = {{"api_base", server->baseUrl()},
                                     {"stat_base", server->baseUrl()},
                                     {"asset_base", server->baseUrl()},
                                     {"mobile_site_base", server->baseUrl()},
                                     {"web_site_base", server->baseUrl()},
                                     {"short_url_base", server->baseUrl()}};
    }
    headless::Host host([] { return std::make_shared<AppDelegate>(); }, hostOptions);
    if (!host.launch()) {
        std::fprintf(stderr, "the app did not launch\n");
        return 1;
    }
    std::vector<std::filesystem::path> written;
    for (const auto& walk : {headless::walkFirstRun, headless::walkHome, headless::walkHomeLists, headless::walkWidgets,
                             headless::walkGoodsLists, headless::walkShell, headless::walkWatch,
                             headless::walkSearch, headless::walkSiftFeed, headless::walkNotices, headless::walkDiscover,
                             headless::walkMine, headless::walkCredits, headless::walkUnion, headless::walkUnionMember,
                             headless::walkOlderPages, headless::walkActivities, headless::walkActivityTab,
                             headless::walkActivityJoining, headless::walkActivityPublishing}) {
        auto files = walk(host, out);
        written.insert(written.end(), files.begin(), files.end());
    }
    std::printf("Zorva headless host: wrote %zu screen pictures\n", written.size());
    for (const auto& file : written) {
        std::printf("  %s\n", file.c_str());
    }
    return written.empty() ? 1 : 0;
}
