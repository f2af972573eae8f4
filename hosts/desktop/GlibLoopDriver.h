#pragma once
// Runs the app's kit::RunLoop inside the GLib main loop of the window system: posted calls wake the
// GLib context, the loop's timers become the source's time-out and its file-descriptor watches
// become polled descriptors of the source, so requests, timers and animations run exactly as when
// the loop turns itself.

#include <functional>
#include <memory>

typedef struct _GSource GSource;
typedef struct _GMainContext GMainContext;

namespace kit {
class RunLoop;
}

namespace desktop {

class GlibLoopDriver {
public:
    // Attaches to `context` (null: the default context). `afterDispatch` runs after each turn that
    // ran something of the loop (the host draws a new frame then). The loop must outlive the driver.
    GlibLoopDriver(kit::RunLoop& loop, std::function<void()> afterDispatch, GMainContext* context = nullptr);
    ~GlibLoopDriver();
    GlibLoopDriver(const GlibLoopDriver&) = delete;
    GlibLoopDriver& operator=(const GlibLoopDriver&) = delete;

    kit::RunLoop& loop() const { return m_loop; }

    struct State;

private:
    kit::RunLoop& m_loop;
    std::shared_ptr<State> m_state;
    GSource* m_source = nullptr;
};

} // namespace desktop
