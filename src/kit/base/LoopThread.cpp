/*
 * Tells whether the caller is on the running app's loop, and ends the process with the call's name
 * on stderr.
 */
#include "kit/base/LoopThread.h"

#include "kit/base/AppContext.h"

#include <cstdio>
#include <cstdlib>

namespace kit {

void reportOffLoopCall(const char* call) {
    std::fprintf(stderr, "kit: %s called off the main loop; post the work to the loop instead\n", call);
    std::abort();
}

bool isOnAppLoop() {
    AppContext* app = AppContext::currentOrNull();
    return !app || app->loop().isLoopThread();
}

} // namespace kit
