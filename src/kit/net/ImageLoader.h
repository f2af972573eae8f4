#pragma once
// Remote pictures for the app's lists and pages: fetched once by URL, kept decoded in memory at the
// size they are shown and encoded on disk (Library/Caches/ImageCache/<md5 of the URL>), decoded
// off the main thread. A download's body goes straight to a file there and is read from it a piece
// at a time, so a big picture never sits in memory whole. Completions run on the loop. The UI layer
// wraps a DecodedImage into its own image type and does the "image view with placeholder, cancelled
// on reuse" binding; kit/net knows nothing of views.

#include "kit/net/HttpClient.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

class RunLoop;

// A decoded picture in the layout the renderer draws from: 32-bit words, one per pixel, alpha in
// the high byte and colours premultiplied by it (Cairo's ARGB32), rows `stride` bytes apart.
struct DecodedImage {
    int width = 0;
    int height = 0;
    int stride = 0;
    bool hasAlpha = false;
    std::string pixels;
    // The picture's own size, before it was scaled down to be read (turned as shown).
    int sourceWidth = 0;
    int sourceHeight = 0;
};

// How large a decoded picture may come out; a larger one is scaled down while it is read.
struct DecodeBound {
    int64_t maxPixels = 2048LL * 2048;
    // When set, the picture comes out with its shorter side at about this many pixels (never
    // enlarged): what a thumbnail that fills a square needs.
    int shortSide = 0;
    // When set, the picture comes out at about the size that covers (`cover`) or fits in a box of
    // these many pixels (never enlarged): what a view that shows it scaled needs.
    int boxWidth = 0;
    int boxHeight = 0;
    bool cover = false;

    // The size a picture of `width` x `height` comes out at under this bound.
    std::pair<int, int> sizeFor(int width, int height) const;
    // Whether `image` has all the pixels this bound asks of its picture.
    bool isMetBy(const DecodedImage& image) const;
    // Text that tells bounds apart, for keys.
    std::string key() const;
};

enum class ImageCacheType { None, Memory, Disk };

// A pending load; cancel() means its completion never runs (the download stops when nobody else
// waits for the same URL).
class ImageLoad {
public:
    virtual ~ImageLoad() = default;
    virtual void cancel() = 0;
};

class ImageLoader {
public:
    static constexpr const char* FolderName = "ImageCache";
    static constexpr double DefaultMaxAge = 7 * 24 * 3600;
    // Decoded pixels kept in memory: a list's pictures at the size they are shown take a few
    // hundred kilobytes each.
    static constexpr int64_t DefaultMemoryLimit = 64LL * 1024 * 1024;
    // What the disk copies may weigh together; past it the least recently used go first.
    static constexpr int64_t DefaultDiskLimit = 100LL * 1024 * 1024;
    // Downloads on the wire at once, to one host and in all, as browsers keep them; the others
    // wait their turn. A download keeps its place until its file is decoded, so the decodes
    // waiting are bounded too.
    static constexpr size_t MaxDownloadsPerHost = 6;
    static constexpr size_t MaxDownloads = 10;

    using Completion = std::function<void(std::shared_ptr<const DecodedImage> image, std::optional<HttpError> error,
                                          ImageCacheType from)>;

    ImageLoader(RunLoop& loop, std::shared_ptr<HttpClient> client, std::filesystem::path folder);
    // Waits for the decoding thread; completions not yet delivered are dropped.
    ~ImageLoader();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    // The running app's loader: the shared HttpClient, Library/Caches/ImageCache.
    static std::shared_ptr<ImageLoader> shared();

    // The picture at `url`, decoded at `bound`. A picture in memory with the pixels the bound asks
    // for is handed to `completion` at once, before this returns; otherwise the disk copy is
    // decoded at the bound, or the picture is downloaded to disk first, and the completion comes
    // later on the loop. Loads of one URL that overlap share one download. Memory keeps the
    // largest decode of each URL. A non-2xx reply or undecodable bytes give an error
    // (BadServerResponse / CannotDecodeContentData). A disk that cannot take the download (no
    // folder, full, cleared on the way) costs the copy, not the picture: its body comes in memory.
    // A JPEG whose data ends before its picture does is shown as it came but never kept, and a copy
    // cut so is fetched again.
    std::shared_ptr<ImageLoad> loadImage(const std::string& url, const DecodeBound& bound, Completion completion);
    // At the decoder's general bound.
    std::shared_ptr<ImageLoad> loadImage(const std::string& url, Completion completion);

    // Runs `start` on the loop's next turn, unless the returned load is cancelled first (then it
    // cancels what `start` began): for a view whose size this turn may still set. Counts as
    // pending meanwhile.
    std::shared_ptr<ImageLoad> loadOnNextTurn(std::function<std::shared_ptr<ImageLoad>()> start);

    // Runs `work` on the decoding threads, then `done` on the loop, unless the returned load is
    // cancelled first: work on pictures (a share's thumbnail) that must leave the loop free.
    std::shared_ptr<ImageLoad> runOffLoop(std::function<void()> work, std::function<void()> done);

    // Keeps an image under a key (a URL, or the app's own key), in memory at once and optionally on
    // disk (as PNG), encoded and written on the decoding threads: isOnDisk holds once it is written,
    // and pendingCount counts it until then. A clear of the disk copies, a removal of the caches'
    // folder, a removal of the key or a newer store of it meanwhile means this copy is not kept.
    void storeImage(std::shared_ptr<const DecodedImage> image, const std::string& key, bool toDisk = true);
    std::shared_ptr<const DecodedImage> imageFromMemory(const std::string& key) const;
    std::filesystem::path diskPath(const std::string& key) const;
    bool isOnDisk(const std::string& key) const;
    void removeImage(const std::string& key);

    void clearMemory();
    // Removes the disk copies. Pictures on their way still arrive, and are not kept.
    void clearDisk();
    // Removes the disk files stored more than `maxAgeSeconds` ago on the loop's clock, and downloads
    // left unfinished by an earlier run; returns how many.
    size_t cleanExpired(double maxAgeSeconds = DefaultMaxAge);
    // The disk copies are kept within this many bytes, the least recently used dropped first.
    void setDiskLimit(int64_t bytes);

    // Pictures asked for whose completions have not run yet (on the disk, the wire or the decoder),
    // so that a scripted run can wait until what a screen shows has arrived.
    size_t pendingCount() const;
    // The addresses of those pictures (a file of this machine by its path), each once, so that a
    // run can say which picture it still waits for. A load waiting for its view's size has none yet.
    std::vector<std::string> pendingAddresses() const;
    // The reads begun since the loader was made (a picture not in memory at the bound asked for,
    // read from its disk copy, the wire or its file), and the address of the latest: a run sees
    // whether reading still goes on, however quickly each read ends.
    struct ReadsBegun {
        uint64_t count = 0;
        std::string latestAddress;
    };
    ReadsBegun readsBegun() const;
    // Downloads on the wire or waiting for their decoding, and those waiting for their turn.
    size_t activeDownloads() const;
    size_t queuedDownloads() const;

    void setMemoryLimit(int64_t bytes);
    int64_t memoryUsage() const;
    const std::filesystem::path& folder() const;

    // The most pixels a decoded picture has (2048 x 2048): a larger picture comes out scaled down
    // to fit, read a few rows at a time so that its full size never takes memory.
    static constexpr int64_t MaxDecodedPixels = DecodeBound{}.maxPixels;
    // A picture larger than this (say a 10,000 x 10,000 one) is beyond any sane size and refused.
    static constexpr int64_t MaxPicturePixels = 100'000'000;
    // The longest side a decoded picture has (a long, thin picture is scaled down to it).
    static constexpr int MaxDecodedSide = 16384;

    // Decodes PNG, JPEG, GIF (its first frame) and the other formats gdk-pixbuf reads, applying a
    // JPEG's orientation, scaled down to `bound`. Safe on any thread.
    static std::optional<DecodedImage> decode(std::string_view encoded, const DecodeBound& bound = {});

    // A picture file of this machine (an album's photo) at `bound`, kept in memory under its path
    // and bound, read on the decoding threads. A file that is missing or cannot be read gives
    // CannotDecodeContentData. It is never written to the disk cache.
    std::shared_ptr<ImageLoad> loadFile(const std::filesystem::path& path, const DecodeBound& bound,
                                        Completion completion);

    struct Core;

private:
    std::shared_ptr<Core> m_core;
};

} // namespace kit
