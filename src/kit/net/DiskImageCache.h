#pragma once
// The image loader's encoded copies on disk, one file a key (the md5 of the key names it), dated on
// the loop's clock: stored when written, used when last read. They are kept within a limit of
// bytes, the least recently used dropped first, weighed in a ledger in memory: the folder is read
// once (for what an earlier run left; again after a clear), off the lock that starting a download
// takes, so a full cache costs a new copy the removal of an old one and no more. Downloads are written beside them
// under a mark of their own until they are decoded and renamed into place; the copies' weight and
// trimming leave those alone. Safe on any thread: writes come from the decoding threads.

#include "kit/net/CopyLedger.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kit {

// The files downloads are being written to, which a clear of the copies leaves alone.
struct DownloadsInFlight {
    std::mutex mutex;
    std::set<std::filesystem::path> paths;
};

// A download's body file, removed when the last holder lets go of it unless it was kept (renamed
// into the disk cache): a download given up, failed or unreadable leaves nothing behind.
class DownloadedFile {
public:
    DownloadedFile(std::filesystem::path path, std::shared_ptr<DownloadsInFlight> inFlight, uint64_t generation);
    ~DownloadedFile();
    DownloadedFile(const DownloadedFile&) = delete;
    DownloadedFile& operator=(const DownloadedFile&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // Which clear of the copies came last when the download began.
    uint64_t generation() const { return m_generation; }
    // Renames the file to `to`; from then on it is not removed.
    bool moveTo(const std::filesystem::path& to);

private:
    std::filesystem::path m_path;
    std::shared_ptr<DownloadsInFlight> m_inFlight;
    uint64_t m_generation;
    bool m_kept = false;
};

// A copy the app stores (a picture it was handed decoded), on its way to disk from a decoding thread.
// It lands only in the folder there was when it was stored, and only when no clear of the copies,
// removal of its key or newer store of it came meanwhile.
struct CopyOnItsWay {
    std::string key;
    int folder = -1; // the copies' folder, open since the copy was stored
    uint64_t generation = 0;
    uint64_t sequence = 0;

    CopyOnItsWay() = default;
    ~CopyOnItsWay();
    CopyOnItsWay(const CopyOnItsWay&) = delete;
    CopyOnItsWay& operator=(const CopyOnItsWay&) = delete;
};

class DiskImageCache {
public:
    // Reads the names in a folder (tests count how often the copies' folder is read).
    using FolderListing = std::function<std::vector<std::string>(const std::filesystem::path&)>;

    explicit DiskImageCache(std::filesystem::path folder, FolderListing listFolder = {});

    const std::filesystem::path& folder() const { return m_folder; }
    std::filesystem::path pathFor(const std::string& key) const;
    bool contains(const std::string& key) const;

    // Dates the copy of `key` as read at `now`, on disk (for the next run) and in the ledger.
    void markUsed(const std::string& key, double now);
    // On the loop, when the app stores a copy of `key`: its place among the copies, to be written by
    // finishCopy. Null when the folder cannot be made.
    std::shared_ptr<CopyOnItsWay> beginCopy(const std::string& key);
    // Writes `bytes` as the copy begun, and puts it in place unless it was overtaken; whether it was.
    bool finishCopy(const CopyOnItsWay& copy, std::string_view bytes, double now);

    // A new file for a download of `url` to be written to, beside the copies; null when the folder
    // cannot be made.
    std::shared_ptr<DownloadedFile> newDownloadFile(const std::string& url);
    // A downloaded body, read well, becomes the copy of `url`, renamed into place. It is not synced:
    // a copy is a cache, and one cut short by a crash is caught when it is read and fetched again.
    // A download begun before the copies were cleared is not kept.
    bool keepDownload(DownloadedFile& body, const std::string& url, double now);

    void remove(const std::string& key);
    // Removes every copy; the files of downloads on their way stay, for their pictures to be read.
    void clear();
    // Removes the copies stored before `oldest`, and downloads left unfinished by an earlier run;
    // returns how many.
    size_t cleanExpired(double oldest, double now);
    // Keeps the copies within `bytes` from now on, trimming them at once.
    void setLimit(int64_t bytes);

private:
    // Puts the copy of `key` in place with `place`, which writes or renames it there, and keeps the
    // copies within their limit.
    bool placeCopy(const std::string& key, double now, const std::function<bool(const std::filesystem::path&)>& place);
    // Drops the least recently used copies until the rest fit the limit; the copy named `keep` stays
    // whatever its weight (the picture just placed, which its late askers read next). Reads the
    // folder first when the ledger does not know it yet.
    void keepWithinLimit(const std::string& keep = {});
    bool isInFlight(const std::filesystem::path& path) const;

    std::filesystem::path m_folder;
    FolderListing m_listFolder;
    std::mutex m_mutex;
    CopyLedger m_copies;
    // Whether a thread is reading the folder for the ledger; it trims once it has.
    bool m_reading = false;
    int64_t m_limit;
    uint64_t m_generation = 0;
    // For each key with a copy on its way, the latest one begun.
    std::unordered_map<std::string, uint64_t> m_latestCopy;
    uint64_t m_copiesBegun = 0;
    std::shared_ptr<DownloadsInFlight> m_inFlight = std::make_shared<DownloadsInFlight>();
};

} // namespace kit
