/*
 * Starts, tracks and ends the one running app. Launching ends the app that still runs, fills in
 * empty options, builds the new context and makes it current; ending, by call or by destruction,
 * drops the shared instances, stores the settings and clears the current pointer. That pointer
 * owns nothing, so the app lives only as long as someone holds the shared pointer from launch.
 */
#include "kit/base/AppContext.h"

#include "kit/base/Clock.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/PackageInfo.h"
#include "kit/base/ProcessHeap.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Settings.h"

#include <cstdio>
#include <cstdlib>

namespace kit {

namespace {
AppContext* s_current = nullptr;
}

std::shared_ptr<AppContext> AppContext::launch(AppOptions options) {
    keepFreedHeap();
    if (s_current) {
        s_current->end();
    }
    if (options.resources.empty()) {
        options.resources = AppFolders::findResources();
    }
    // Reads the package in the resources folder, so that folder must be settled first.
    if (options.bundleIdentifier.empty()) {
        options.bundleIdentifier = PackageInfo::load(options.resources, options.packageInfo).identifier();
    }
    std::shared_ptr<AppContext> context(new AppContext(std::move(options)));
    s_current = context.get();
    return context;
}

AppContext& AppContext::current() {
    if (!s_current) {
        std::fprintf(stderr, "kit::AppContext::current() called while no app is running\n");
        std::abort();
    }
    return *s_current;
}

AppContext* AppContext::currentOrNull() {
    return s_current;
}

AppContext::AppContext(AppOptions options)
    : m_options(std::move(options)), m_folders(m_options.home, m_options.resources),
      m_loop(std::make_unique<RunLoop>(m_options.clock ? m_options.clock : std::make_shared<SystemClock>())),
      m_settings(std::make_unique<Settings>(m_folders.preferences() / (m_options.bundleIdentifier + ".plist"))),
      m_notifications(std::make_unique<NotificationCenter>()) {}

AppContext::~AppContext() {
    end();
}

void AppContext::end() {
    if (m_ended) {
        return;
    }
    // Shared instances may still ask for each other while going away, so the context stays
    // current until the last of them is gone.
    while (true) {
        // Declared outside the locked block, so the instance's destructor runs after the mutex is
        // released.
        std::shared_ptr<void> last;
        {
            std::lock_guard lock(m_sharedMutex);
            // Checked anew each round, because a destructor may have created another shared
            // instance.
            if (m_sharedOrder.empty()) {
                break;
            }
            auto type = m_sharedOrder.back();
            m_sharedOrder.pop_back();
            auto found = m_shared.find(type);
            if (found != m_shared.end()) {
                last = std::move(found->second);
                m_shared.erase(found);
            }
        }
        last.reset();
    }
    // Comes after the instances are gone, so settings they change while being destroyed are still
    // written.
    m_settings->synchronize();
    m_ended = true;
    if (s_current == this) {
        s_current = nullptr;
    }
}

Clock& AppContext::clock() const {
    return m_loop->clock();
}

double AppContext::now() const {
    return m_loop->clock().now();
}

} // namespace kit
