#pragma once
// A local server on a free port, answering from the fixtures, and a plain HTTP client of it: the
// set-up of the tests that speak to the server the way the app does.

#include "DevServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace devserver_tests {

class LocalServerTest : public ::testing::Test {
protected:
    // Starts the server with `options` and the fixtures; call from SetUp.
    void startServer(devserver::Options options) {
        options.fixtures = DEVSERVER_FIXTURES;
        m_server = std::make_unique<devserver::DevServer>(options);
        ASSERT_TRUE(m_server->start());
        m_client = std::make_unique<httplib::Client>(m_server->baseUrl());
    }
    // A server that takes every request as rightly signed, for tests of what the routes answer.
    void startServerTakingEveryRequest() {
        devserver::Options options;
        options.verifySignatures = false;
        startServer(options);
    }
    // A reply's body as JSON; null when nothing came back, discarded when it is no JSON.
    static nlohmann::json json(const httplib::Result& result) {
        return result ? nlohmann::json::parse(result->body, nullptr, false) : nlohmann::json();
    }

    std::unique_ptr<devserver::DevServer> m_server;
    std::unique_ptr<httplib::Client> m_client;
};

} // namespace devserver_tests
