/*
 * Keeps GET responses for as long as their own headers call them fresh, at two levels: a memory
 * list in order of use and a folder holding one file per URL. A store works out the lifetime from
 * the headers, stamps the entry with the loop's clock and writes it to the levels that have
 * capacity. A lookup tries memory first, then disk, and copies a disk hit back into memory.
 * Requests that carry a user's credentials in a header or in the address bypass both levels. The
 * disk level works through an index that has to be read from the folder before its entries or its
 * total size can be relied on.
 */
#include "kit/net/UrlCache.h"

#include "kit/base/AppContext.h"
#include "kit/base/Digest.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Text.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <list>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kit {

namespace {

// The directives of a Cache-Control header, lower case, with their values ("max-age" -> "60").
std::map<std::string, std::string> cacheDirectives(const std::string& header) {
    std::map<std::string, std::string> directives;
    size_t start = 0;
    // The bound includes the end itself, so a header ending in a comma gives one last empty item,
    // which the name check drops. A directive given twice keeps its last value.
    while (start <= header.size()) {
        size_t comma = header.find(',', start);
        std::string item = header.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        auto equals = item.find('=');
        // Strips quotes as well as blanks, so ` max-age="60"` is stored as "max-age" with the
        // value "60", while a bare `no-cache` gets an empty value.
        auto clean = [](std::string text) {
            auto first = text.find_first_not_of(" \t\"");
            auto last = text.find_last_not_of(" \t\"");
            return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
        };
        std::string name = asciiLower(std::string(clean(item.substr(0, equals))));
        if (!name.empty()) {
            directives[name] = equals == std::string::npos ? std::string() : clean(item.substr(equals + 1));
        }
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return directives;
}

// Seconds since 1970, or nothing for an empty or unreadable date. curl_getdate reports failure as
// -1, so any negative result is taken as no date.
std::optional<double> httpDate(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    time_t parsed = curl_getdate(text.c_str(), nullptr);
    if (parsed < 0) {
        return std::nullopt;
    }
    return static_cast<double>(parsed);
}

// Only lookups ask this, not stores: a request that insists on a new reply skips the cached copy,
// but its reply may still replace that copy.
bool requestRefusesCache(const HttpRequest& request) {
    for (const auto& [name, value] : request.headers) {
        std::string lowerName = asciiLower(std::string(name));
        if ((lowerName == "cache-control" || lowerName == "pragma") &&
            asciiLower(std::string(value)).find("no-cache") != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool isCredentialHeader(const std::string& name) {
    static const std::set<std::string> names = {"usersign", "user_sign", "authorization", "cookie"};
    return names.count(asciiLower(name)) > 0;
}

// The name is percent-decoded before the comparison, so "%75sign" matches as "usign" does. A name
// that cannot be decoded is compared as it stands.
bool isSignKey(std::string_view name) {
    static const std::set<std::string> names = {"usersign", "user_sign", "usign"};
    std::string decoded = percentDecode(name).value_or(std::string(name));
    return names.count(asciiLower(decoded)) > 0;
}

// Blank values count as absent: an empty "Authorization" header or "usign=" does not make a
// request personal.
bool hasText(std::string_view text) {
    return text.find_first_not_of(" \t") != std::string_view::npos;
}

// The pieces of `text` between the separators.
std::vector<std::string_view> pieces(std::string_view text, char separator) {
    std::vector<std::string_view> found;
    for (size_t start = 0; start <= text.size();) {
        size_t end = std::min(text.find(separator, start), text.size());
        found.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return found;
}

// A non-empty "name=value" item of the query, or a "/name/value" pair of the path, that names a sign.
bool urlCarriesSign(std::string_view url) {
    // The fragment goes first, so that a '?' or '/' inside it is not taken for part of the query
    // or path.
    url = url.substr(0, url.find('#'));
    size_t queryStart = std::min(url.find('?'), url.size());
    std::string_view path = url.substr(0, queryStart);
    // The path starts after the server; an address without one ("https:/a/usign/x") is read whole.
    if (auto authority = authorityRangeOfURL(path)) {
        path = path.substr(authority->end);
    }
    for (std::string_view item : pieces(url.substr(std::min(queryStart + 1, url.size())), '&')) {
        size_t equals = item.find('=');
        if (equals != std::string_view::npos && isSignKey(item.substr(0, equals)) && hasText(item.substr(equals + 1))) {
            return true;
        }
    }
    std::vector<std::string_view> segments = pieces(path, '/');
    // Looks at every pair of neighbours instead of stepping by two, because a name may stand at
    // any depth: "/a/usign/abc" splits into "", "a", "usign", "abc" and matches at the third
    // piece.
    for (size_t at = 0; at + 1 < segments.size(); ++at) {
        if (isSignKey(segments[at]) && hasText(segments[at + 1])) {
            return true;
        }
    }
    return false;
}

// The first line of a cache file; the body follows it after a newline. Headers are an array of
// pairs, not an object, so repeated names and their order survive. The MIME type, encoding and
// length are left out because completeResponse works them out again from the headers and body.
Value entryHead(const std::string& key, const CachedResponse& entry) {
    Value headers = Value::array();
    for (const auto& [name, value] : entry.response.headers) {
        headers.push_back(Value::array({name, value}));
    }
    return Value{{"key", key},         {"url", entry.response.url},  {"status", entry.response.statusCode},
                 {"headers", headers}, {"storedAt", entry.storedAt}, {"expiresAt", entry.expiresAt}};
}

struct StoredEntry {
    std::string key;
    CachedResponse entry;
};

// Splits at the first newline only, so the body may hold any bytes, newlines included. Header
// items that are not a pair of strings are skipped without rejecting the entry.
std::optional<StoredEntry> parseEntry(const std::string& bytes) {
    auto newline = bytes.find('\n');
    if (newline == std::string::npos) {
        return std::nullopt;
    }
    auto head = parseValue(std::string_view(bytes).substr(0, newline));
    if (!head || !head->is_object()) {
        return std::nullopt;
    }
    StoredEntry stored;
    stored.key = readText(*head, "key");
    CachedResponse& entry = stored.entry;
    entry.response.url = readText(*head, "url");
    entry.response.statusCode = static_cast<int>(readInteger(*head, "status"));
    entry.storedAt = readDouble(*head, "storedAt");
    entry.expiresAt = readDouble(*head, "expiresAt");
    if (const Value* headers = member(*head, "headers"); headers && headers->is_array()) {
        for (const auto& pair : *headers) {
            if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string()) {
                entry.response.headers.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
            }
        }
    }
    entry.body = bytes.substr(newline + 1);
    return stored;
}

// Only the head line of a stored file, for building the index.
std::optional<StoredEntry> readEntryHead(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!std::getline(in, line)) {
        return std::nullopt;
    }
    // getline drops the newline that parseEntry needs to find the end of the head, so it is put
    // back. The resulting entry has an empty body and serves only for its stored time.
    return parseEntry(line + "\n");
}

// Fills the fields derived from the headers and body. `Text/HTML; charset="UTF-8"` gives the MIME
// type "text/html" and the encoding "utf-8". Without a charset the encoding is left as it was.
void completeResponse(HttpResponse& response, const std::string& body) {
    std::string contentType = response.header("Content-Type");
    auto semicolon = contentType.find(';');
    std::string mime = contentType.substr(0, semicolon);
    mime.erase(0, mime.find_first_not_of(' '));
    // For a blank type find_last_not_of gives npos, and npos + 1 wraps to 0, so the text ends up
    // empty.
    mime.erase(mime.find_last_not_of(' ') + 1);
    response.mimeType = asciiLower(std::string(mime));
    auto charset = asciiLower(std::string(contentType)).find("charset=");
    // The position was found in a lower-case copy but is used on the original text, which works
    // because lowering ASCII letters does not move them. The 8 is the length of "charset=".
    if (charset != std::string::npos) {
        std::string value = contentType.substr(charset + 8);
        value = value.substr(0, value.find(';'));
        value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
        response.textEncodingName = asciiLower(std::string(value));
    }
    response.expectedContentLength = static_cast<int64_t>(body.size());
}

} // namespace

struct UrlCache::Impl {
    RunLoop& loop;
    int64_t memoryCapacity;
    int64_t diskCapacity;
    std::filesystem::path folder;

    // Memory level: most recently used first.
    struct MemoryEntry {
        CachedResponse entry;
        int64_t cost;
    };
    std::list<std::pair<std::string, MemoryEntry>> memoryOrder;
    // Points into the list above. List iterators stay valid while other entries come, go or move,
    // so only removing an entry has to touch its own index record.
    std::unordered_map<std::string, decltype(memoryOrder)::iterator> memoryIndex;
    int64_t memoryUsage = 0;

    // Disk level: file name -> (size, stored at); read from the folder on first use.
    struct DiskEntry {
        int64_t size;
        double storedAt;
    };
    std::map<std::string, DiskEntry> diskIndex;
    bool diskIndexLoaded = false;
    int64_t diskUsage = 0;

    Impl(RunLoop& runLoop, int64_t memory, int64_t disk, std::filesystem::path path)
        : loop(runLoop), memoryCapacity(std::max<int64_t>(0, memory)), diskCapacity(std::max<int64_t>(0, disk)),
          folder(std::move(path)) {}

    static std::string fileName(const std::string& url) { return md5Hex(url); }

    // An estimate of the memory an entry takes. A 1000-byte body, a 30-byte URL and the header
    // "Age: 5" cost 1000 + 30 + 64 + (3 + 1 + 4) = 1102. The fixed 64 keeps the cost above zero,
    // so trimming to 0 empties the list and a capacity of 0 admits nothing.
    static int64_t costOf(const CachedResponse& entry) {
        int64_t cost = static_cast<int64_t>(entry.body.size() + entry.response.url.size()) + 64;
        for (const auto& [name, value] : entry.response.headers) {
            cost += static_cast<int64_t>(name.size() + value.size()) + 4;
        }
        return cost;
    }

    void forgetMemory(std::string url) { // a copy: callers pass keys of the list itself
        auto found = memoryIndex.find(url);
        if (found == memoryIndex.end()) {
            return;
        }
        // The cost is stored in the list node and the node is reached through the index, so the
        // three steps must run in this order.
        memoryUsage -= found->second->second.cost;
        memoryOrder.erase(found->second);
        memoryIndex.erase(found);
    }

    void trimMemory(int64_t capacity) {
        while (memoryUsage > capacity && !memoryOrder.empty()) {
            forgetMemory(memoryOrder.back().first);
        }
    }

    void putInMemory(const std::string& url, const CachedResponse& entry) {
        // The old copy goes before the size check, so a new reply too large for memory does not
        // leave an outdated one behind.
        forgetMemory(url);
        int64_t cost = costOf(entry);
        // Without this check, an entry larger than the whole capacity would push out all the
        // others and then itself.
        if (cost > memoryCapacity) {
            return;
        }
        memoryOrder.emplace_front(url, MemoryEntry{entry, cost});
        memoryIndex[url] = memoryOrder.begin();
        memoryUsage += cost;
        trimMemory(memoryCapacity);
    }

    // Runs once, at the first use of the disk level. Whatever reads diskIndex or diskUsage has to
    // call it first, or files from an earlier run go unseen.
    void loadDiskIndex() {
        if (diskIndexLoaded) {
            return;
        }
        diskIndexLoaded = true;
        std::error_code error;
        for (const auto& name : listFolder(folder)) {
            auto path = folder / name;
            auto size = std::filesystem::file_size(path, error);
            // Entry names are 32 hexadecimal digits of MD5. Others, such as a leftover ".tmp"
            // file, are neither counted nor removed here; removeAllCachedResponses clears them.
            if (error || name.size() != 32) {
                continue;
            }
            auto stored = readEntryHead(path);
            if (!stored) {
                removePath(path);
                continue;
            }
            diskIndex[name] = DiskEntry{static_cast<int64_t>(size), stored->entry.storedAt};
            diskUsage += static_cast<int64_t>(size);
        }
    }

    void forgetDisk(std::string name) { // a copy: callers pass keys of the index itself
        auto found = diskIndex.find(name);
        if (found == diskIndex.end()) {
            return;
        }
        diskUsage -= found->second.size;
        diskIndex.erase(found);
        removePath(folder / name);
    }

    // Evicts by time of storing, not of last use: a disk hit does not change storedAt, so a
    // popular old entry goes before a newer unused one. Each round scans the whole index.
    void trimDisk(int64_t capacity) {
        while (diskUsage > capacity && !diskIndex.empty()) {
            auto oldest = std::min_element(diskIndex.begin(), diskIndex.end(), [](const auto& a, const auto& b) {
                return a.second.storedAt < b.second.storedAt;
            });
            forgetDisk(oldest->first);
        }
    }

    // A cache file need not survive a crash, so it is written without a sync: a temporary file
    // renamed into place, never half a file under the real name.
    void putOnDisk(const std::string& url, const CachedResponse& entry) {
        loadDiskIndex();
        std::string name = fileName(url);
        // Takes the old file out of the index and off the total before anything can fail, so a URL
        // is not counted twice and a failed write leaves no outdated copy.
        forgetDisk(name);
        std::string bytes = serializeValue(entryHead(url, entry)) + "\n" + entry.body;
        // Counts the head line, the newline and the body, which is the file's full size.
        // loadDiskIndex adds up file sizes too, so totals agree across runs.
        auto size = static_cast<int64_t>(bytes.size());
        if (size > diskCapacity || !makePrivateFolder(folder)) {
            return;
        }
        auto temporary = folder / (name + ".tmp");
        // One a crash left behind is written anew, never through: it may have a second name (a home
        // copied through links) or be a link.
        removePath(temporary);
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!out) {
                removePath(temporary);
                return;
            }
        }
        std::error_code error;
        std::filesystem::rename(temporary, folder / name, error);
        if (error) {
            removePath(temporary);
            return;
        }
        // The entry is indexed only after the rename succeeded, so a failed write leaves the total
        // unchanged.
        diskIndex[name] = DiskEntry{size, entry.storedAt};
        diskUsage += size;
        trimDisk(diskCapacity);
    }

    // May return an expired entry; cachedResponse checks the time and deletes the file.
    std::optional<CachedResponse> fromDisk(const std::string& url) {
        if (diskCapacity == 0) {
            return std::nullopt;
        }
        loadDiskIndex();
        std::string name = fileName(url);
        if (diskIndex.count(name) == 0) {
            return std::nullopt;
        }
        auto bytes = readFile(folder / name);
        auto stored = bytes ? parseEntry(*bytes) : std::nullopt;
        // The file name is only a digest of the URL, so the full URL kept in the head is compared
        // before the entry is believed.
        if (!stored || stored->key != url) {
            return std::nullopt;
        }
        return std::move(stored->entry);
    }
};

UrlCache::UrlCache(RunLoop& loop, int64_t memoryCapacity, int64_t diskCapacity, std::filesystem::path folder)
    : m_impl(std::make_unique<Impl>(loop, memoryCapacity, diskCapacity, std::move(folder))) {}

UrlCache::~UrlCache() = default;

std::shared_ptr<UrlCache> UrlCache::shared() {
    auto& context = AppContext::current();
    return context.shared<UrlCache>([&] {
        return std::make_shared<UrlCache>(context.loop(), AppMemoryCapacity, AppDiskCapacity,
                                          context.folders().caches() / AppFolderName);
    });
}

void UrlCache::setShared(std::shared_ptr<UrlCache> cache) {
    auto& context = AppContext::current();
    context.setShared<UrlCache>(cache);
    // The HTTP client holds its own reference to the cache, so an existing one has to be given the
    // new cache too. It is looked up without being created.
    if (auto client = context.sharedIfCreated<HttpClient>()) {
        client->setCache(std::move(cache));
    }
}

// Seconds the response may still be served, or nothing when it must not be stored. Refusals come
// first, then max-age, and Expires only when there is no max-age. Time already spent in other
// caches is taken off: max-age=3600 with Age: 600 leaves 3000. A response with neither max-age nor
// Expires is not stored, as no lifetime is guessed.
std::optional<double> UrlCache::freshnessLifetime(const HttpResponse& response) {
    auto directives = cacheDirectives(response.header("Cache-Control"));
    if (directives.count("no-store") || directives.count("no-cache") || directives.count("private")) {
        return std::nullopt;
    }
    if (asciiLower(std::string(response.header("Pragma"))).find("no-cache") != std::string::npos ||
        response.header("Vary") == "*") {
        return std::nullopt;
    }
    double age = 0;
    if (std::string ageText = response.header("Age"); !ageText.empty()) {
        age = std::max(0.0, std::atof(ageText.c_str()));
    }
    if (auto maxAge = directives.find("max-age"); maxAge != directives.end()) {
        // atof would turn unreadable text into 0 and would accept a sign, so the value has to
        // begin with a digit. A bad max-age ends the matter here and does not fall back to
        // Expires.
        if (maxAge->second.empty() || !std::isdigit(static_cast<unsigned char>(maxAge->second[0]))) {
            return std::nullopt;
        }
        double lifetime = std::atof(maxAge->second.c_str()) - age;
        return lifetime > 0 ? std::optional<double>(lifetime) : std::nullopt;
    }
    if (std::string expiresText = response.header("Expires"); !expiresText.empty()) {
        auto expires = httpDate(expiresText);
        if (!expires) {
            return std::nullopt; // an invalid date means "already expired"
        }
        // Measured against the server's own Date so that a skewed device clock does not matter.
        auto date = httpDate(response.header("Date"));
        if (!date) {
            return std::nullopt;
        }
        double lifetime = *expires - *date - age;
        return lifetime > 0 ? std::optional<double>(lifetime) : std::nullopt;
    }
    return std::nullopt;
}

bool UrlCache::isPersonal(const HttpRequest& request) {
    bool signedHeader = std::any_of(request.headers.begin(), request.headers.end(), [](const auto& header) {
        return isCredentialHeader(header.first) && hasText(header.second);
    });
    return signedHeader || urlCarriesSign(request.url);
}

std::optional<CachedResponse> UrlCache::cachedResponse(const HttpRequest& request) {
    if (request.method != "GET" || !request.useCache || requestRefusesCache(request) || isPersonal(request)) {
        return std::nullopt;
    }
    double now = m_impl->loop.now();
    if (auto found = m_impl->memoryIndex.find(request.url); found != m_impl->memoryIndex.end()) {
        // An entry counts as expired at the very moment of expiresAt; the disk check below draws
        // the line in the same place.
        if (found->second->second.entry.expiresAt > now) {
            // Moves the node to the front without copying it, and the iterator kept in memoryIndex
            // stays valid.
            m_impl->memoryOrder.splice(m_impl->memoryOrder.begin(), m_impl->memoryOrder, found->second);
            return found->second->second.entry;
        }
        m_impl->forgetMemory(request.url);
    }
    auto entry = m_impl->fromDisk(request.url);
    if (!entry) {
        return std::nullopt;
    }
    if (entry->expiresAt <= now) {
        m_impl->forgetDisk(Impl::fileName(request.url));
        return std::nullopt;
    }
    // The file holds only the URL, status and headers, so the derived fields are rebuilt before
    // the entry goes to memory and to the caller.
    completeResponse(entry->response, entry->body);
    m_impl->putInMemory(request.url, *entry);
    return entry;
}

// True means the response was judged storable. A level still skips an entry larger than its whole
// capacity.
bool UrlCache::storeResponse(const HttpRequest& request, const HttpResponse& response, std::string_view body) {
    if (request.method != "GET" || !request.useCache || isPersonal(request) ||
        (m_impl->memoryCapacity == 0 && m_impl->diskCapacity == 0)) {
        return false;
    }
    // Other statuses leave an existing copy in place, so a passing server error does not cost a
    // response that is still fresh.
    if (response.statusCode != 200 && response.statusCode != 203) {
        return false;
    }
    auto lifetime = freshnessLifetime(response);
    if (!lifetime) {
        // The server has just answered with something that may not be kept, so the older copy no
        // longer stands for this URL and goes from both levels.
        removeCachedResponse(request.url);
        return false;
    }
    CachedResponse entry;
    entry.response = response;
    entry.body = std::string(body);
    entry.storedAt = m_impl->loop.now();
    entry.expiresAt = entry.storedAt + *lifetime;
    if (entry.response.url.empty()) {
        entry.response.url = request.url;
    }
    // Done before storing, so that a memory hit can be returned as it is, without this step.
    completeResponse(entry.response, entry.body);
    if (m_impl->memoryCapacity > 0) {
        m_impl->putInMemory(request.url, entry);
    }
    if (m_impl->diskCapacity > 0) {
        m_impl->putOnDisk(request.url, entry);
    }
    return true;
}

void UrlCache::removeCachedResponse(const std::string& url) {
    m_impl->forgetMemory(url);
    // Without the index, forgetDisk would not know a file from an earlier run and would leave it
    // in the folder.
    m_impl->loadDiskIndex();
    m_impl->forgetDisk(Impl::fileName(url));
}

void UrlCache::removeAllCachedResponses() {
    m_impl->trimMemory(0);
    m_impl->loadDiskIndex();
    // Empties the index because no indexed file has size zero: loadDiskIndex drops files without a
    // head line, and putOnDisk writes one.
    m_impl->trimDisk(0);
    // Also what an earlier run left that the index did not recognise.
    for (const auto& name : listFolder(m_impl->folder)) {
        removePath(m_impl->folder / name);
    }
}

void UrlCache::setMemoryCapacity(int64_t bytes) {
    m_impl->memoryCapacity = std::max<int64_t>(0, bytes);
    m_impl->trimMemory(m_impl->memoryCapacity);
}

void UrlCache::setDiskCapacity(int64_t bytes) {
    m_impl->diskCapacity = std::max<int64_t>(0, bytes);
    // Loaded before trimming, since until then diskUsage is 0 and files from an earlier run would
    // escape the new limit.
    m_impl->loadDiskIndex();
    m_impl->trimDisk(m_impl->diskCapacity);
}

int64_t UrlCache::memoryCapacity() const {
    return m_impl->memoryCapacity;
}

int64_t UrlCache::diskCapacity() const {
    return m_impl->diskCapacity;
}

int64_t UrlCache::currentMemoryUsage() const {
    return m_impl->memoryUsage;
}

int64_t UrlCache::currentDiskUsage() const {
    // The first call may read the head of each cache file in the folder, and may delete unreadable
    // ones, although the method is const.
    m_impl->loadDiskIndex();
    return m_impl->diskUsage;
}

const std::filesystem::path& UrlCache::folder() const {
    return m_impl->folder;
}

} // namespace kit
