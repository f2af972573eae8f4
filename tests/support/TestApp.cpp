/*
 * Starts, ends and restarts an app context on one home folder and one manual clock, both of which
 * outlast each context.
 */
#include "TestApp.h"

#include "kit/base/RunLoop.h"

#include <cstdlib>

namespace testing_support {

TestApp::TestApp(double start) : m_clock(std::make_shared<kit::ManualClock>(start)) {
    launch();
}

TestApp::~TestApp() {
    // Null if a relaunch threw before it had a new context.
    if (m_context) {
        m_context->end();
    }
}

void TestApp::launch() {
    kit::AppOptions options;
    options.home = m_homeFolder;
    options.clock = m_clock;
    if (const char* source = std::getenv("ZORVA_SOURCE_DIR")) {
        options.resources = std::filesystem::path(source) / "resources";
    }
    m_context = kit::AppContext::launch(std::move(options));
}

void TestApp::advance(double seconds) {
    m_context->loop().advance(seconds);
}

void TestApp::relaunch() {
    // The old context ends and is let go before the new one starts on the same home.
    m_context->end();
    m_context.reset();
    launch();
}

void TestApp::relaunchAt(std::filesystem::path homeFolder) {
    m_homeFolder = std::move(homeFolder);
    relaunch();
}

} // namespace testing_support
