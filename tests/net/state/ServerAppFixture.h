#pragma once
// A running app on the headless host (manual clock, fresh home) pointed at a local API server with
// the fixtures, for the tests of the user-state managers.

#include "headless/Host.h"

#include "AppDelegate.h"
#include "DevServer.h"

#include "kit/base/AppContext.h"
#include "kit/base/Configuration.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace net_tests {

// The app's delegate with a window and one navigation stack over an empty root screen.
class PlainAppDelegate : public AppDelegate {
public:
    bool didFinishLaunching(kit::ui::Application&, const kit::Value&) override {
        setWindow(std::make_shared<kit::ui::Window>());
        setNav(std::make_shared<kit::ui::NavigationController>(std::make_shared<kit::ui::ViewController>()));
        window()->setRootViewController(nav());
        window()->makeKeyAndVisible();
        return true;
    }
};

class ServerAppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        devserver::Options options;
        options.fixtures = DEVSERVER_FIXTURES;
        options.keys = devserver::signingKeysOf(kit::Configuration::load({ZORVA_DEFAULT_CONFIG}));
        server = std::make_unique<devserver::DevServer>(options);
        ASSERT_TRUE(server->start());
        headless::HostOptions hostOptions;
        hostOptions.configuration = {{"api_base", server->baseUrl()}, {"stat_base", server->baseUrl()}};
        host = std::make_unique<headless::Host>([] { return std::make_shared<PlainAppDelegate>(); }, hostOptions);
        ASSERT_TRUE(host->launch());
    }
    void TearDown() override { host.reset(); }

    std::shared_ptr<kit::ui::NavigationController> nav() const { return AppDelegate::current()->nav(); }
    // Lets a push or pop run to its end.
    void transition() { host->advance(kit::ui::NavigationController::TransitionDuration); }

    // Turns the loop (real sockets, manual clock) until `condition` holds, a few seconds at most.
    bool waitUntil(const std::function<bool()>& condition) { return host->context().loop().runUntil(condition, 5); }
    std::vector<devserver::ReceivedRequest> requestsTo(const std::string& path) const {
        std::vector<devserver::ReceivedRequest> found;
        for (auto& request : server->requests()) {
            if (request.path == path || request.path.rfind(path + "/", 0) == 0) {
                found.push_back(std::move(request));
            }
        }
        return found;
    }
    bool waitForRequests(const std::string& path, size_t count) {
        return waitUntil([&] { return requestsTo(path).size() >= count; });
    }

    std::unique_ptr<devserver::DevServer> server;
    std::unique_ptr<headless::Host> host;
};

} // namespace net_tests
