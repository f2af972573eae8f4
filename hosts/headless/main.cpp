// The headless program: launches the app on a manual clock in a private home folder, walks its
// screens as a person would and writes a picture of each into out/screens/ (or --out <folder>).
#include "DemoScreens.h"
#include "Host.h"
#include "WidgetWalk.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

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

    headless::Host host([] { return std::make_shared<headless::DemoAppDelegate>(); });
    if (!host.launch()) {
        std::fprintf(stderr, "the app did not launch\n");
        return 1;
    }
    auto written = headless::walkDemo(host, out);
    auto widgets = headless::walkWidgets(host, out);
    written.insert(written.end(), widgets.begin(), widgets.end());
    std::printf("Zorva headless host: wrote %zu screen pictures\n", written.size());
    for (const auto& file : written) {
        std::printf("  %s\n", file.c_str());
    }
    return written.empty() ? 1 : 0;
}
