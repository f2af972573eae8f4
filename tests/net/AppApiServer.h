#pragma once
// The local API server for request-level tests: a free loopback port, the app's own signing keys,
// and the app's configuration pointed at it (API and statistics bases).
#include "AppConfig.h"
#include "DevServer.h"

#include <memory>

inline std::unique_ptr<devserver::DevServer> startAppApiServer(devserver::Options options = {}) {
    auto config = AppConfig::shared();
    options.keys = {config->apiSignPrefix(), config->apiSignSuffix()};
    auto server = std::make_unique<devserver::DevServer>(options);
    if (!server->start()) {
        return nullptr;
    }
    config->setValue("api_base", server->baseUrl());
    config->setValue("stat_base", server->baseUrl());
    return server;
}
