#pragma once
// A running app for a test: a fresh private home folder, a manual clock and its own shared
// instances. `relaunch()` ends the app and starts it again on the same home folder.

#include "TempFolder.h"

#include "kit/base/AppContext.h"
#include "kit/base/Clock.h"

#include <memory>

namespace testing_support {

class TestApp {
public:
    explicit TestApp(double start = kit::ManualClock::DefaultStart);
    ~TestApp();

    kit::AppContext& context() const { return *m_context; }
    kit::ManualClock& clock() const { return *m_clock; }
    const std::filesystem::path& home() const { return m_home.path(); }
    // Moves the manual clock forward, firing the app's timers on the way.
    void advance(double seconds);
    // Ends the running app (shared instances go, settings are written) and launches it again on the
    // same home folder, with the clock where it was.
    void relaunch();
    // Ends the running app and launches it with its home at `homeFolder`, which may be reached
    // through links; later relaunches keep it.
    void relaunchAt(std::filesystem::path homeFolder);

private:
    void launch();

    TempFolder m_home;
    std::filesystem::path m_homeFolder = m_home.path() / "home";
    std::shared_ptr<kit::ManualClock> m_clock;
    std::shared_ptr<kit::AppContext> m_context;
};

} // namespace testing_support
