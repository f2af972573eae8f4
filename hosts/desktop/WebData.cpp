#include "desktop/WebData.h"

#include "desktop/EngineProcesses.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace desktop {

namespace {

constexpr const char* EngineFolderName = "WebKit";
// Long enough for the network process to write what it keeps and end on a loaded machine; a
// network process that never ends holds the program up no longer.
constexpr double EngineEndSeconds = 30;

// The contexts alive: the engine's network process serves them all and ends after the last.
int s_contexts = 0;

void noteReleased(gpointer released, GObject*) {
    *static_cast<bool*>(released) = true;
}

// Turns the main loop (the engine's own messages arrive there) until none of `processes` runs,
// for at most EngineEndSeconds.
void waitUntilEnded(const std::vector<EngineProcess>& processes) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(EngineEndSeconds);
    auto running = [&] {
        return std::any_of(processes.begin(), processes.end(), [](const auto& p) { return p.isRunning(); });
    };
    while (running() && std::chrono::steady_clock::now() < deadline) {
        // The process's end is read from /proc, which wakes no source: a short time-out looks again.
        guint wake = g_timeout_add(
            20, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr);
        g_main_context_iteration(nullptr, TRUE);
        if (GSource* source = g_main_context_find_source_by_id(nullptr, wake)) {
            g_source_destroy(source);
        }
    }
}

} // namespace

WebDataFolders WebData::foldersOf(const std::filesystem::path& home) {
    return {home / EngineFolderName / "Data", home / EngineFolderName / "Caches"};
}

WebData::WebData(const WebDataFolders& folders) {
    // Without folders of its own the engine would keep everything under the person's XDG data and
    // cache folders, named after the program and shared by every home.
    WebKitWebsiteDataManager* manager =
        webkit_website_data_manager_new("base-data-directory", folders.data.c_str(), "base-cache-directory",
                                        folders.cache.c_str(), static_cast<const char*>(nullptr));
    m_context = webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);
    ++s_contexts;
}

WebData::~WebData() {
    std::vector<EngineProcess> network;
    for (const auto& process : runningEngineProcesses()) {
        if (process.isNetworkProcess()) {
            network.push_back(process);
        }
    }
    bool released = false;
    g_object_weak_ref(G_OBJECT(m_context), noteReleased, &released);
    g_object_unref(m_context);
    --s_contexts;
    if (!released) {
        // A page still holds the context (its view outlives the window): the engine goes on.
        g_object_weak_unref(G_OBJECT(m_context), noteReleased, &released);
        return;
    }
    // The network process writes into the folders as it ends (a record of each page's origin), and
    // it ends once the program's last context has gone: until then the folders are not done with.
    if (s_contexts == 0) {
        waitUntilEnded(network);
    }
}

} // namespace desktop
