// zorva_devserver: the local API server for running the app on this machine (`make run`).
// Serves the fixture replies, checks request signatures with the app's configured keys and prints
// the URL to put in the app's configuration ("api_base"). The keys are the app's: the package's
// config.json, then $ZORVA_CONFIG, then --config. Without --now it serves the fixtures' own times,
// as for an app whose clock starts at their moment; `make run` gives it the real now. Without
// --state what requests change is gone when it stops; `make run` gives it a folder to keep it in.
// Each text message it sends in place of the shop's SMS gateway (a number and its code) and each
// feedback it receives is told in a line on standard error.

#include "DevServer.h"
#include "KeptState.h"

#include "kit/base/Configuration.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <pthread.h>
#include <string>
#include <unistd.h>

namespace {

void usage() {
    std::cerr << "usage: zorva_devserver [--host 127.0.0.1] [--port 8088] [--fixtures DIR] [--config FILE]"
                 " [--no-verify] [--now SECONDS] [--state DIR]\n"
                 "  --now SECONDS  the server's now (seconds since 1970, `date +%s`): the fixtures' goods,\n"
                 "                 notices and group buys stand around it as around their own moment\n"
                 "  --state DIR    keeps what requests change (accounts, watched goods, addresses, ...) in\n"
                 "                 DIR and starts from it, on top of the fixtures; servers on one DIR share it\n";
}

} // namespace

int main(int argc, char** argv) {
    devserver::Options options;
    options.port = 8088;
    options.fixtures = ZORVA_DEVSERVER_FIXTURES;
    // No one reads what it received: a server open for days keeps none of it.
    options.requestsKept = 0;
    auto configFiles = kit::Configuration::filesOf(std::filesystem::path(ZORVA_DEFAULT_CONFIG).parent_path());
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        bool hasValue = i + 1 < argc;
        if (flag == "--port" && hasValue) {
            options.port = std::atoi(argv[++i]);
        } else if (flag == "--host" && hasValue) {
            options.host = argv[++i];
        } else if (flag == "--fixtures" && hasValue) {
            options.fixtures = argv[++i];
        } else if (flag == "--config" && hasValue) {
            configFiles.emplace_back(argv[++i]);
        } else if (flag == "--now" && hasValue) {
            char* end = nullptr;
            const char* value = argv[++i];
            options.now = std::strtoll(value, &end, 10);
            if (*value == '\0' || *end != '\0') {
                usage();
                return 2;
            }
        } else if (flag == "--state" && hasValue) {
            options.keptState = argv[++i];
        } else if (flag == "--no-verify") {
            options.verifySignatures = false;
        } else {
            usage();
            return 2;
        }
    }
    kit::Configuration configuration = kit::Configuration::load(configFiles);
    options.keys = devserver::signingKeysOf(configuration);
    options.feedbackAppKey = configuration.value("analytics_app_key", options.feedbackAppKey);
    // Standard output carries the address alone, which `make run` reads; what the server tells the
    // person running it (the SMS codes it sends, the feedback it keeps) goes with its other lines
    // to standard error, the terminal.
    options.tell = [](const std::string& line) {
        std::cerr << "zorva_devserver: " << line << std::endl;
    };

    devserver::DevServer server(options);
    // From here a stop signal waits to be taken below, whenever it came: one caught by a handler just
    // before the wait began would be lost, and the server would wait for ever. The server's threads,
    // all made from here, leave the signals to this one. (While the kept state is opened, above, a
    // signal stops the program at once, as it always did.)
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    if (!server.start()) {
        std::cerr << "zorva_devserver: cannot listen on " << options.host << ":" << options.port << "\n";
        return 1;
    }
    std::cout << server.baseUrl() << std::endl;
    // Answered from the start: a kept state of an earlier layout is carried over meanwhile, a step at a
    // time, and the lines it tells say how far it is.
    server.keptState()->startUpkeep();
    int stopSignal = 0;
    sigwait(&stopSignals, &stopSignal);
    server.stop();
    return 0;
}
