#include "kit/net/DiskImageCache.h"

#include "kit/base/Digest.h"
#include "kit/base/Files.h"
#include "kit/net/ImageLoader.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kit {

namespace {

constexpr std::string_view DownloadMark = ".download-";
// A download file is written as its body arrives; one untouched for an hour was left by a program
// that ended on its way (only one program uses a home at a time).
constexpr double LeftDownloadAge = 3600;

std::string copyNameFor(const std::string& key) {
    return md5Hex(key);
}

// A name beside the copy of `key` for a file not yet finished (a download, a copy being written).
std::string unfinishedNameFor(const std::string& key) {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(generator()));
    return copyNameFor(key) + std::string(DownloadMark) + suffix;
}

bool isDownloadInProgress(const std::string& name) {
    return name.find(DownloadMark) != std::string::npos;
}

timespec timeOf(double seconds) {
    timespec time;
    time.tv_sec = static_cast<time_t>(seconds);
    time.tv_nsec = static_cast<long>((seconds - static_cast<double>(time.tv_sec)) * 1e9);
    return time;
}

double secondsOf(const timespec& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

// A copy's modification is when it was stored, its access when it was last read.
void stampStored(const std::filesystem::path& path, double seconds) {
    timespec times[2] = {timeOf(seconds), timeOf(seconds)};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// The copies in `folder` (not the downloads beside them), with their weights and last uses.
std::vector<CopyLedger::Copy> diskCopies(const std::filesystem::path& folder,
                                         const DiskImageCache::FolderListing& list) {
    std::vector<CopyLedger::Copy> copies;
    for (const auto& name : list(folder)) {
        auto path = folder / name;
        struct stat info {};
        if (!isDownloadInProgress(name) && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            copies.push_back({name, int64_t(info.st_size), secondsOf(info.st_atim)});
        }
    }
    return copies;
}

} // namespace

DownloadedFile::DownloadedFile(std::filesystem::path path, std::shared_ptr<DownloadsInFlight> inFlight,
                               uint64_t generation)
    : m_path(std::move(path)), m_inFlight(std::move(inFlight)), m_generation(generation) {
    std::lock_guard lock(m_inFlight->mutex);
    m_inFlight->paths.insert(m_path);
}

DownloadedFile::~DownloadedFile() {
    if (!m_kept) {
        ::unlink(m_path.c_str());
    }
    std::lock_guard lock(m_inFlight->mutex);
    m_inFlight->paths.erase(m_path);
}

bool DownloadedFile::moveTo(const std::filesystem::path& to) {
    m_kept = ::rename(m_path.c_str(), to.c_str()) == 0;
    return m_kept;
}

DiskImageCache::DiskImageCache(std::filesystem::path folder, FolderListing listFolder)
    : m_folder(std::move(folder)), m_listFolder(listFolder ? std::move(listFolder) : FolderListing(kit::listFolder)),
      m_limit(ImageLoader::DefaultDiskLimit) {}

std::filesystem::path DiskImageCache::pathFor(const std::string& key) const {
    return m_folder / copyNameFor(key);
}

bool DiskImageCache::contains(const std::string& key) const {
    return fileExists(pathFor(key));
}

void DiskImageCache::markUsed(const std::string& key, double now) {
    auto path = pathFor(key);
    // Under the lock where copies are placed: a new copy placed meanwhile is never replaced by the
    // old one's. A copy that is also another home's (a home copied through links) keeps that home's
    // times: this one's are set on a copy of its own, or not at all.
    std::lock_guard lock(m_mutex);
    if (!giveOwnName(path)) {
        timespec times[2] = {timeOf(now), {0, UTIME_OMIT}};
        ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
    m_copies.used(copyNameFor(key), now);
}

std::shared_ptr<DownloadedFile> DiskImageCache::newDownloadFile(const std::string& url) {
    std::lock_guard lock(m_mutex);
    if (!makePrivateFolder(m_folder)) {
        return nullptr;
    }
    return std::make_shared<DownloadedFile>(m_folder / unfinishedNameFor(url), m_inFlight, m_generation);
}

CopyOnItsWay::~CopyOnItsWay() {
    if (folder >= 0) {
        ::close(folder);
    }
}

std::shared_ptr<CopyOnItsWay> DiskImageCache::beginCopy(const std::string& key) {
    std::lock_guard lock(m_mutex);
    if (!makePrivateFolder(m_folder)) {
        return nullptr;
    }
    auto copy = std::make_shared<CopyOnItsWay>();
    copy->folder = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy->folder < 0) {
        return nullptr;
    }
    copy->key = key;
    copy->generation = m_generation;
    copy->sequence = ++m_copiesBegun;
    m_latestCopy[key] = copy->sequence;
    return copy;
}

bool DiskImageCache::finishCopy(const CopyOnItsWay& copy, std::string_view bytes, double now) {
    // Written beside the copies under the mark of an unfinished file, which they leave alone, through
    // the folder opened at the store: a folder removed since (the caches cleared at a logout) takes
    // no file, even when another has been made in its place.
    std::string unfinished = unfinishedNameFor(copy.key);
    int descriptor = ::openat(copy.folder, unfinished.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool written = descriptor >= 0 && writeAll(descriptor, bytes);
    written = descriptor >= 0 && ::close(descriptor) == 0 && written;
    std::string name = copyNameFor(copy.key);
    bool placed = written && placeCopy(copy.key, now, [&](const std::filesystem::path&) {
                      auto latest = m_latestCopy.find(copy.key);
                      bool current = copy.generation == m_generation && latest != m_latestCopy.end() &&
                                     latest->second == copy.sequence;
                      return current && ::renameat(copy.folder, unfinished.c_str(), copy.folder, name.c_str()) == 0;
                  });
    if (!placed && descriptor >= 0) {
        ::unlinkat(copy.folder, unfinished.c_str(), 0);
    }
    std::lock_guard lock(m_mutex);
    if (auto latest = m_latestCopy.find(copy.key); latest != m_latestCopy.end() && latest->second == copy.sequence) {
        m_latestCopy.erase(latest);
    }
    return placed;
}

bool DiskImageCache::keepDownload(DownloadedFile& body, const std::string& url, double now) {
    return placeCopy(url, now, [this, &body](const std::filesystem::path& path) {
        return body.generation() == m_generation && body.moveTo(path);
    });
}

bool DiskImageCache::isInFlight(const std::filesystem::path& path) const {
    std::lock_guard lock(m_inFlight->mutex);
    return m_inFlight->paths.count(path) > 0;
}

bool DiskImageCache::placeCopy(const std::string& key, double now,
                               const std::function<bool(const std::filesystem::path&)>& place) {
    auto path = pathFor(key);
    std::string name = copyNameFor(key);
    {
        std::lock_guard lock(m_mutex);
        // A folder, or anything but a file, in the copy's place would keep every load on the wire.
        if (struct stat info{}; ::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            removePath(path);
        }
        if (!place(path)) {
            return false;
        }
        stampStored(path, now);
        if (struct stat info{}; ::stat(path.c_str(), &info) == 0) {
            m_copies.placed(name, int64_t(info.st_size), now);
        } else {
            m_copies.removed(name);
        }
    }
    keepWithinLimit(name);
    return true;
}

void DiskImageCache::keepWithinLimit(const std::string& keep) {
    std::unique_lock lock(m_mutex);
    while (!m_copies.isComplete()) {
        if (m_reading) {
            return;
        }
        // Read off the lock: a download starting meanwhile does not wait, and what is placed, read
        // or removed meanwhile is told to the ledger, over what the reading finds. A clear meanwhile
        // makes the reading stale, and the folder is read again.
        m_reading = true;
        uint64_t generation = m_generation;
        lock.unlock();
        auto found = diskCopies(m_folder, m_listFolder);
        lock.lock();
        m_reading = false;
        if (generation == m_generation) {
            m_copies.takeReading(found);
        }
    }
    for (const auto& name : m_copies.overLimit(m_limit, keep)) {
        // A copy already gone (its folder removed by a logout) counts as removed.
        if (removePath(m_folder / name)) {
            m_copies.removed(name);
        }
    }
}

void DiskImageCache::remove(const std::string& key) {
    std::lock_guard lock(m_mutex);
    m_latestCopy.erase(key); // a copy of it on its way is not kept
    removePath(pathFor(key));
    m_copies.removed(copyNameFor(key));
}

void DiskImageCache::clear() {
    std::lock_guard lock(m_mutex);
    ++m_generation;
    m_copies.forget();
    if (struct stat info{}; ::lstat(m_folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        removePath(m_folder);
        return;
    }
    for (const auto& name : m_listFolder(m_folder)) {
        if (!isInFlight(m_folder / name)) {
            removePath(m_folder / name);
        }
    }
}

size_t DiskImageCache::cleanExpired(double oldest, double now) {
    size_t removed = 0;
    for (const auto& name : m_listFolder(m_folder)) {
        auto path = m_folder / name;
        double before = isDownloadInProgress(name) ? std::max(oldest, now - LeftDownloadAge) : oldest;
        auto expired = [&] {
            struct stat info {};
            return ::stat(path.c_str(), &info) == 0 && secondsOf(info.st_mtim) < before && !isInFlight(path);
        };
        if (!expired()) {
            continue;
        }
        // Looked at again under the lock, where copies are placed: one stored since is fresh.
        std::lock_guard lock(m_mutex);
        if (expired() && removePath(path)) {
            m_copies.removed(name);
            ++removed;
        }
    }
    return removed;
}

void DiskImageCache::setLimit(int64_t bytes) {
    {
        std::lock_guard lock(m_mutex);
        m_limit = std::max<int64_t>(0, bytes);
    }
    keepWithinLimit();
}

} // namespace kit
