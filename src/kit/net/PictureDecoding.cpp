#include "kit/net/PictureDecoding.h"

#include "kit/net/JpegEnd.h"
#include "kit/net/JpegOrientation.h"
#include "kit/net/ScaledDecoding.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace kit {

namespace picture_decoding {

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

// The size libjpeg reads a `width` x `height` JPEG at for gdk-pixbuf when asked for at least
// `wanted`: the smallest of its scales (1/2, 1/4, 1/8, as gdk-pixbuf tries them) that still covers
// it. Asked for exactly that, gdk-pixbuf hands the rows over as libjpeg reads them, without a second
// scaling of its own.
std::pair<int, int> jpegReadSize(int width, int height, std::pair<int, int> wanted) {
    int denominator = 1;
    while (denominator < 8) {
        int next = denominator * 2;
        if ((width + next - 1) / next < wanted.first || (height + next - 1) / next < wanted.second) {
            break;
        }
        denominator = next;
    }
    return {(width + denominator - 1) / denominator, (height + denominator - 1) / denominator};
}

// Called by the loader once the header gives the picture's size, before any pixel is stored.
// JPEG's reader decodes straight at a smaller size, told from the orientation its header records;
// the other readers of gdk-pixbuf take the full size first, so they are let through only up to the
// decoded limit. Either comes out at least as large as the bound asks, and is averaged down to it
// once turned.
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
    auto wanted = storedSizeFor(width, height, jpegOrientation(rule->head), *rule->bound);
    rule->head = {};
    auto [readWidth, readHeight] = jpegReadSize(width, height, wanted);
    if (readWidth != width || readHeight != height) {
        gdk_pixbuf_loader_set_size(loader, readWidth, readHeight);
    }
}

// The orientation gdk-pixbuf's reader found in the picture's header, 1 when none.
int embeddedOrientation(GdkPixbuf* pixbuf) {
    const gchar* text = gdk_pixbuf_get_option(pixbuf, "orientation");
    int orientation = text ? std::atoi(text) : 1;
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

// The decoded picture turned as it is shown; the picture's own size becomes its size as shown.
GdkPixbuf* turnedAsShown(GdkPixbuf* loaded, SizeRule& rule) {
    if (swapsSides(embeddedOrientation(loaded))) {
        std::swap(rule.sourceWidth, rule.sourceHeight);
    }
    return gdk_pixbuf_apply_embedded_orientation(loaded);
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
    GdkPixbuf* pixbuf = loaded ? turnedAsShown(loaded, rule) : nullptr;
    g_object_unref(loader);
    return pixbuf;
}

// gdk-pixbuf's RGB(A) rows averaged down to `size` in premultiplied ARGB32 words (taken as they
// are at their own size). Whatever size the reader gave, the picture comes out at the one
// its bound asks for, so that a read always meets its own bound.
std::optional<DecodedImage> fromPixbuf(GdkPixbuf* pixbuf, std::pair<int, int> size) {
    int sourceWidth = gdk_pixbuf_get_width(pixbuf), sourceHeight = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf);
    bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    bool usable = sourceWidth > 0 && sourceHeight > 0 && gdk_pixbuf_get_bits_per_sample(pixbuf) == 8 &&
                  channels >= (alpha ? 4 : 3);
    if (!usable) {
        return std::nullopt;
    }
    auto [width, height] = size;
    Downscaler scaler(sourceWidth, sourceHeight, std::min(width, sourceWidth), std::min(height, sourceHeight));
    const guchar* source = gdk_pixbuf_read_pixels(pixbuf);
    int sourceStride = gdk_pixbuf_get_rowstride(pixbuf);
    std::vector<uint8_t> row;
    for (int y = 0; y < sourceHeight; ++y) {
        const guchar* in = source + static_cast<ptrdiff_t>(y) * sourceStride;
        if (channels == 3) {
            scaler.addOpaqueRow(y, in, sourceWidth);
            continue;
        }
        if (alpha && channels == 4) {
            scaler.addRow(y, in, sourceWidth);
            continue;
        }
        // Pixels with a byte to spare, as a reader may keep them.
        row.resize(size_t(sourceWidth) * 4);
        for (int x = 0; x < sourceWidth; ++x, in += channels) {
            std::memcpy(&row[size_t(x) * 4], in, 4);
            row[size_t(x) * 4 + 3] = alpha ? row[size_t(x) * 4 + 3] : 255;
        }
        scaler.addRow(y, row.data(), sourceWidth);
    }
    return scaler.finish(alpha);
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
    auto size = boundedSize(rule.sourceWidth, rule.sourceHeight, bound);
    if (gdk_pixbuf_get_width(pixbuf) < size.first || gdk_pixbuf_get_height(pixbuf) < size.second) {
        // The reader found another turn in the header than was looked for: the picture is enlarged to
        // what its bound asks, so that its read still meets the bound.
        GdkPixbuf* enlarged = gdk_pixbuf_scale_simple(pixbuf, size.first, size.second, GDK_INTERP_BILINEAR);
        g_object_unref(pixbuf);
        pixbuf = enlarged;
    }
    std::optional<DecodedImage> image = pixbuf ? fromPixbuf(pixbuf, size) : std::nullopt;
    if (pixbuf) {
        g_object_unref(pixbuf);
    }
    if (image) {
        image->sourceWidth = rule.sourceWidth;
        image->sourceHeight = rule.sourceHeight;
    }
    return image;
}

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

DecodedPicture decodeWatched(PictureBytes& bytes, std::string_view head, const DecodeBound& bound) {
    DecodedPicture result;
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

} // namespace picture_decoding

using namespace picture_decoding;

std::optional<DecodedImage> decodePicture(std::string_view encoded, const DecodeBound& bound) {
    PictureBytesInMemory bytes(encoded);
    return decodeBytes(bytes, encoded.substr(0, PngSignature.size()), bound);
}

DecodedPicture decodeFile(int descriptor, const DecodeBound& bound) {
    char head[PngSignature.size()];
    ssize_t count = ::pread(descriptor, head, sizeof head, 0);
    PictureBytesInFile bytes(descriptor);
    return decodeWatched(bytes, std::string_view(head, size_t(std::max<ssize_t>(count, 0))), bound);
}

DecodedPicture decodeMemory(std::string_view encoded, const DecodeBound& bound) {
    PictureBytesInMemory bytes(encoded);
    return decodeWatched(bytes, encoded.substr(0, PngSignature.size()), bound);
}

DecodedPicture readDecoded(const std::filesystem::path& path, const DecodeBound& bound) {
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return {};
    }
    auto decoded = decodeFile(descriptor, bound);
    ::close(descriptor);
    return decoded;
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

} // namespace kit
