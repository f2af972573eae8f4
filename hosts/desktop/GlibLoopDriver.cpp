/*
 * Runs a `kit::RunLoop` inside a GLib main context by presenting it as one event source. Before
 * each poll, `prepare` copies the loop's watched descriptors and next timer to GLib; after it,
 * `check` looks for anything ready, and `dispatch` runs the due work and the descriptor handlers.
 * The stages share one `State`, whose `woken` flag is how a post from another thread gets noticed.
 */
#include "desktop/GlibLoopDriver.h"

#include "kit/base/RunLoop.h"

#include <glib.h>

#include <atomic>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace desktop {

// Owned by the driver through a shared pointer. The source holds a plain pointer to it, the wake
// handler a weak one.
struct GlibLoopDriver::State {
    kit::RunLoop* loop = nullptr;
    std::function<void()> afterDispatch;
    // Set from any thread when work is posted; cleared on the main thread before it runs.
    std::atomic<bool> woken{true};
    GMainContext* context = nullptr;
    struct Polled {
        int fd;
        unsigned events;
        gpointer tag;
    };
    // What GLib polls at present, by the loop's task id; the tag is GLib's handle for changing,
    // querying or removing a descriptor.
    std::map<kit::LoopTaskId, Polled> polled;
};

namespace {

struct LoopSource {
    // Must stay the first member: GLib allocates the whole struct but passes around a `GSource*`,
    // which is cast back to reach `state`.
    GSource source;
    GlibLoopDriver::State* state;
};

GlibLoopDriver::State& stateOf(GSource* source) {
    return *reinterpret_cast<LoopSource*>(source)->state;
}

GIOCondition conditionOf(unsigned events) {
    int condition = 0;
    if (events & kit::FdEvent::Read) {
        // A hang-up counts as readable, so the reader gets to run when the other end closes.
        condition |= G_IO_IN | G_IO_HUP;
    }
    if (events & kit::FdEvent::Write) {
        condition |= G_IO_OUT;
    }
    return static_cast<GIOCondition>(condition | G_IO_ERR);
}

unsigned eventsOf(GIOCondition condition) {
    unsigned events = 0;
    if (condition & (G_IO_IN | G_IO_HUP)) {
        events |= kit::FdEvent::Read;
    }
    if (condition & G_IO_OUT) {
        events |= kit::FdEvent::Write;
    }
    if (condition & (G_IO_ERR | G_IO_NVAL)) {
        events |= kit::FdEvent::Error;
    }
    return events;
}

// Makes the source's polled descriptors those the loop watches now.
void syncDescriptors(GSource* source) {
    // Matching entries keep their tag and move to `next`, new ones are added, and what remains in
    // `polled` is no longer watched. An id that now has another descriptor counts as new, and its
    // old tag is removed with the rest.
    auto& state = stateOf(source);
    std::map<kit::LoopTaskId, GlibLoopDriver::State::Polled> next;
    for (const auto& watched : state.loop->watchedFds()) {
        auto found = state.polled.find(watched.id);
        if (found != state.polled.end() && found->second.fd == watched.fd) {
            if (found->second.events != watched.events) {
                g_source_modify_unix_fd(source, found->second.tag, conditionOf(watched.events));
                found->second.events = watched.events;
            }
            next.emplace(watched.id, found->second);
            state.polled.erase(found);
        } else {
            gpointer tag = g_source_add_unix_fd(source, watched.fd, conditionOf(watched.events));
            next.emplace(watched.id, GlibLoopDriver::State::Polled{watched.fd, watched.events, tag});
        }
    }
    for (const auto& [id, gone] : state.polled) {
        g_source_remove_unix_fd(source, gone.tag);
    }
    state.polled = std::move(next);
}

bool timerDue(const GlibLoopDriver::State& state, gint* timeout) {
    auto next = state.loop->nextFireDate();
    if (!next) {
        return false;
    }
    double remaining = *next - state.loop->now();
    if (remaining <= 0) {
        return true;
    }
    if (timeout) {
        // Rounded up so that the poll does not end before the timer is due: 12.5 ms left gives 13,
        // where 12 would wake too early and go round again.
        double millis = std::ceil(remaining * 1000);
        *timeout = millis > G_MAXINT ? G_MAXINT : static_cast<gint>(millis);
    }
    return false;
}

gboolean prepare(GSource* source, gint* timeout) {
    auto& state = stateOf(source);
    *timeout = -1;
    // Done before either early return, so that `check` and `dispatch` query the current
    // descriptors even when no wait follows.
    syncDescriptors(source);
    if (state.woken.load()) {
        *timeout = 0;
        return TRUE;
    }
    if (timerDue(state, timeout)) {
        *timeout = 0;
        return TRUE;
    }
    return FALSE;
}

gboolean check(GSource* source) {
    auto& state = stateOf(source);
    // Asked again because a post may have arrived, or a timer come due, during the poll.
    if (state.woken.load() || timerDue(state, nullptr)) {
        return TRUE;
    }
    for (const auto& [id, polled] : state.polled) {
        if (g_source_query_unix_fd(source, polled.tag) != 0) {
            return TRUE;
        }
    }
    return FALSE;
}

gboolean dispatch(GSource* source, GSourceFunc, gpointer) {
    auto& state = stateOf(source);
    // Collected before any work runs, since that work may change what is watched.
    std::vector<std::pair<kit::LoopTaskId, unsigned>> ready;
    for (const auto& [id, polled] : state.polled) {
        if (GIOCondition condition = g_source_query_unix_fd(source, polled.tag); condition != 0) {
            ready.emplace_back(id, eventsOf(condition));
        }
    }
    // Cleared before the work, not after: a post made meanwhile sets it again and brings another
    // pass, where clearing it afterwards would lose that wake-up.
    state.woken = false;
    state.loop->dispatchDue();
    for (const auto& [id, events] : ready) {
        state.loop->dispatchFd(id, events);
    }
    if (state.afterDispatch) {
        state.afterDispatch();
    }
    return G_SOURCE_CONTINUE;
}

GSourceFuncs loopSourceFuncs = {prepare, check, dispatch, nullptr, nullptr, nullptr};

} // namespace

// `woken` starts out true, so the first pass dispatches work that was posted before the wake
// handler existed. Without a given context the default one is used.
GlibLoopDriver::GlibLoopDriver(kit::RunLoop& loop, std::function<void()> afterDispatch, GMainContext* context)
    : m_loop(loop), m_state(std::make_shared<State>()) {
    m_state->loop = &loop;
    m_state->afterDispatch = std::move(afterDispatch);
    m_state->context = g_main_context_ref(context ? context : g_main_context_default());
    m_source = g_source_new(&loopSourceFuncs, sizeof(LoopSource));
    reinterpret_cast<LoopSource*>(m_source)->state = m_state.get();
    g_source_set_name(m_source, "kit run loop");
    g_source_set_priority(m_source, G_PRIORITY_DEFAULT);
    g_source_attach(m_source, m_state->context);
    // Another thread may post while this driver goes away: the handler keeps the state alive.
    std::weak_ptr<State> weak = m_state;
    // The handler holds its own reference to the context, so it can still wake it after the state
    // has gone.
    GMainContext* wakeContext = g_main_context_ref(m_state->context);
    auto contextHolder = std::shared_ptr<GMainContext>(wakeContext, g_main_context_unref);
    loop.setWakeHandler([weak, contextHolder] {
        if (auto state = weak.lock()) {
            state->woken = true;
        }
        g_main_context_wakeup(contextHolder.get());
    });
}

GlibLoopDriver::~GlibLoopDriver() {
    // New posts stop reaching the driver first. The source is then destroyed while `m_state` still
    // exists, because its callbacks use the plain pointer to it; the unref gives up the reference
    // from its creation.
    m_loop.setWakeHandler(nullptr);
    g_source_destroy(m_source);
    g_source_unref(m_source);
    g_main_context_unref(m_state->context);
}

} // namespace desktop
