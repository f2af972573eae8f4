/*
 * Brings pictures from memory, disk or the network to those who asked, with one piece of work per
 * key however many wait for it. A load passes through joinLoad: a sufficient picture in memory
 * completes at once; otherwise it becomes a waiter in `pending`, and the first waiter starts a
 * disk lookup or a file read on the decoding threads. A disk miss joins a download, which reports
 * back through Core's listener methods. Decoded pictures are kept in memory and handed out by
 * deliver(). Jobs and load handles hold Core weakly, so what arrives after the loader is gone is
 * dropped.
 */
#include "kit/net/ImageLoader.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/net/DecodingThreads.h"
#include "kit/net/DiskImageCache.h"
#include "kit/net/DownloadQueue.h"
#include "kit/net/MemoryImageCache.h"
#include "kit/net/PictureDecoding.h"
#include "kit/net/PictureDownload.h"
#include "kit/net/PngWriting.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <unordered_map>
#include <vector>

namespace kit {

namespace {

HttpError imageError(int code, std::string description) {
    HttpError error;
    error.code = code;
    error.description = std::move(description);
    return error;
}

} // namespace

std::optional<DecodedImage> ImageLoader::decode(std::string_view encoded, const DecodeBound& bound) {
    return decodePicture(encoded, bound);
}

// The loader's state, shared with its loads (which hold it weakly): the pictures asked for and their
// waiters, and the three stores it composes (memory, disk, downloads), with the decoding threads
// that run between them.
struct ImageLoader::Core : std::enable_shared_from_this<Core>, PictureDownload::Listener {
    using ImagePtr = std::shared_ptr<const DecodedImage>;
    using Abandoned = DecodingThreads::Abandoned;

    // The id, unique within a loader, lets one caller cancel without touching the others waiting
    // for the same picture.
    struct Waiter {
        uint64_t id;
        Completion completion;
    };
    // One picture asked for at one bound, under its key (the URL and the bound, or a file's key).
    struct Pending {
        std::vector<Waiter> waiters;
        // For a URL this leaves out the bound, so decodes of one URL at several bounds share a
        // memory entry; for a local file it equals the pending key.
        std::string memoryKey;
        std::string url; // empty for a file of this machine
        DecodeBound bound;
        // Set on the loop once nobody waits for the picture any more; its job, still queued, is dropped.
        Abandoned abandoned = std::make_shared<std::atomic<bool>>(false);
    };

    // Held by reference here and as a plain pointer in the jobs, so the loop must outlive both the
    // loader and its queued work.
    RunLoop& loop;
    std::shared_ptr<HttpClient> client;
    MemoryImageCache memory;
    DiskImageCache disk;
    DownloadQueue downloads;
    std::unordered_map<std::string, Pending> pending;
    uint64_t nextWaiter = 1;
    size_t waitingForNextTurn = 0;
    // Copies the app stored that are being encoded and written.
    size_t copiesOnTheirWay = 0;
    ImageLoader::ReadsBegun readsBegun;
    // Declared last and so destroyed first, while the stores and downloads above still exist.
    DecodingThreads decoders;

    // The factory calls weak_from_this() when a download is made, not here: during construction no
    // shared_ptr owns the Core yet, and the pointer would be empty.
    Core(RunLoop& runLoop, std::shared_ptr<HttpClient> httpClient, std::filesystem::path folder)
        : loop(runLoop), client(std::move(httpClient)), disk(std::move(folder)),
          downloads(MaxDownloadsPerHost, MaxDownloads, [this](const std::string& url) {
              return std::make_shared<PictureDownload>(
                  url, PictureDownload::Parts{loop, *client, disk, decoders, weak_from_this()});
          }) {}

    void deliver(const std::string& key, const ImagePtr& image, const std::optional<HttpError>& error,
                 ImageCacheType from) {
        auto found = pending.find(key);
        if (found == pending.end()) {
            return;
        }
        // The waiters are moved out and the entry erased before any completion runs. A completion
        // may load the same picture again or cancel another load, and either would otherwise
        // change the list being walked.
        auto waiters = std::move(found->second.waiters);
        std::string url = found->second.url;
        pending.erase(found);
        // A picture handed out by another way (its disk copy, read again meanwhile) no longer waits
        // for the download it joined.
        downloads.forget(url, key);
        for (auto& waiter : waiters) {
            if (waiter.completion) {
                waiter.completion(image, error, from);
            }
        }
    }

    // Takes one waiter away and stops the work when none is left. With waiters 4 and 7, cancelling
    // 4 changes nothing for 7; cancelling 7 as well gives the picture up. An id already served
    // matches nobody, so a late cancel does no harm.
    void cancelWaiter(const std::string& key, uint64_t id) {
        auto found = pending.find(key);
        if (found == pending.end()) {
            return;
        }
        auto& waiters = found->second.waiters;
        waiters.erase(std::remove_if(waiters.begin(), waiters.end(), [id](const Waiter& w) { return w.id == id; }),
                      waiters.end());
        if (!waiters.empty()) {
            return;
        }
        // The flag is raised before dropAbandoned() is called, because it is how the queued job is
        // known to be abandoned.
        found->second.abandoned->store(true);
        std::string url = found->second.url;
        pending.erase(found);
        downloads.leave(url, key);
        decoders.dropAbandoned();
    }

    void lookOnDisk(const std::string& key) {
        // The key must still be pending, as at() throws otherwise. What the job needs is copied
        // out here, so the decoding thread never reads `pending`.
        const Pending& picture = pending.at(key);
        std::weak_ptr<Core> weak = weak_from_this();
        RunLoop* runLoop = &loop;
        decoders.submit(picture.abandoned, [weak, runLoop, key, url = picture.url, bound = picture.bound,
                                            path = disk.pathFor(picture.url), now = loop.now()] {
            auto [image, whole] = readDecoded(path, bound);
            if (image && !whole) {
                // A copy cut short is no copy: the picture is fetched again and its copy replaced.
                image = nullptr;
                if (auto core = weak.lock()) {
                    core->disk.remove(url);
                }
            } else if (auto core = image ? weak.lock() : nullptr) {
                core->disk.markUsed(url, now);
            }
            // Captured by copy: clang does not capture a structured binding by name.
            runLoop->post([weak, key, image = image] {
                if (auto core = weak.lock()) {
                    core->diskLookupDone(key, image);
                }
            });
        });
    }

    // A picture the app stored is encoded and written on a decoding thread; it lands unless a clear,
    // a removal or a newer store of its key came meanwhile (DiskImageCache::finishCopy).
    void storeOnDisk(ImagePtr image, const std::string& key) {
        // With no copy begun there is nothing to write or count; the picture stays in memory if
        // storeImage put it there.
        auto copy = disk.beginCopy(key);
        if (!copy) {
            return;
        }
        ++copiesOnTheirWay;
        std::weak_ptr<Core> weak = weak_from_this();
        RunLoop* runLoop = &loop;
        decoders.submitLasting([weak, runLoop, image = std::move(image), copy, now = loop.now()] {
            auto png = quickPng(image->width, image->height, image->stride,
                                reinterpret_cast<const unsigned char*>(image->pixels.data()));
            if (auto core = weak.lock(); core && png) {
                core->disk.finishCopy(*copy, *png, now);
            }
            // Posted even when the encoding failed or the copy was not kept; otherwise
            // pendingCount() would never come back to zero. The count itself changes on the loop,
            // not on the decoding thread.
            runLoop->post([weak] {
                if (auto core = weak.lock()) {
                    --core->copiesOnTheirWay;
                }
            });
        });
    }

    void readLocalFile(const std::string& key, const std::filesystem::path& path, const DecodeBound& bound) {
        std::weak_ptr<Core> weak = weak_from_this();
        RunLoop* runLoop = &loop;
        decoders.submit(pending.at(key).abandoned, [weak, runLoop, key, path, bound] {
            // The `whole` flag is ignored here, unlike in lookOnDisk: a local file has no other
            // source to fetch it from, so whatever could be read is shown.
            auto image = readDecoded(path, bound).image;
            runLoop->post([weak, key, image] {
                if (auto core = weak.lock()) {
                    core->decodingDone(key, image, ImageCacheType::Disk);
                }
            });
        });
    }

    // A picture decoded off the loop is kept in memory and handed out; one that could not be read
    // is an error.
    void decodingDone(const std::string& key, const ImagePtr& image, ImageCacheType from) {
        // A picture given up while its job ran is no longer pending, so it is neither delivered
        // nor put in memory.
        auto found = pending.find(key);
        if (found == pending.end()) {
            return;
        }
        if (!image) {
            deliver(key, nullptr, imageError(HttpError::CannotDecodeContentData, "The picture could not be read."),
                    ImageCacheType::None);
            return;
        }
        // Stored before delivery, so a completion that asks for the picture again can find it in
        // memory.
        memory.keepLargest(found->second.memoryKey, image);
        deliver(key, image, std::nullopt, from);
    }

    void diskLookupDone(const std::string& key, const ImagePtr& image) {
        auto found = pending.find(key);
        if (found == pending.end()) {
            return;
        }
        if (image) {
            decodingDone(key, image, ImageCacheType::Disk);
        } else {
            // A missing, unreadable or incomplete disk copy all arrive here as a null image and
            // lead to the same download.
            downloads.join(found->second.url, key);
        }
    }

    // Gives nothing for a key whose waiters have all cancelled, so a download can tell that no
    // decode is wanted for it.
    std::optional<DecodeBound> boundOf(const std::string& key) override {
        auto found = pending.find(key);
        return found == pending.end() ? std::nullopt : std::optional(found->second.bound);
    }

    void pictureDecoded(const std::string& key, std::shared_ptr<const DecodedImage> image) override {
        decodingDone(key, image, ImageCacheType::None);
    }

    void downloadFailed(PictureDownload& download, const HttpError& error) override {
        // Compared by address, not by URL alone: a download given up earlier may report after a
        // new one for the same URL has begun, and must not end that one.
        if (downloads.find(download.url()) != &download) {
            return;
        }
        // The keys are taken and the download ended before any completion runs, since a completion
        // may start new loads.
        auto keys = download.takeKeys();
        downloads.end(download.url());
        for (const auto& key : keys) {
            deliver(key, nullptr, error, ImageCacheType::None);
        }
    }

    // Pictures asked for while the body was being decoded read the disk copy it left; when it left
    // none, a picture that could be read is fetched again for them.
    void downloadDecoded(PictureDownload& download, bool stored, bool decoded) override {
        // Copied because the URL is needed after end(), when `download` is not touched any more.
        std::string url = download.url();
        if (downloads.find(url) != &download) {
            return; // given up, and perhaps asked for anew since
        }
        auto late = download.takeLateKeys();
        downloads.end(url);
        for (const auto& key : late) {
            // Late keys may have been cancelled meanwhile, and lookOnDisk would throw for one that
            // is no longer pending.
            if (!pending.count(key)) {
                continue;
            }
            if (stored) {
                lookOnDisk(key);
            } else if (decoded) {
                downloads.join(url, key);
            } else {
                // Neither stored nor decodable: these waiters get the error at once, with no
                // second fetch.
                deliver(key, nullptr, imageError(HttpError::CannotDecodeContentData, "The picture could not be read."),
                        ImageCacheType::None);
            }
        }
    }
};

namespace {

class PendingLoad final : public ImageLoad {
public:
    PendingLoad(std::weak_ptr<ImageLoader::Core> core, std::string url, uint64_t id)
        : m_core(std::move(core)), m_url(std::move(url)), m_id(id) {}
    void cancel() override {
        if (auto core = m_core.lock()) {
            core->cancelWaiter(m_url, m_id);
        }
    }

private:
    std::weak_ptr<ImageLoader::Core> m_core;
    // Holds the whole pending key, such as the URL with "#" and the bound, since cancelWaiter
    // looks it up in `pending`.
    std::string m_url;
    uint64_t m_id;
};

// For a picture found in memory: its completion has already run, so there is nothing left to
// cancel.
class DoneLoad final : public ImageLoad {
public:
    void cancel() override {}
};

class OffLoopWork final : public ImageLoad {
public:
    void cancel() override { abandoned->store(true); }
    // Shared with the job and its final step on the loop, so a cancel reaches both even after this
    // handle is gone.
    std::shared_ptr<std::atomic<bool>> abandoned = std::make_shared<std::atomic<bool>>(false);
};

// Counts as pending from construction until it begins, is cancelled or is destroyed, whichever
// comes first. Once begun, cancel() passes on to the load that `start` returned.
class NextTurnLoad final : public ImageLoad {
public:
    explicit NextTurnLoad(std::weak_ptr<ImageLoader::Core> core) : m_core(std::move(core)) {
        if (auto core = m_core.lock()) {
            ++core->waitingForNextTurn;
        }
    }
    ~NextTurnLoad() override { leaveTurn(); }
    void cancel() override {
        m_cancelled = true;
        leaveTurn();
        if (m_load) {
            m_load->cancel();
        }
    }
    void begin(const std::function<std::shared_ptr<ImageLoad>()>& start) {
        if (m_cancelled) {
            return;
        }
        // Leaves the count before starting, so that a picture begun now is counted once, through
        // `pending`, and not twice.
        leaveTurn();
        m_load = start();
    }

private:
    void leaveTurn() {
        auto core = m_core.lock();
        // The exchange lets the count drop only once, though begin(), cancel() and the destructor
        // may each come here.
        if (core && std::exchange(m_waiting, false)) {
            --core->waitingForNextTurn;
        }
    }

    std::weak_ptr<ImageLoader::Core> m_core;
    std::shared_ptr<ImageLoad> m_load;
    bool m_waiting = true;
    bool m_cancelled = false;
};

// A picture's address as a person knows it: its URL, or a file's path.
std::string addressOf(const std::string& key, const ImageLoader::Core::Pending& picture) {
    return picture.url.empty() ? key.substr(0, key.find('#')) : picture.url;
}

// A picture in memory that `suffices` goes to `completion` at once; otherwise the completion waits
// with the others for `key`, and `start` begins the work when nobody waited before.
std::shared_ptr<ImageLoad> joinLoad(const std::shared_ptr<ImageLoader::Core>& core, ImageLoader::Core::Pending picture,
                                    const std::string& key, ImageLoader::Completion completion,
                                    const std::function<bool(const DecodedImage&)>& suffices,
                                    const std::function<void()>& start) {
    if (auto image = core->memory.get(picture.memoryKey); image && suffices(*image)) {
        if (completion) {
            completion(image, std::nullopt, ImageCacheType::Memory);
        }
        return std::make_shared<DoneLoad>();
    }
    uint64_t id = core->nextWaiter++;
    // When the key is already pending, the existing entry stays with its abandoned flag, which the
    // running job shares, and the new `picture` is left unused.
    auto [found, isNew] = core->pending.try_emplace(key, std::move(picture));
    // Added before start() runs, so the work never begins for an entry without waiters.
    found->second.waiters.push_back(ImageLoader::Core::Waiter{id, std::move(completion)});
    if (isNew) {
        ++core->readsBegun.count;
        core->readsBegun.latestAddress = addressOf(key, found->second);
        start();
    }
    return std::make_shared<PendingLoad>(core, key, id);
}

} // namespace

ImageLoader::ImageLoader(RunLoop& loop, std::shared_ptr<HttpClient> client, std::filesystem::path folder)
    : m_core(std::make_shared<Core>(loop, std::move(client), std::move(folder))) {}

ImageLoader::~ImageLoader() {
    // Stopped first: a running job may briefly hold the Core alive, and its last reference should
    // not be let go on a decoding thread.
    m_core->decoders.stop();
    m_core->downloads.cancelAll();
}

std::shared_ptr<ImageLoader> ImageLoader::shared() {
    auto& context = AppContext::current();
    return context.shared<ImageLoader>([&] {
        return std::make_shared<ImageLoader>(context.loop(), HttpClient::shared(),
                                             context.folders().caches() / FolderName);
    });
}

std::shared_ptr<ImageLoad> ImageLoader::loadImage(const std::string& url, Completion completion) {
    return loadImage(url, DecodeBound{}, std::move(completion));
}

std::shared_ptr<ImageLoad> ImageLoader::loadImage(const std::string& url, const DecodeBound& bound,
                                                  Completion completion) {
    Core::Pending picture;
    picture.memoryKey = url;
    picture.url = url;
    picture.bound = bound;
    // One URL at two bounds makes two pending entries with their own waiters and decodes, yet both
    // use one memory key, one disk path and one download.
    std::string key = url + "#" + bound.key();
    std::weak_ptr<Core> weak = m_core;
    return joinLoad(
        m_core, std::move(picture), key, std::move(completion),
        [&bound](const DecodedImage& image) { return bound.isMetBy(image); },
        [weak, url, key] {
            auto core = weak.lock();
            if (!url.empty()) {
                core->lookOnDisk(key);
                return;
            }
            // The error is posted, not delivered here, so the caller already has its load and can
            // still cancel it.
            core->loop.post([weak, key] {
                if (auto core = weak.lock()) {
                    core->deliver(key, nullptr, imageError(HttpError::BadUrl, "No picture address."),
                                  ImageCacheType::None);
                }
            });
        });
}

std::shared_ptr<ImageLoad> ImageLoader::loadFile(const std::filesystem::path& path, const DecodeBound& bound,
                                                 Completion completion) {
    // A photo replaced under the same name is read again.
    std::error_code error;
    // The error_code overload does not throw for a missing file. The time it returns still makes a
    // key, and the failed read then reports the error.
    auto modified = std::filesystem::last_write_time(path, error).time_since_epoch().count();
    std::string key = "file://" + path.string() + "#" + std::to_string(modified) + "/" + bound.key();
    Core::Pending picture;
    picture.memoryKey = key;
    picture.bound = bound;
    std::weak_ptr<Core> weak = m_core;
    // The memory key already contains the bound and the file's time, so a picture found under it
    // suffices without a check.
    return joinLoad(
        m_core, std::move(picture), key, std::move(completion), [](const DecodedImage&) { return true; },
        [weak, key, path, bound] { weak.lock()->readLocalFile(key, path, bound); });
}

std::shared_ptr<ImageLoad> ImageLoader::loadOnNextTurn(std::function<std::shared_ptr<ImageLoad>()> start) {
    auto load = std::make_shared<NextTurnLoad>(m_core);
    // The posted closure keeps the load alive, so a caller who drops the returned handle does not
    // stop it; only cancel() does.
    m_core->loop.post([load, start = std::move(start)] { load->begin(start); });
    return load;
}

std::shared_ptr<ImageLoad> ImageLoader::runOffLoop(std::function<void()> work, std::function<void()> done) {
    auto load = std::make_shared<OffLoopWork>();
    RunLoop* runLoop = &m_core->loop;
    std::weak_ptr<Core> weak = m_core;
    m_core->decoders.submit(load->abandoned, [weak, runLoop, work = std::move(work), done = std::move(done),
                                              abandoned = load->abandoned]() mutable {
        work();
        runLoop->post([weak, done = std::move(done), abandoned] {
            // Checked again on the loop: a cancel that comes while `work` runs cannot stop it, but
            // still keeps `done` from running.
            if (weak.lock() && !abandoned->load()) {
                done();
            }
        });
    });
    return load;
}

void ImageLoader::storeImage(std::shared_ptr<const DecodedImage> image, const std::string& key, bool toDisk) {
    if (!image) {
        return;
    }
    m_core->memory.put(key, image);
    if (toDisk) {
        m_core->storeOnDisk(std::move(image), key);
    }
}

size_t ImageLoader::pendingCount() const {
    // Three pictures in `pending`, one load waiting for its turn and one copy being written give
    // 5. Entries are counted by key, so two waiters for one picture add 1.
    return m_core->pending.size() + m_core->waitingForNextTurn + m_core->copiesOnTheirWay;
}

std::vector<std::string> ImageLoader::pendingAddresses() const {
    // The set merges one URL pending at several bounds into a single address and returns the
    // addresses sorted, so this list can be shorter than pendingCount().
    std::set<std::string> addresses;
    for (const auto& [key, picture] : m_core->pending) {
        addresses.insert(addressOf(key, picture));
    }
    return {addresses.begin(), addresses.end()};
}

ImageLoader::ReadsBegun ImageLoader::readsBegun() const {
    return m_core->readsBegun;
}

size_t ImageLoader::activeDownloads() const {
    return m_core->downloads.activeCount();
}

size_t ImageLoader::queuedDownloads() const {
    return m_core->downloads.queuedCount();
}

std::shared_ptr<const DecodedImage> ImageLoader::imageFromMemory(const std::string& key) const {
    // Returns whatever decode is held, with no check against a bound, so it may be smaller than a
    // view needs; loadImage does check.
    return m_core->memory.get(key);
}

std::filesystem::path ImageLoader::diskPath(const std::string& key) const {
    return m_core->disk.pathFor(key);
}

bool ImageLoader::isOnDisk(const std::string& key) const {
    return m_core->disk.contains(key);
}

void ImageLoader::removeImage(const std::string& key) {
    // Loads already pending are left alone, and one that finishes later can put its picture back
    // in memory.
    m_core->memory.remove(key);
    m_core->disk.remove(key);
}

void ImageLoader::clearMemory() {
    m_core->memory.clear();
}

void ImageLoader::clearDisk() {
    m_core->disk.clear();
}

size_t ImageLoader::cleanExpired(double maxAgeSeconds) {
    double now = m_core->loop.now();
    // Turns the age into a cutoff time: at loop time 1,000,000 the default age of 604,800 seconds
    // gives 395,200.
    return m_core->disk.cleanExpired(now - maxAgeSeconds, now);
}

void ImageLoader::setDiskLimit(int64_t bytes) {
    m_core->disk.setLimit(bytes);
}

void ImageLoader::setMemoryLimit(int64_t bytes) {
    m_core->memory.setLimit(bytes);
}

int64_t ImageLoader::memoryUsage() const {
    return m_core->memory.usage();
}

const std::filesystem::path& ImageLoader::folder() const {
    return m_core->disk.folder();
}

} // namespace kit
