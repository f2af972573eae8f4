#pragma once
// What the web engine keeps for the pages of one app home, and the engine's context over it: the
// pages' own data (local storage, databases, the engine's salts) and the engine's HTTP cache, in the
// home's WebKit folder. Each home has its own pages' data and nothing of it lands elsewhere. It lies
// beside the app's Library, not in it: the app clears its Library on its first run, at each new
// version and when a person clears its caches, while the engine runs; the engine's files would go
// from under it, and a page's data with them. The window's host makes one for its home and shows
// every page of the app in its context.

#include <filesystem>

typedef struct _WebKitWebContext WebKitWebContext;

namespace desktop {

// The engine's two folders: what pages keep, and its cache.
struct WebDataFolders {
    std::filesystem::path data;
    std::filesystem::path cache;
};

class WebData {
public:
    // Where the engine keeps everything for the app home `home`.
    static WebDataFolders foldersOf(const std::filesystem::path& home);

    // A context of the engine that keeps everything in `folders`, which it makes when it first needs
    // them.
    explicit WebData(const WebDataFolders& folders);
    // The engine's network process writes into the folders as it ends, which it does once the
    // program's last context has gone with its pages: the last one turns the main loop until that
    // process has ended, so that the folders (a temporary home with them) may go as soon as it has.
    ~WebData();
    WebData(const WebData&) = delete;
    WebData& operator=(const WebData&) = delete;

    WebKitWebContext* context() const { return m_context; }

private:
    WebKitWebContext* m_context = nullptr;
};

} // namespace desktop
