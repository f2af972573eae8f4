#pragma once
// The HTTP cache GET replies go through, in memory and on disk. The app installs one at start-up
// (4 MB in memory, 32 MB on disk under Library/Caches/nsurlcache) so that replies the server marks
// cacheable are served again without a round trip; clearing caches removes everything.
//
// A reply is stored only when it is a 200/203 answer to a GET whose Cache-Control allows storing
// (no "no-store", "no-cache" or "private") and that says how long it stays fresh ("max-age", or an
// "Expires" date). It is served while fresh on the loop's clock. A reply without such headers is
// never served from the cache. A capacity of 0 turns that level off; both 0 disables the cache.
//
// Replies are known by their URL alone, so a request that carries a user's credentials (see
// isPersonal) is never served from the cache and its reply never stored: whoever asks next for that
// URL, signed in as someone else or as nobody, would get this user's page.

#include "kit/net/HttpClient.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

class RunLoop;

struct CachedResponse {
    HttpResponse response;
    std::string body;
    double storedAt = 0;  // loop clock
    double expiresAt = 0; // loop clock
};

class UrlCache {
public:
    static constexpr int64_t AppMemoryCapacity = 4194304;
    static constexpr int64_t AppDiskCapacity = 33554432;
    static constexpr const char* AppFolderName = "nsurlcache";

    // `folder` is created when first written to.
    UrlCache(RunLoop& loop, int64_t memoryCapacity, int64_t diskCapacity, std::filesystem::path folder);
    ~UrlCache();
    UrlCache(const UrlCache&) = delete;
    UrlCache& operator=(const UrlCache&) = delete;

    // The running app's cache: the one installed with setShared(), else one with the app's
    // capacities under Library/Caches/nsurlcache.
    static std::shared_ptr<UrlCache> shared();
    // Installs `cache` as the app's cache, also into the shared HttpClient when it exists.
    static void setShared(std::shared_ptr<UrlCache> cache);

    // A fresh stored reply for this request, or nothing (not stored, expired, not a GET, or the
    // request asks not to use caches).
    std::optional<CachedResponse> cachedResponse(const HttpRequest& request);
    // Stores the reply when its headers allow it; returns whether it was stored.
    bool storeResponse(const HttpRequest& request, const HttpResponse& response, std::string_view body);
    void removeCachedResponse(const std::string& url);
    void removeAllCachedResponses();

    void setMemoryCapacity(int64_t bytes);
    void setDiskCapacity(int64_t bytes);
    int64_t memoryCapacity() const;
    int64_t diskCapacity() const;
    int64_t currentMemoryUsage() const;
    int64_t currentDiskUsage() const;
    const std::filesystem::path& folder() const;

    // Whether the request carries a user's credentials: a non-empty "usersign", "user_sign",
    // "Authorization" or "Cookie" header, a non-empty query item "usersign", "user_sign" or
    // "usign", or a path pair ".../usign/<sign>" (also "user_sign", "usersign").
    static bool isPersonal(const HttpRequest& request);

    // How long a reply stays fresh from now, in seconds, or nothing when it must not be cached.
    static std::optional<double> freshnessLifetime(const HttpResponse& response);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace kit
