#include "kit/net/ImageLoader.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Text.h"
#include "kit/net/DecodingThreads.h"
#include "kit/net/DiskImageCache.h"
#include "kit/net/DownloadQueue.h"
#include "kit/net/JpegEnd.h"
#include "kit/net/JpegOrientation.h"
#include "kit/net/MemoryImageCache.h"
#include "kit/net/PngWriting.h"
#include "kit/net/ScaledDecoding.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace kit {

namespace {

constexpr std::string_view PngSignature("\x89PNG\r\n\x1a\n", 8);

// The bytes a JPEG's header takes before its frame gives the picture's size, at most: where its
// orientation is looked for. Cameras write it in the first segments.
constexpr size_t OrientationSearchBytes = 256 * 1024;

struct SizeRule {
    const DecodeBound* bound;
    bool refused = false;
    bool prepared = false;
    int sourceWidth = 0, sourceHeight = 0;
    // The JPEG's first bytes, until its size is known.
    std::string head{};
};

bool scalesWhileDecoding(GdkPixbufLoader* loader) {
    GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
    gchar* name = format ? gdk_pixbuf_format_get_name(format) : nullptr;
    bool jpeg = name && std::string_view(name) == "jpeg";
    g_free(name);
    return jpeg;
}

// The size a picture stored `width` x `height` and shown turned by `orientation` is decoded at,
// before it is turned: the bound is for the picture as shown.
std::pair<int, int> storedSizeFor(int width, int height, int orientation, const DecodeBound& bound) {
    if (!swapsSides(orientation)) {
        return boundedSize(width, height, bound);
    }
    auto [shownWidth, shownHeight] = boundedSize(height, width, bound);
    return {shownHeight, shownWidth};
}

// Called by the loader once the header gives the picture's size, before any pixel is stored.
// JPEG's reader decodes straight at a smaller size, told from the orientation its header records;
// the other readers of gdk-pixbuf take the full size first, so they are let through only up to the
// decoded limit and scaled once turned.
void boundDecodedSize(GdkPixbufLoader* loader, int width, int height, gpointer data) {
    auto* rule = static_cast<SizeRule*>(data);
    rule->prepared = true;
    int64_t pixels = static_cast<int64_t>(width) * height;
    bool jpeg = scalesWhileDecoding(loader);
    int64_t allowed = jpeg ? ImageLoader::MaxPicturePixels : ImageLoader::MaxDecodedPixels;
    if (width <= 0 || height <= 0 || pixels > allowed) {
        rule->refused = true;
        gdk_pixbuf_loader_set_size(loader, 0, 0); // the readers stop at a zero size
        return;
    }
    rule->sourceWidth = width;
    rule->sourceHeight = height;
    if (!jpeg) {
        return;
    }
    auto [targetWidth, targetHeight] = storedSizeFor(width, height, jpegOrientation(rule->head), *rule->bound);
    rule->head = {};
    if (targetWidth != width || targetHeight != height) {
        gdk_pixbuf_loader_set_size(loader, targetWidth, targetHeight);
    }
}

// The orientation gdk-pixbuf's reader found in the picture's header, 1 when none.
int embeddedOrientation(GdkPixbuf* pixbuf) {
    const gchar* text = gdk_pixbuf_get_option(pixbuf, "orientation");
    int orientation = text ? std::atoi(text) : 1;
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

// The decoded picture turned as it is shown, at the size `bound` gives the picture as shown. A JPEG
// comes at that size already; the other readers' pictures (and a JPEG whose header read otherwise
// than the reader's) are scaled to it here, so that a picture's read always meets its own bound.
GdkPixbuf* turnedToBound(GdkPixbuf* loaded, SizeRule& rule) {
    if (swapsSides(embeddedOrientation(loaded))) {
        std::swap(rule.sourceWidth, rule.sourceHeight);
    }
    GdkPixbuf* turned = gdk_pixbuf_apply_embedded_orientation(loaded);
    auto [width, height] = boundedSize(rule.sourceWidth, rule.sourceHeight, *rule.bound);
    if (!turned || (gdk_pixbuf_get_width(turned) == width && gdk_pixbuf_get_height(turned) == height)) {
        return turned;
    }
    GdkPixbuf* scaled = gdk_pixbuf_scale_simple(turned, width, height, GDK_INTERP_BILINEAR);
    g_object_unref(turned);
    return scaled;
}

// The bytes go to the loader a piece at a time: its JPEG reader keeps no more of them than it needs.
GdkPixbuf* decodeWithPixbuf(PictureBytes& encoded, SizeRule& rule) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    g_signal_connect(loader, "size-prepared", G_CALLBACK(boundDecodedSize), &rule);
    GError* error = nullptr;
    bool written = true;
    std::vector<uint8_t> piece(64 * 1024);
    while (written && !rule.refused) {
        size_t count = encoded.read(piece.data(), piece.size());
        if (count == 0) {
            break;
        }
        if (!rule.prepared && rule.head.size() < OrientationSearchBytes) {
            rule.head.append(reinterpret_cast<const char*>(piece.data()), count);
        }
        written = gdk_pixbuf_loader_write(loader, piece.data(), count, &error);
        g_clear_error(&error);
    }
    bool closed = gdk_pixbuf_loader_close(loader, &error);
    g_clear_error(&error);
    GdkPixbuf* loaded = written && closed && !rule.refused ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    GdkPixbuf* pixbuf = loaded ? turnedToBound(loaded, rule) : nullptr;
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

HttpError imageError(int code, std::string description) {
    HttpError error;
    error.code = code;
    error.description = std::move(description);
    return error;
}

// The reader for the bytes that begin with `head`.
std::optional<DecodedImage> decodeBytes(PictureBytes& encoded, std::string_view head, const DecodeBound& bound) {
    if (head.starts_with(PngSignature)) {
        return decodePngScaled(encoded, bound);
    }
    if (head.starts_with("GIF8")) {
        return decodeGifScaled(encoded, bound);
    }
    SizeRule rule{&bound};
    GdkPixbuf* pixbuf = head.empty() ? nullptr : decodeWithPixbuf(encoded, rule);
    if (!pixbuf) {
        return std::nullopt;
    }
    std::optional<DecodedImage> image = fromPixbuf(pixbuf);
    g_object_unref(pixbuf);
    if (image) {
        image->sourceWidth = rule.sourceWidth;
        image->sourceHeight = rule.sourceHeight;
    }
    return image;
}

// A picture read by the loader, and whether its bytes were whole: a JPEG cut short still comes out,
// grey where its data is missing.
struct Decoded {
    std::shared_ptr<const DecodedImage> image;
    bool whole = true;
};

// The bytes a reader takes, followed on their way to see whether a JPEG reaches its end.
class JpegWatchedBytes final : public PictureBytes {
public:
    explicit JpegWatchedBytes(PictureBytes& bytes) : m_bytes(bytes) {}
    size_t read(uint8_t* into, size_t length) override {
        size_t count = m_bytes.read(into, length);
        m_check.feed(into, count);
        return count;
    }
    bool reachedEnd() const { return m_check.reachedEnd(); }

private:
    PictureBytes& m_bytes;
    JpegEndCheck m_check;
};

Decoded decodeWatched(PictureBytes& bytes, std::string_view head, const DecodeBound& bound) {
    Decoded result;
    std::optional<DecodedImage> image;
    if (head.starts_with("\xFF\xD8")) {
        JpegWatchedBytes watched(bytes);
        image = decodeBytes(watched, head, bound);
        result.whole = watched.reachedEnd();
    } else {
        image = decodeBytes(bytes, head, bound);
    }
    if (image) {
        result.image = std::make_shared<const DecodedImage>(std::move(*image));
    }
    return result;
}

// An open picture file read from its start a piece at a time, never held whole.
Decoded decodeFile(int descriptor, const DecodeBound& bound) {
    char head[PngSignature.size()];
    ssize_t count = ::pread(descriptor, head, sizeof head, 0);
    PictureBytesInFile bytes(descriptor);
    return decodeWatched(bytes, std::string_view(head, size_t(std::max<ssize_t>(count, 0))), bound);
}

Decoded decodeMemory(std::string_view encoded, const DecodeBound& bound) {
    PictureBytesInMemory bytes(encoded);
    return decodeWatched(bytes, encoded.substr(0, PngSignature.size()), bound);
}

// A file of this machine read and decoded at `bound`; no image when it cannot be read or is no
// picture. Runs on a decoding thread.
Decoded readDecoded(const std::filesystem::path& path, const DecodeBound& bound) {
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return {};
    }
    auto decoded = decodeFile(descriptor, bound);
    ::close(descriptor);
    return decoded;
}

} // namespace

std::optional<DecodedImage> ImageLoader::decode(std::string_view encoded, const DecodeBound& bound) {
    PictureBytesInMemory bytes(encoded);
    return decodeBytes(bytes, encoded.substr(0, PngSignature.size()), bound);
}

std::pair<int, int> DecodeBound::sizeFor(int width, int height) const {
    return boundedSize(width, height, *this);
}

bool DecodeBound::isMetBy(const DecodedImage& image) const {
    if (image.sourceWidth <= 0 || image.sourceHeight <= 0) {
        return true; // an image handed over whole
    }
    auto [width, height] = sizeFor(image.sourceWidth, image.sourceHeight);
    // A pixel short of the size asked for is rounding, not a blur.
    return image.width + 1 >= width && image.height + 1 >= height;
}

std::string DecodeBound::key() const {
    return std::to_string(maxPixels) + "/" + std::to_string(shortSide) + "/" + std::to_string(boxWidth) + "x" +
           std::to_string(boxHeight) + (cover ? "c" : "f");
}

// The loader's state, shared with its loads (which hold it weakly): the pictures asked for and their
// waiters, and the three stores it composes (memory, disk, downloads), with the decoding threads
// that run between them.
struct ImageLoader::Core : std::enable_shared_from_this<Core> {
    using ImagePtr = std::shared_ptr<const DecodedImage>;
    using Abandoned = DecodingThreads::Abandoned;

    struct Waiter {
        uint64_t id;
        Completion completion;
    };
    // One picture asked for at one bound, under its key (the URL and the bound, or a file's key).
    struct Pending {
        std::vector<Waiter> waiters;
        std::string memoryKey;
        std::string url; // empty for a file of this machine
        DecodeBound bound;
        // Set on the loop once nobody waits for the picture any more; its job, still queued, is dropped.
        Abandoned abandoned = std::make_shared<std::atomic<bool>>(false);
    };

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
    DecodingThreads decoders;

    Core(RunLoop& runLoop, std::shared_ptr<HttpClient> httpClient, std::filesystem::path folder)
        : loop(runLoop), client(std::move(httpClient)), disk(std::move(folder)),
          downloads(MaxDownloadsPerHost, MaxDownloads, [this](const std::string& url) { startDownload(url); }) {}

    void deliver(const std::string& key, const ImagePtr& image, const std::optional<HttpError>& error,
                 ImageCacheType from) {
        auto found = pending.find(key);
        if (found == pending.end()) {
            return;
        }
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
        found->second.abandoned->store(true);
        std::string url = found->second.url;
        pending.erase(found);
        downloads.leave(url, key);
        decoders.dropAbandoned();
    }

    void lookOnDisk(const std::string& key) {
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
            }
            if (image) {
                DiskImageCache::markUsed(path, now);
            }
            runLoop->post([weak, key, image] {
                if (auto core = weak.lock()) {
                    core->diskLookupDone(key, image);
                }
            });
        });
    }

    // A picture the app stored is encoded and written on a decoding thread; it lands unless a clear,
    // a removal or a newer store of its key came meanwhile (DiskImageCache::finishCopy).
    void storeOnDisk(ImagePtr image, const std::string& key) {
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
        auto found = pending.find(key);
        if (found == pending.end()) {
            return;
        }
        if (!image) {
            deliver(key, nullptr, imageError(HttpError::CannotDecodeContentData, "The picture could not be read."),
                    ImageCacheType::None);
            return;
        }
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
            downloads.join(found->second.url, key);
        }
    }

    void failDownload(const std::string& url, const HttpError& error) {
        auto* download = downloads.find(url);
        if (!download) {
            return;
        }
        auto keys = std::move(download->keys);
        downloads.end(url);
        for (const auto& key : keys) {
            deliver(key, nullptr, error, ImageCacheType::None);
        }
    }

    void startDownload(const std::string& url) {
        DownloadQueue::Download& download = *downloads.find(url);
        HttpRequest request;
        request.url = url;
        request.timeoutSeconds = 15;
        request.useCache = false; // this loader keeps its own disk copy
        request.maxBodyBytes = HttpBodyLimit::Picture;
        // The body goes straight to a file beside the disk copies, so a big picture never sits in
        // memory whole; it is decoded from there and renamed into place. When no file can take it,
        // it comes in memory, within the same limit, and only the disk copy is lost.
        std::shared_ptr<DownloadedFile> file = download.inMemory ? nullptr : disk.newDownloadFile(url);
        download.inMemory = !file;
        if (file) {
            request.bodyFile = file->path();
        }
        std::weak_ptr<Core> weak = weak_from_this();
        // A download given up and asked for anew is another download: the answer of the first
        // one's request never reaches the second.
        Abandoned which = download.abandoned;
        HttpCallbacks callbacks;
        callbacks.onFinish = [weak, url, which, file](const HttpResponse& response, std::string body) mutable {
            auto core = weak.lock();
            if (!core || !core->isCurrentDownload(url, which)) {
                return;
            }
            if (response.statusCode < 200 || response.statusCode > 299) {
                file.reset(); // gone before anyone hears of the failure
                core->failDownload(
                    url, imageError(HttpError::BadServerResponse, "The picture could not be fetched (status " +
                                                                      std::to_string(response.statusCode) + ")."));
                return;
            }
            core->decodeDownload(url, std::move(file), std::move(body));
        };
        callbacks.onFail = [weak, url, which, inFile = bool(file)](const HttpError& error) {
            auto core = weak.lock();
            if (!core || !core->isCurrentDownload(url, which)) {
                return;
            }
            bool fileFailed = error.code == HttpError::CannotCreateFile || error.code == HttpError::CannotWriteToFile;
            if (inFile && fileFailed) {
                core->fetchIntoMemory(url);
            } else {
                core->failDownload(url, error);
            }
        };
        auto task = client->send(std::move(request), std::move(callbacks));
        if (auto* started = downloads.find(url); started && task->isRunning()) {
            started->task = task;
        }
    }

    // The download of `url` starts again with its body in memory, keeping its place and its pictures.
    void fetchIntoMemory(const std::string& url) {
        DownloadQueue::Download& download = *downloads.find(url);
        download.task.reset();
        download.inMemory = true;
        download.decoding = false;
        download.keys.insert(download.keys.end(), download.lateKeys.begin(), download.lateKeys.end());
        download.lateKeys.clear();
        startDownload(url);
    }

    // Whether `which` is still the download of `url`, at the stage named: on the wire, or decoding.
    bool isCurrentDownload(const std::string& url, const Abandoned& which, bool decoding = false) {
        auto* download = downloads.find(url);
        return download && download->abandoned == which && download->decoding == decoding;
    }

    // The body is decoded for each picture asked of it, on a decoding thread, and its file becomes
    // the disk copy; the download keeps its place until then, so bodies waiting to be decoded are as
    // few as downloads. A body that came in memory is decoded from there and not kept.
    void decodeDownload(const std::string& url, std::shared_ptr<DownloadedFile> file, std::string body) {
        DownloadQueue::Download& download = *downloads.find(url);
        download.task.reset();
        download.decoding = true;
        std::vector<std::pair<std::string, DecodeBound>> pictures;
        for (const auto& key : download.keys) {
            if (auto picture = pending.find(key); picture != pending.end()) {
                pictures.emplace_back(key, picture->second.bound);
            }
        }
        std::weak_ptr<Core> weak = weak_from_this();
        RunLoop* runLoop = &loop;
        decoders.submit(download.abandoned,
                        [weak, runLoop, url, pictures, file = std::move(file), body = std::move(body), now = loop.now(),
                         which = download.abandoned]() mutable {
                            auto core = weak.lock();
                            bool stored = false;
                            // A file is read through one descriptor, which stays valid when the file is renamed.
                            // The file is in place, or gone, before anyone hears of the pictures.
                            int descriptor = file ? ::open(file->path().c_str(), O_RDONLY | O_CLOEXEC) : -1;
                            if (file && descriptor < 0) {
                                // Removed on its way (the cache was cleared): the picture is fetched again.
                                runLoop->post([weak, url, which] {
                                    if (auto core = weak.lock(); core && core->isCurrentDownload(url, which, true)) {
                                        core->fetchIntoMemory(url);
                                    }
                                });
                                return;
                            }
                            std::vector<ImagePtr> images;
                            bool decoded = false;
                            for (const auto& [key, bound] : pictures) {
                                Decoded picture = file ? decodeFile(descriptor, bound) : decodeMemory(body, bound);
                                decoded = decoded || picture.image;
                                if (picture.image && picture.whole && !stored && file && core) {
                                    stored = core->disk.keepDownload(*file, descriptor, url, now);
                                }
                                images.push_back(std::move(picture.image));
                            }
                            if (descriptor >= 0) {
                                ::close(descriptor);
                            }
                            file.reset();
                            body = {};
                            for (size_t i = 0; i < pictures.size(); ++i) {
                                runLoop->post([weak, key = pictures[i].first, image = std::move(images[i])] {
                                    if (auto core = weak.lock()) {
                                        core->decodingDone(key, image, ImageCacheType::None);
                                    }
                                });
                            }
                            runLoop->post([weak, url, stored, decoded, which] {
                                if (auto core = weak.lock()) {
                                    core->downloadDecoded(url, which, stored, decoded);
                                }
                            });
                        });
    }

    // Pictures asked for while the body was being decoded read the disk copy it left; when it left
    // none, a picture that could be read is fetched again for them.
    void downloadDecoded(const std::string& url, const Abandoned& which, bool stored, bool decoded) {
        auto* download = downloads.find(url);
        if (!download || download->abandoned != which) {
            return; // given up, and perhaps asked for anew since
        }
        auto late = std::move(download->lateKeys);
        downloads.end(url);
        for (const auto& key : late) {
            if (!pending.count(key)) {
                continue;
            }
            if (stored) {
                lookOnDisk(key);
            } else if (decoded) {
                downloads.join(url, key);
            } else {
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
    std::string m_url;
    uint64_t m_id;
};

class DoneLoad final : public ImageLoad {
public:
    void cancel() override {}
};

class OffLoopWork final : public ImageLoad {
public:
    void cancel() override { abandoned->store(true); }
    std::shared_ptr<std::atomic<bool>> abandoned = std::make_shared<std::atomic<bool>>(false);
};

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
        leaveTurn();
        m_load = start();
    }

private:
    void leaveTurn() {
        auto core = m_core.lock();
        if (core && std::exchange(m_waiting, false)) {
            --core->waitingForNextTurn;
        }
    }

    std::weak_ptr<ImageLoader::Core> m_core;
    std::shared_ptr<ImageLoad> m_load;
    bool m_waiting = true;
    bool m_cancelled = false;
};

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
    auto [found, isNew] = core->pending.try_emplace(key, std::move(picture));
    found->second.waiters.push_back(ImageLoader::Core::Waiter{id, std::move(completion)});
    if (isNew) {
        start();
    }
    return std::make_shared<PendingLoad>(core, key, id);
}

} // namespace

ImageLoader::ImageLoader(RunLoop& loop, std::shared_ptr<HttpClient> client, std::filesystem::path folder)
    : m_core(std::make_shared<Core>(loop, std::move(client), std::move(folder))) {}

ImageLoader::~ImageLoader() {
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
    auto modified = std::filesystem::last_write_time(path, error).time_since_epoch().count();
    std::string key = "file://" + path.string() + "#" + std::to_string(modified) + "/" + bound.key();
    Core::Pending picture;
    picture.memoryKey = key;
    picture.bound = bound;
    std::weak_ptr<Core> weak = m_core;
    return joinLoad(
        m_core, std::move(picture), key, std::move(completion), [](const DecodedImage&) { return true; },
        [weak, key, path, bound] { weak.lock()->readLocalFile(key, path, bound); });
}

std::shared_ptr<ImageLoad> ImageLoader::loadOnNextTurn(std::function<std::shared_ptr<ImageLoad>()> start) {
    auto load = std::make_shared<NextTurnLoad>(m_core);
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
    return m_core->pending.size() + m_core->waitingForNextTurn + m_core->copiesOnTheirWay;
}

size_t ImageLoader::activeDownloads() const {
    return m_core->downloads.activeCount();
}

size_t ImageLoader::queuedDownloads() const {
    return m_core->downloads.queuedCount();
}

std::shared_ptr<const DecodedImage> ImageLoader::imageFromMemory(const std::string& key) const {
    return m_core->memory.get(key);
}

std::filesystem::path ImageLoader::diskPath(const std::string& key) const {
    return m_core->disk.pathFor(key);
}

bool ImageLoader::isOnDisk(const std::string& key) const {
    return m_core->disk.contains(key);
}

void ImageLoader::removeImage(const std::string& key) {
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
