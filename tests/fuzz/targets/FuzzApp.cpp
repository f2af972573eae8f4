#include "FuzzApp.h"

#include "AppConfig.h"
#include "MMDBManager.h"

#include <memory>

namespace fuzz {

namespace {

// The server outlives the app, whose HTTP client closes its kept-alive connections first.
struct Environment {
    std::unique_ptr<devserver::DevServer> server;
    testing_support::TestApp app;

    Environment() {
        auto config = AppConfig::shared();
        devserver::Options options;
        options.keys = {config->apiSignPrefix(), config->apiSignSuffix()};
        server = std::make_unique<devserver::DevServer>(options);
        server->start();
        config->setValue("api_base", server->baseUrl());
        // The readers look up what the user stored (disliked goods) in the store the app makes at
        // start-up.
        MMDBManager::sharedManager()->createProductDataBase();
    }
};

Environment& environment() {
    static Environment shared;
    return shared;
}

} // namespace

testing_support::TestApp& fuzzApp() {
    return environment().app;
}

devserver::DevServer& fuzzServer() {
    return *environment().server;
}

} // namespace fuzz
