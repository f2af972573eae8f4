#pragma once
// All app code runs on the main loop's thread: views, timers, notification observers and requests
// have no locks of their own. Debug builds stop the app at once, naming the call, when one of
// those entry points is reached from another thread (a worker hands its result back with
// RunLoop::post instead); release builds check nothing.

#include "kit/base/RunLoop.h"

namespace kit {

// Prints which call ran off the main loop and aborts.
[[noreturn]] void reportOffLoopCall(const char* call);
// True when no app is running or the caller is on the running app's loop.
bool isOnAppLoop();

inline void expectLoopThread([[maybe_unused]] const RunLoop& loop, [[maybe_unused]] const char* call) {
#ifndef NDEBUG
    if (!loop.isLoopThread()) {
        reportOffLoopCall(call);
    }
#endif
}

inline void expectAppLoop([[maybe_unused]] const char* call) {
#ifndef NDEBUG
    if (!isOnAppLoop()) {
        reportOffLoopCall(call);
    }
#endif
}

} // namespace kit
