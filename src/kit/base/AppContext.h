#pragma once
// One running app: its folders, clock, run loop, settings, notification centre and the shared
// instances that the app's `shared...` accessors hand out. Ending a context and launching a new one
// on the same home folder is a relaunch: shared instances start fresh, stored files remain.

#include "kit/base/AppFolders.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace kit {

class Clock;
class RunLoop;
class Settings;
class NotificationCenter;

struct AppOptions {
    std::filesystem::path home;      // required
    std::filesystem::path resources; // empty: AppFolders::findResources()
    std::shared_ptr<Clock> clock;    // empty: the system clock
    // Empty: the package's identifier (PackageInfo), which names the settings file.
    std::string bundleIdentifier;
    // Values over the package's information dictionary ("CFBundleShortVersionString": a test
    // launches a given version of the app this way).
    std::map<std::string, std::string> packageInfo;
    // The host's configuration values, over the package's and $ZORVA_CONFIG's (see Configuration).
    std::map<std::string, std::string> configuration;
};

class AppContext {
public:
    // Starts an app and makes it the current one. Only one app runs at a time: a second launch
    // while one runs ends the first.
    static std::shared_ptr<AppContext> launch(AppOptions options);
    // The running app. Calling it when none runs is a programming error (aborts with a message).
    static AppContext& current();
    static AppContext* currentOrNull();

    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // Drops the shared instances (newest first), writes the settings and stops being current.
    void end();
    bool isEnded() const { return m_ended; }

    const AppOptions& options() const { return m_options; }
    const AppFolders& folders() const { return m_folders; }
    Clock& clock() const;
    double now() const;
    RunLoop& loop() const { return *m_loop; }
    Settings& settings() const { return *m_settings; }
    NotificationCenter& notifications() const { return *m_notifications; }

    // The shared instance of T, created on first use (by `make`, or T's default constructor).
    template <class T> std::shared_ptr<T> shared() {
        return shared<T>([] { return std::make_shared<T>(); });
    }
    template <class T, class Make> std::shared_ptr<T> shared(Make&& make) {
        std::lock_guard lock(m_sharedMutex);
        if (auto found = m_shared.find(typeid(T)); found != m_shared.end()) {
            return std::static_pointer_cast<T>(found->second);
        }
        std::shared_ptr<T> made = make();
        // A constructor may have asked for the instance itself; keep the first one made.
        if (auto found = m_shared.find(typeid(T)); found != m_shared.end()) {
            return std::static_pointer_cast<T>(found->second);
        }
        m_shared.emplace(typeid(T), made);
        m_sharedOrder.push_back(typeid(T));
        return made;
    }
    template <class T> std::shared_ptr<T> sharedIfCreated() const {
        std::lock_guard lock(m_sharedMutex);
        auto found = m_shared.find(typeid(T));
        return found == m_shared.end() ? nullptr : std::static_pointer_cast<T>(found->second);
    }
    // Puts a prepared instance in place (tests hand in stand-ins this way).
    template <class T> void setShared(std::shared_ptr<T> instance) {
        std::lock_guard lock(m_sharedMutex);
        if (m_shared.find(typeid(T)) == m_shared.end()) {
            m_sharedOrder.push_back(typeid(T));
        }
        m_shared[typeid(T)] = std::move(instance);
    }

private:
    explicit AppContext(AppOptions options);

    AppOptions m_options;
    AppFolders m_folders;
    std::unique_ptr<RunLoop> m_loop;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<NotificationCenter> m_notifications;
    mutable std::recursive_mutex m_sharedMutex;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_shared;
    std::vector<std::type_index> m_sharedOrder;
    bool m_ended = false;
};

} // namespace kit
