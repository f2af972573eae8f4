#include "kit/net/ImageLoader.h"

#include "kit/base/AppContext.h"
#include "kit/base/Digest.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/net/ScaledDecoding.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <list>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unordered_map>

namespace kit {

namespace {

constexpr std::string_view PngSignature("\x89PNG\r\n\x1a\n", 8);

struct SizeRule {
    const DecodeBound* bound;
    bool refused = false;
};

bool scalesWhileDecoding(GdkPixbufLoader* loader) {
    GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
    gchar* name = format ? gdk_pixbuf_format_get_name(format) : nullptr;
    bool jpeg = name && std::string_view(name) == "jpeg";
    g_free(name);
    return jpeg;
}

// Called by the loader once the header gives the picture's size, before any pixel is stored.
// JPEG's reader decodes straight at a smaller size; the other readers of gdk-pixbuf take the full
// size first, so they are let through only up to the decoded limit.
void boundDecodedSize(GdkPixbufLoader* loader, int width, int height, gpointer data) {
    auto* rule = static_cast<SizeRule*>(data);
    int64_t pixels = static_cast<int64_t>(width) * height;
    int64_t allowed = scalesWhileDecoding(loader) ? ImageLoader::MaxPicturePixels : ImageLoader::MaxDecodedPixels;
    if (width <= 0 || height <= 0 || pixels > allowed) {
        rule->refused = true;
        gdk_pixbuf_loader_set_size(loader, 0, 0); // the readers stop at a zero size
        return;
    }
    auto [targetWidth, targetHeight] = boundedSize(width, height, *rule->bound);
    if (targetWidth != width || targetHeight != height) {
        gdk_pixbuf_loader_set_size(loader, targetWidth, targetHeight);
    }
}

GdkPixbuf* decodeWithPixbuf(std::string_view encoded, const DecodeBound& bound) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    SizeRule rule{&bound};
    g_signal_connect(loader, "size-prepared", G_CALLBACK(boundDecodedSize), &rule);
    GError* error = nullptr;
    bool written =
        gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(encoded.data()), encoded.size(), &error);
    g_clear_error(&error);
    bool closed = gdk_pixbuf_loader_close(loader, &error);
    g_clear_error(&error);
    GdkPixbuf* loaded = written && closed && !rule.refused ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    GdkPixbuf* pixbuf = loaded ? gdk_pixbuf_apply_embedded_orientation(loaded) : nullptr;
    g_object_unref(loader);
    return pixbuf;
}

// gdk-pixbuf's RGB(A) rows as premultiplied ARGB32 words.
std::optional<DecodedImage> fromPixbuf(GdkPixbuf* pixbuf) {
    DecodedImage image;
    image.width = gdk_pixbuf_get_width(pixbuf);
    image.height = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf);
    bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    bool usable = image.width > 0 && image.height > 0 && gdk_pixbuf_get_bits_per_sample(pixbuf) == 8 &&
                  channels >= (alpha ? 4 : 3);
    if (!usable) {
        return std::nullopt;
    }
    image.hasAlpha = alpha;
    image.stride = image.width * 4;
    image.pixels.resize(static_cast<size_t>(image.stride) * image.height);
    const guchar* source = gdk_pixbuf_read_pixels(pixbuf);
    int sourceStride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < image.height; ++y) {
        const guchar* in = source + static_cast<ptrdiff_t>(y) * sourceStride;
        char* out = image.pixels.data() + static_cast<ptrdiff_t>(y) * image.stride;
        for (int x = 0; x < image.width; ++x, in += channels, out += 4) {
            uint32_t a = alpha ? in[3] : 255;
            auto premultiply = [a](uint32_t c) {
                return (c * a + 127) / 255;
            };
            uint32_t word = a << 24 | premultiply(in[0]) << 16 | premultiply(in[1]) << 8 | premultiply(in[2]);
            std::memcpy(out, &word, 4);
        }
    }
    return image;
}

std::string fileNameFor(const std::string& key) {
    return md5Hex(key);
}

// The file's date is the loop clock's time of storing, so that expiry follows the app's clock.
void stampFile(const std::filesystem::path& path, double seconds) {
    timespec times[2];
    times[0].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = static_cast<long>((seconds - static_cast<double>(times[0].tv_sec)) * 1e9);
    times[1] = times[0];
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

bool writeImageFile(const std::filesystem::path& folder, const std::string& key, std::string_view bytes, double now) {
    auto path = folder / fileNameFor(key);
    if (!writeFileAtomically(path, bytes)) {
        return false;
    }
    stampFile(path, now);
    return true;
}

HttpError imageError(int code, std::string description) {
    HttpError error;
    error.code = code;
    error.description = std::move(description);
    return error;
}

} // namespace

std::optional<DecodedImage> ImageLoader::decode(std::string_view encoded, const DecodeBound& bound) {
    std::optional<DecodedImage> image;
    if (encoded.starts_with(PngSignature)) {
        image = decodePngScaled(encoded, bound);
    } else if (encoded.starts_with("GIF8")) {
        image = decodeGifScaled(encoded, bound);
    } else if (GdkPixbuf* pixbuf = encoded.empty() ? nullptr : decodeWithPixbuf(encoded, bound)) {
        image = fromPixbuf(pixbuf);
        g_object_unref(pixbuf);
    }
    if (image) {
        image->encoded = std::string(encoded);
    }
    return image;
}

struct ImageLoader::Core : std::enable_shared_from_this<Core> {
    using ImagePtr = std::shared_ptr<const DecodedImage>;

    struct Waiter {
        uint64_t id;
        Completion completion;
    };
    // Set on the loop once nobody waits for a picture any more; its job, still queued, is dropped
    // rather than read and decoded (after a flick through an album, the screen shown comes next,
    // not every photo scrolled past).
    using Abandoned = std::shared_ptr<std::atomic<bool>>;
    struct Pending {
        std::vector<Waiter> waiters;
        std::shared_ptr<HttpTask> download;
        Abandoned abandoned = std::make_shared<std::atomic<bool>>(false);
    };
    struct Job {
        Abandoned abandoned;
        std::function<void()> work;
    };

    RunLoop& loop;
    std::shared_ptr<HttpClient> client;
    std::filesystem::path folder;

    std::list<std::pair<std::string, ImagePtr>> memoryOrder; // most recently used first
    std::unordered_map<std::string, decltype(memoryOrder)::iterator> memoryIndex;
    int64_t memoryUsage = 0;
    int64_t memoryLimit = DefaultMemoryLimit;

    std::unordered_map<std::string, Pending> pending;
    uint64_t nextWaiter = 1;

    // The decoding threads: read and decode disk files and album photos, decode and write downloads.
    // A few, so that a screen of thumbnails fills in at once.
    std::vector<std::thread> workers;
    std::mutex jobsMutex;
    std::condition_variable jobsReady;
    std::deque<Job> jobs;
    bool stopping = false;

    Core(RunLoop& runLoop, std::shared_ptr<HttpClient> httpClient, std::filesystem::path path)
        : loop(runLoop), client(std::move(httpClient)), folder(std::move(path)) {
        unsigned count = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u);
        for (unsigned i = 0; i < count; ++i) {
            workers.emplace_back([this] { runJobs(); });
        }
    }

    void stopWorker() {
        {
            std::lock_guard lock(jobsMutex);
            stopping = true;
            jobs.clear();
        }
        jobsReady.notify_all();
        for (auto& worker : workers) {
            if (worker.joinable()) {
                worker.join();
            }
        }
    }

    void runJobs() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(jobsMutex);
                jobsReady.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (stopping) {
                    return;
                }
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            if (!job.abandoned->load()) {
                job.work();
            }
        }
    }

    // Queues the work for the picture pending under `key`, dropped if nobody waits when its turn comes.
    void submit(const std::string& key, std::function<void()> work) {
        auto found = pending.find(key);
        if (found == pending.end()) {
            return;
        }
        {
            std::lock_guard lock(jobsMutex);
            jobs.push_back(Job{found->second.abandoned, std::move(work)});
        }
        jobsReady.notify_one();
    }

    static int64_t costOf(const DecodedImage& image) {
        return static_cast<int64_t>(image.pixels.size() + image.encoded.size());
    }

    void forgetMemory(std::string key) { // a copy: callers pass keys of the list itself
        auto found = memoryIndex.find(key);
        if (found == memoryIndex.end()) {
            return;
        }
        memoryUsage -= costOf(*found->second->second);
        memoryOrder.erase(found->second);
        memoryIndex.erase(found);
    }

    void trimMemory() {
        while (memoryUsage > memoryLimit && !memoryOrder.empty()) {
            forgetMemory(memoryOrder.back().first);
        }
    }

    void putInMemory(const std::string& key, ImagePtr image) {
        forgetMemory(key);
        memoryUsage += costOf(*image);
        memoryOrder.emplace_front(key, std::move(image));
        memoryIndex[key] = memoryOrder.begin();
        trimMemory();
    }

    ImagePtr fromMemory(const std::string& key) {
        auto found = memoryIndex.find(key);
        if (found == memoryIndex.end()) {
            return nullptr;
        }
        memoryOrder.splice(memoryOrder.begin(), memoryOrder, found->second);
        return found->second->second;
    }

    void deliver(const std::string& url, const ImagePtr& image, const std::optional<HttpError>& error,
                 ImageCacheType from) {
        auto found = pending.find(url);
        if (found == pending.end()) {
            return;
        }
        auto waiters = std::move(found->second.waiters);
        pending.erase(found);
        for (auto& waiter : waiters) {
            if (waiter.completion) {
                waiter.completion(image, error, from);
            }
        }
    }

    void cancelWaiter(const std::string& url, uint64_t id) {
        auto found = pending.find(url);
        if (found == pending.end()) {
            return;
        }
        auto& waiters = found->second.waiters;
        waiters.erase(std::remove_if(waiters.begin(), waiters.end(), [id](const Waiter& w) { return w.id == id; }),
                      waiters.end());
        if (waiters.empty()) {
            if (found->second.download) {
                found->second.download->cancel();
            }
            found->second.abandoned->store(true);
            pending.erase(found);
        }
    }

    void lookOnDisk(const std::string& url) {
        std::weak_ptr<Core> weak = weak_from_this();
        RunLoop* runLoop = &loop;
        submit(url, [weak, runLoop, url, path = folder / fileNameFor(url)] {
            std::optional<DecodedImage> decoded;
            if (auto bytes = readFile(path)) {
                decoded = decode(*bytes);
            }
            auto image = decoded ? std::make_shared<const DecodedImage>(std::move(*decoded)) : nullptr;
            runLoop->post([weak, url, image] {
                if (auto core = weak.lock()) {
                    core->diskLookupDone(url, image);
                }
            });
        });
    }

    void readLocalFile(const std::string& key, const std::filesystem::path& path, const DecodeBound& bound) {
        std::weak_ptr<Core> weak = weak_from_this();
        RunLoop* runLoop = &loop;
        submit(key, [weak, runLoop, key, path, bound] {
            std::optional<DecodedImage> decoded;
            if (auto bytes = readFile(path)) {
                decoded = decode(*bytes, bound);
            }
            std::shared_ptr<DecodedImage> image;
            if (decoded) {
                decoded->encoded.clear();
                decoded->encoded.shrink_to_fit();
                image = std::make_shared<DecodedImage>(std::move(*decoded));
            }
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
        if (!image) {
            deliver(key, nullptr, imageError(HttpError::CannotDecodeContentData, "The picture could not be read."),
                    ImageCacheType::None);
            return;
        }
        putInMemory(key, image);
        deliver(key, image, std::nullopt, from);
    }

    void diskLookupDone(const std::string& url, const ImagePtr& image) {
        if (image) {
            putInMemory(url, image);
            deliver(url, image, std::nullopt, ImageCacheType::Disk);
        } else if (pending.count(url)) {
            download(url);
        }
    }

    void download(const std::string& url) {
        HttpRequest request;
        request.url = url;
        request.timeoutSeconds = 15;
        request.useCache = false; // this loader keeps its own disk copy
        request.maxBodyBytes = HttpBodyLimit::Picture;
        std::weak_ptr<Core> weak = weak_from_this();
        HttpCallbacks callbacks;
        callbacks.onFinish = [weak, url](const HttpResponse& response, std::string body) {
            auto core = weak.lock();
            if (!core) {
                return;
            }
            if (response.statusCode < 200 || response.statusCode > 299) {
                core->deliver(url, nullptr,
                              imageError(HttpError::BadServerResponse, "The picture could not be fetched (status " +
                                                                           std::to_string(response.statusCode) + ")."),
                              ImageCacheType::None);
                return;
            }
            core->decodeDownload(url, std::move(body));
        };
        callbacks.onFail = [weak, url](const HttpError& error) {
            if (auto core = weak.lock()) {
                core->deliver(url, nullptr, error, ImageCacheType::None);
            }
        };
        auto task = client->send(std::move(request), std::move(callbacks));
        if (auto found = pending.find(url); found != pending.end()) {
            found->second.download = task;
        }
    }

    void decodeDownload(const std::string& url, std::string body) {
        std::weak_ptr<Core> weak = weak_from_this();
        RunLoop* runLoop = &loop;
        double now = loop.now();
        submit(url, [weak, runLoop, url, body = std::move(body), folder = folder, now] {
            auto decoded = decode(body);
            if (decoded) {
                writeImageFile(folder, url, body, now);
            }
            auto image = decoded ? std::make_shared<const DecodedImage>(std::move(*decoded)) : nullptr;
            runLoop->post([weak, url, image] {
                if (auto core = weak.lock()) {
                    core->decodingDone(url, image, ImageCacheType::None);
                }
            });
        });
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
    std::string m_url;
    uint64_t m_id;
};

class DoneLoad final : public ImageLoad {
public:
    void cancel() override {}
};

// A picture in memory goes to `completion` at once; otherwise the completion waits with the others
// for `key`, and `start` begins the work when nobody waited before.
std::shared_ptr<ImageLoad> joinLoad(const std::shared_ptr<ImageLoader::Core>& core, const std::string& key,
                                    ImageLoader::Completion completion, const std::function<void()>& start) {
    if (auto image = core->fromMemory(key)) {
        if (completion) {
            completion(image, std::nullopt, ImageCacheType::Memory);
        }
        return std::make_shared<DoneLoad>();
    }
    uint64_t id = core->nextWaiter++;
    bool started = core->pending.count(key) != 0;
    core->pending[key].waiters.push_back(ImageLoader::Core::Waiter{id, std::move(completion)});
    if (!started) {
        start();
    }
    return std::make_shared<PendingLoad>(core, key, id);
}

} // namespace

ImageLoader::ImageLoader(RunLoop& loop, std::shared_ptr<HttpClient> client, std::filesystem::path folder)
    : m_core(std::make_shared<Core>(loop, std::move(client), std::move(folder))) {}

ImageLoader::~ImageLoader() {
    m_core->stopWorker();
    for (auto& [url, pending] : m_core->pending) {
        if (pending.download) {
            pending.download->cancel();
        }
    }
}

std::shared_ptr<ImageLoader> ImageLoader::shared() {
    auto& context = AppContext::current();
    return context.shared<ImageLoader>([&] {
        return std::make_shared<ImageLoader>(context.loop(), HttpClient::shared(),
                                             context.folders().caches() / FolderName);
    });
}

std::shared_ptr<ImageLoad> ImageLoader::loadImage(const std::string& url, Completion completion) {
    std::weak_ptr<Core> weak = m_core;
    return joinLoad(m_core, url, std::move(completion), [weak, url] {
        auto core = weak.lock();
        if (!url.empty()) {
            core->lookOnDisk(url);
            return;
        }
        core->loop.post([weak] {
            if (auto core = weak.lock()) {
                core->deliver("", nullptr, imageError(HttpError::BadUrl, "No picture address."), ImageCacheType::None);
            }
        });
    });
}

std::shared_ptr<ImageLoad> ImageLoader::loadFile(const std::filesystem::path& path, const DecodeBound& bound,
                                                 Completion completion) {
    // A photo replaced under the same name is read again.
    std::error_code error;
    auto modified = std::filesystem::last_write_time(path, error).time_since_epoch().count();
    std::string key = "file://" + path.string() + "#" + std::to_string(modified) + "/" +
                      std::to_string(bound.maxPixels) + "/" + std::to_string(bound.shortSide);
    std::weak_ptr<Core> weak = m_core;
    return joinLoad(m_core, key, std::move(completion),
                    [weak, key, path, bound] { weak.lock()->readLocalFile(key, path, bound); });
}

void ImageLoader::storeImage(std::shared_ptr<const DecodedImage> image, const std::string& key, bool toDisk) {
    if (!image) {
        return;
    }
    if (toDisk) {
        writeImageFile(m_core->folder, key, image->encoded, m_core->loop.now());
    }
    m_core->putInMemory(key, std::move(image));
}

size_t ImageLoader::pendingCount() const {
    return m_core->pending.size();
}

std::shared_ptr<const DecodedImage> ImageLoader::imageFromMemory(const std::string& key) const {
    return m_core->fromMemory(key);
}

std::filesystem::path ImageLoader::diskPath(const std::string& key) const {
    return m_core->folder / fileNameFor(key);
}

bool ImageLoader::isOnDisk(const std::string& key) const {
    return fileExists(diskPath(key));
}

void ImageLoader::removeImage(const std::string& key) {
    m_core->forgetMemory(key);
    removePath(diskPath(key));
}

void ImageLoader::clearMemory() {
    m_core->memoryOrder.clear();
    m_core->memoryIndex.clear();
    m_core->memoryUsage = 0;
}

void ImageLoader::clearDisk() {
    removePath(m_core->folder);
}

size_t ImageLoader::cleanExpired(double maxAgeSeconds) {
    double oldest = m_core->loop.now() - maxAgeSeconds;
    size_t removed = 0;
    for (const auto& name : listFolder(m_core->folder)) {
        auto path = m_core->folder / name;
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            continue;
        }
        double modified = static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
        if (modified < oldest && removePath(path)) {
            ++removed;
        }
    }
    return removed;
}

void ImageLoader::setMemoryLimit(int64_t bytes) {
    m_core->memoryLimit = std::max<int64_t>(0, bytes);
    m_core->trimMemory();
}

int64_t ImageLoader::memoryUsage() const {
    return m_core->memoryUsage;
}

const std::filesystem::path& ImageLoader::folder() const {
    return m_core->folder;
}

} // namespace kit
