#include "CameraJpegs.h"
#include "HeapUse.h"
#include "TestPictures.h"

#include "kit/net/ImageLoader.h"
#include "kit/net/JpegOrientation.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

namespace picture_decoding_test {

namespace {

using kit::DecodeBound;
using kit::ImageLoader;
using testing_support::blankPng;
using Rgba = std::array<uint8_t, 4>;

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

struct PngShape {
    int colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    int depth = 8;
    bool interlaced = false;
};

// A PNG whose raw rows `fillRow` writes (in the shape's own layout), written by libpng.
std::string pngOf(uint32_t width, uint32_t height, PngShape shape,
                  const std::function<void(uint32_t y, std::vector<uint8_t>& row)>& fillRow) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::string bytes;
    png_set_write_fn(png, &bytes, appendBytes, nullptr);
    png_set_IHDR(png, info, width, height, shape.depth, shape.colorType,
                 shape.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    int passes = png_set_interlace_handling(png);
    std::vector<uint8_t> row(png_get_rowbytes(png, info));
    for (int pass = 0; pass < passes; ++pass) {
        for (uint32_t y = 0; y < height; ++y) {
            fillRow(y, row);
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// Left half opaque red, right half clear.
std::string halvesPng(uint32_t width, uint32_t height, bool interlaced) {
    return pngOf(width, height, {PNG_COLOR_TYPE_RGB_ALPHA, 8, interlaced},
                 [width](uint32_t, std::vector<uint8_t>& row) {
                     for (uint32_t x = 0; x < width; ++x) {
                         Rgba pixel = x < width / 2 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 0};
                         std::memcpy(&row[x * 4], pixel.data(), 4);
                     }
                 });
}

// The un-premultiplied colour of a decoded pixel.
Rgba pixelOf(const kit::DecodedImage& image, int x, int y) {
    uint32_t word;
    std::memcpy(&word, image.pixels.data() + size_t(y) * size_t(image.stride) + size_t(x) * 4, 4);
    uint8_t a = uint8_t(word >> 24);
    auto plain = [a](uint32_t c) {
        return uint8_t(a == 0 ? 0 : std::min<uint32_t>(255, ((c & 255) * 255 + a / 2) / a));
    };
    return {plain(word >> 16), plain(word >> 8), plain(word), a};
}

// gdk-pixbuf's own reading of `jpeg` at `width` x `height` as shown, turned by its orientation.
GdkPixbuf* pixbufReading(const std::string& jpeg, int width, int height, bool across) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    gdk_pixbuf_loader_set_size(loader, across ? height : width, across ? width : height);
    gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(jpeg.data()), jpeg.size(), nullptr);
    gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* turned = gdk_pixbuf_apply_embedded_orientation(gdk_pixbuf_loader_get_pixbuf(loader));
    g_object_unref(loader);
    return turned;
}

// How far a decoded picture's colours lie from gdk-pixbuf's reading of the same picture: the mean
// difference of a channel. The two scale by different filters, which part most at sharp edges.
double colourDistance(const kit::DecodedImage& image, GdkPixbuf* reference) {
    const guchar* pixels = gdk_pixbuf_read_pixels(reference);
    int stride = gdk_pixbuf_get_rowstride(reference), channels = gdk_pixbuf_get_n_channels(reference);
    double total = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            Rgba shown = pixelOf(image, x, y);
            const guchar* expected = pixels + ptrdiff_t(y) * stride + x * channels;
            for (int c = 0; c < 3; ++c) {
                total += std::abs(int(shown[size_t(c)]) - int(expected[c]));
            }
        }
    }
    return total / (3.0 * image.width * image.height);
}

struct GifPicture {
    uint16_t screenWidth, screenHeight;
    uint16_t left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    int transparent = -1;
    std::vector<Rgba> palette; // up to 256 colours
    std::function<uint8_t(int x, int y)> index;
};

void appendWord(std::string& out, uint16_t value) {
    out.push_back(char(value & 255));
    out.push_back(char(value >> 8));
}

// LZW as GIF writes it, with a full dictionary and a clear code when it fills up.
std::string lzw(const std::vector<uint8_t>& pixels, int minimumSize) {
    const int clear = 1 << minimumSize;
    std::vector<std::array<int16_t, 256>> table;
    std::string out;
    uint32_t bits = 0;
    int bitCount = 0, size = minimumSize + 1, next = clear + 2;
    auto emit = [&](int code) {
        bits |= uint32_t(code) << bitCount;
        for (bitCount += size; bitCount >= 8; bitCount -= 8, bits >>= 8) {
            out.push_back(char(bits & 255));
        }
    };
    auto reset = [&] {
        table.assign(4096, {});
        for (auto& entry : table) {
            entry.fill(-1);
        }
        size = minimumSize + 1, next = clear + 2;
    };
    reset();
    emit(clear);
    int prefix = -1;
    for (uint8_t pixel : pixels) {
        if (prefix < 0) {
            prefix = pixel;
        } else if (table[size_t(prefix)][pixel] >= 0) {
            prefix = table[size_t(prefix)][pixel];
        } else {
            emit(prefix);
            table[size_t(prefix)][pixel] = int16_t(next++);
            if (next > 1 << size && size < 12) {
                ++size;
            }
            if (next == 4096) {
                emit(clear);
                reset();
            }
            prefix = pixel;
        }
    }
    emit(prefix);
    emit(clear + 1);
    if (bitCount > 0) {
        out.push_back(char(bits & 255));
    }
    return out;
}

std::string gifOf(const GifPicture& picture) {
    std::string gif = "GIF89a";
    appendWord(gif, picture.screenWidth);
    appendWord(gif, picture.screenHeight);
    gif += std::string("\xf7\x00\x00", 3); // a global table of 256 colours
    for (size_t i = 0; i < 256; ++i) {
        Rgba colour = i < picture.palette.size() ? picture.palette[i] : Rgba{};
        gif.append(reinterpret_cast<const char*>(colour.data()), 3);
    }
    if (picture.transparent >= 0) {
        gif += std::string("\x21\xf9\x04\x01\x00\x00", 6) + char(picture.transparent) + '\0';
    }
    gif.push_back(',');
    for (uint16_t value : {picture.left, picture.top, picture.width, picture.height}) {
        appendWord(gif, value);
    }
    gif.push_back(picture.interlaced ? '\x40' : '\0');
    std::vector<int> rows;
    for (auto [start, step] : picture.interlaced ? std::vector<std::pair<int, int>>{{0, 8}, {4, 8}, {2, 4}, {1, 2}}
                                                 : std::vector<std::pair<int, int>>{{0, 1}}) {
        for (int y = start; y < picture.height; y += step) {
            rows.push_back(y);
        }
    }
    std::vector<uint8_t> pixels;
    pixels.reserve(size_t(picture.width) * picture.height);
    for (int y : rows) {
        for (int x = 0; x < picture.width; ++x) {
            pixels.push_back(picture.index(x, y));
        }
    }
    return gif + testing_support::gifFrameDataAndTrailer(8, lzw(pixels, 8));
}

// A GIF of one colour over its whole screen.
std::string plainGif(uint16_t width, uint16_t height, bool interlaced) {
    return gifOf({width, height, 0, 0, width, height, interlaced, -1, {{0, 0, 0, 255}}, [](int, int) {
                      return uint8_t(0);
                  }});
}

// Each picture, read at the general bound, comes out `width` wide and takes at most `megabytes`
// more on the way.
void expectReadInBoundedMemory(std::initializer_list<const std::string*> pictures, int width, double megabytes) {
    for (const std::string* bytes : pictures) {
        testing_support::PeakMemoryWatch peak;
        auto image = ImageLoader::decode(*bytes);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, width);
        EXPECT_LT(peak.grownMegabytes(), megabytes);
    }
}

// A camera stores a photo as its sensor saw it and records the turn it is shown at; a view's bound
// is for the photo as shown. Whatever the turn and the box, a read meets its own bound, at the size
// the bound gives the photo as shown: a view asks again only when its box has grown.
TEST(PictureDecodingTest, ATurnedPhotoIsReadAtItsBoundAsShownAndMeetsIt) {
    const std::string photo = testing_support::jpegPhoto(800, 600);
    struct Box {
        const char* name;
        int width, height;
    };
    const Box boxes[] = {{"square", 100, 100}, {"wide", 100, 50}, {"tall", 50, 100}};
    enum class Mode { Cover, Fit, ShortSide };
    for (int orientation = 1; orientation <= 8; ++orientation) {
        bool bigEndian = orientation % 2 == 0;
        const std::string turned = testing_support::withOrientation(photo, orientation, bigEndian);
        bool swapped = orientation >= 5;
        int shownWidth = swapped ? 600 : 800, shownHeight = swapped ? 800 : 600;
        for (const Box& box : boxes) {
            for (Mode mode : {Mode::Cover, Mode::Fit, Mode::ShortSide}) {
                DecodeBound bound;
                if (mode == Mode::ShortSide) {
                    bound.shortSide = std::min(box.width, box.height);
                } else {
                    bound.boxWidth = box.width;
                    bound.boxHeight = box.height;
                    bound.cover = mode == Mode::Cover;
                }
                SCOPED_TRACE(testing::Message()
                             << "orientation " << orientation << ", " << box.name << " box, " << bound.key());
                auto image = ImageLoader::decode(turned, bound);
                ASSERT_TRUE(image);
                EXPECT_EQ(image->sourceWidth, shownWidth);
                EXPECT_EQ(image->sourceHeight, shownHeight);
                auto [width, height] = bound.sizeFor(shownWidth, shownHeight);
                EXPECT_EQ(image->width, width);
                EXPECT_EQ(image->height, height);
                EXPECT_TRUE(bound.isMetBy(*image));
                if (mode == Mode::Cover && box.width == box.height) {
                    GdkPixbuf* reference = pixbufReading(turned, width, height, swapped);
                    double distance = colourDistance(*image, reference);
                    g_object_unref(reference);
                    EXPECT_LT(distance, 3.0) << "the colours and the turn are gdk-pixbuf's";
                }
            }
        }
    }
}

// The turn is read from bytes that came from anywhere: a header cut anywhere, or one whose counts and
// offsets point past its end, reads as upright.
TEST(PictureDecodingTest, AnOrientationIsReadOnlyFromAWholeExifBlock) {
    const std::string jpeg = testing_support::jpegPhoto(16, 16);
    const std::string turned = testing_support::withOrientation(jpeg, 6);
    const size_t entryEnd = 2 + 4 + 6 + 8 + 2 + 12;
    for (size_t cut = 0; cut < entryEnd; ++cut) {
        EXPECT_EQ(kit::jpegOrientation(std::string_view(turned).substr(0, cut)), 1) << "cut at " << cut;
    }
    EXPECT_EQ(kit::jpegOrientation(turned), 6);
    EXPECT_EQ(kit::jpegOrientation(testing_support::withOrientation(jpeg, 3, false)), 3);
    EXPECT_EQ(kit::jpegOrientation(jpeg), 1);

    auto broken = [&](size_t at, std::string bytes) {
        std::string copy = turned;
        copy.replace(at, bytes.size(), bytes);
        return kit::jpegOrientation(copy);
    };
    constexpr size_t Tiff = 2 + 4 + 6;
    EXPECT_EQ(broken(Tiff + 2, std::string("\x00\x2b", 2)), 1) << "not TIFF";
    EXPECT_EQ(broken(Tiff + 4, "\x7f\xff\xff\xff"), 1) << "directory past the end";
    EXPECT_EQ(broken(Tiff + 8, std::string("\xff\xff\x01\x13", 4)), 1) << "more entries than bytes, none a turn";
    EXPECT_EQ(broken(Tiff + 10 + 8, std::string("\x00\x09", 2)), 1) << "no such turn";
}

TEST(PictureDecodingTest, ScaledPixelsAreTheAverageOfWhatTheyCoverInterlacedOrNot) {
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "in order");
        auto image = ImageLoader::decode(halvesPng(4002, 40, interlaced), DecodeBound{1'000'000, 20});
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 2001);
        EXPECT_EQ(image->height, 20);
        EXPECT_TRUE(image->hasAlpha);
        EXPECT_EQ(pixelOf(*image, 0, 0), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(pixelOf(*image, 999, 19), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(pixelOf(*image, 2000, 10)[3], 0);
        // The middle column covers one red and one clear column: still pure red, half covered.
        EXPECT_EQ(pixelOf(*image, 1000, 5), (Rgba{255, 0, 0, 128}));
    }
}

// However many source pixels fall in a target pixel (the counts alternate when the sides do not
// divide), it is their average, rounded to the nearest.
TEST(PictureDecodingTest, EveryScaledPixelIsTheRoundedAverageOfThoseItCovers) {
    struct Shape {
        uint32_t width, height;
        int64_t pixels; // the bound's most pixels
    };
    for (Shape shape : {Shape{10, 10, 9}, Shape{7, 5, 4}, Shape{641, 479, 213 * 160}, Shape{300, 200, 2 * 3}}) {
        SCOPED_TRACE(testing::Message() << shape.width << " x " << shape.height << " in " << shape.pixels);
        auto value = [](uint32_t x, uint32_t y, int channel) {
            return uint8_t((x * 37 + y * 91 + uint32_t(channel) * 53 + (x * y) % 7) % 256);
        };
        std::string png = pngOf(shape.width, shape.height, {PNG_COLOR_TYPE_RGB, 8, false},
                                [&](uint32_t y, std::vector<uint8_t>& row) {
                                    for (uint32_t x = 0; x < shape.width; ++x) {
                                        for (int c = 0; c < 3; ++c) {
                                            row[x * 3 + uint32_t(c)] = value(x, y, c);
                                        }
                                    }
                                });
        auto image = ImageLoader::decode(png, DecodeBound{shape.pixels, 0});
        ASSERT_TRUE(image);
        ASSERT_LT(image->width, int(shape.width));
        const size_t targets = size_t(image->width) * size_t(image->height);
        std::vector<uint64_t> sums(targets * 3), counts(targets);
        for (uint32_t y = 0; y < shape.height; ++y) {
            for (uint32_t x = 0; x < shape.width; ++x) {
                size_t target = size_t(y * uint32_t(image->height) / shape.height) * size_t(image->width) +
                                x * uint32_t(image->width) / shape.width;
                ++counts[target];
                for (int c = 0; c < 3; ++c) {
                    sums[target * 3 + size_t(c)] += value(x, y, c);
                }
            }
        }
        for (size_t target = 0; target < targets; ++target) {
            Rgba expected{0, 0, 0, 255};
            for (size_t c = 0; c < 3; ++c) {
                expected[c] = uint8_t((sums[target * 3 + c] + counts[target] / 2) / counts[target]);
            }
            int tx = int(target % size_t(image->width)), ty = int(target / size_t(image->width));
            ASSERT_EQ(pixelOf(*image, tx, ty), expected) << "at " << tx << ", " << ty;
        }
    }
}

TEST(PictureDecodingTest, AGifShowsItsFirstFrameOnItsScreenInterlacedOrNot) {
    std::vector<Rgba> palette{{0, 0, 0, 255}, {200, 10, 20, 255}, {10, 200, 20, 255}, {1, 2, 3, 255}};
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "in order");
        // A 7 x 11 frame at (2, 3) of a 10 x 16 screen; runs of one colour fill the dictionary.
        GifPicture picture{10, 16, 2, 3, 7, 11, interlaced, 3, palette, [](int x, int y) {
                               return uint8_t(x == 6 ? 3 : (x + y / 3) % 3);
                           }};
        auto image = ImageLoader::decode(gifOf(picture));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 10);
        EXPECT_EQ(image->height, 16);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 10; ++x) {
                int fx = x - 2, fy = y - 3;
                bool inFrame = fx >= 0 && fx < 7 && fy >= 0 && fy < 11 && fx != 6;
                Rgba expected = inFrame ? palette[size_t(picture.index(fx, fy))] : Rgba{0, 0, 0, 0};
                ASSERT_EQ(pixelOf(*image, x, y), expected) << x << ", " << y;
            }
        }
    }
}

TEST(PictureDecodingTest, ALargeGifComesOutScaledAndBrokenOnesAreRefused) {
    GifPicture wide{6000, 1000, 0, 0, 6000, 1000, false, -1, {{255, 0, 0, 255}, {0, 0, 255, 255}}, [](int x, int) {
                        return uint8_t(x < 3000 ? 0 : 1);
                    }};
    auto image = ImageLoader::decode(gifOf(wide));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 5016);
    EXPECT_EQ(image->height, 836);
    EXPECT_EQ(pixelOf(*image, 10, 10), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelOf(*image, 4890, 800), (Rgba{0, 0, 255, 255}));

    std::string small = gifOf({4, 4, 0, 0, 4, 4, false, -1, {{9, 9, 9, 255}}, [](int, int) {
                                   return uint8_t(0);
                               }});
    std::string huge = small;
    huge[6] = '\x11';
    huge[8] = '\x10';
    huge[7] = huge[9] = '\x27'; // a screen of 10,001 x 10,000
    std::string wideBytes = gifOf(wide);
    for (const std::string& broken : {wideBytes.substr(0, wideBytes.size() / 2), huge, std::string("GIF89a broken")}) {
        EXPECT_FALSE(ImageLoader::decode(broken));
    }
}

// A PNG that cannot be read is refused quietly, as the other readers refuse theirs: nothing on
// stderr, whatever part of the file is at fault.
TEST(PictureDecodingTest, BrokenPngsAreRefusedWithoutWritingToStderr) {
    const std::string whole = halvesPng(64, 64, false);
    std::string badHeader = whole;
    badHeader[29] ^= 0x55; // the header chunk's check sum
    std::string badData = whole;
    badData[whole.size() / 2] ^= 0x55;
    const std::string signatureOnly = whole.substr(0, 8) + "not a chunk at all";
    for (const std::string& broken : {badHeader, badData, signatureOnly}) {
        for (size_t length : {broken.size(), broken.size() / 2}) {
            testing::internal::CaptureStderr();
            auto image = ImageLoader::decode(broken.substr(0, length));
            std::string printed = testing::internal::GetCapturedStderr();
            EXPECT_FALSE(image);
            EXPECT_EQ(printed, "");
        }
    }
}

// Colour indices that LZW cannot squeeze, so that a cut file holds about the rows it seems to.
uint8_t noiseIndex(int x, int y) {
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
    return uint8_t((h ^ (h >> 13)) % 200 + 1);
}

// A frame far taller than its screen: its rows below the screen are never read, so a file cut off
// among them still shows; a frame beyond any sane size is refused before it is read.
TEST(PictureDecodingTest, AGifFrameIsReadOnlyDownToItsScreensLastRow) {
    std::vector<Rgba> palette(256);
    for (size_t i = 0; i < palette.size(); ++i) {
        palette[i] = Rgba{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 255};
    }
    struct Case {
        bool interlaced;
        double keptPart; // of the file: in order, a little; interlaced, past the even rows
    };
    for (const Case& c : {Case{false, 0.1}, Case{true, 0.6}}) {
        SCOPED_TRACE(c.interlaced ? "interlaced" : "in order");
        std::string gif = gifOf({16, 16, 0, 0, 16, 4000, c.interlaced, -1, palette, noiseIndex});
        auto image = ImageLoader::decode(gif.substr(0, size_t(double(gif.size()) * c.keptPart)));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 16);
        EXPECT_EQ(image->height, 16);
        for (int y = 0; y < 16; y += 5) {
            ASSERT_EQ(pixelOf(*image, 3, y), palette[noiseIndex(3, y)]) << y;
        }
    }

    // 20,000 x 6,000 would be read row by row for minutes, though 16 x 16 of it shows.
    std::string small = gifOf({16, 16, 0, 0, 16, 16, false, -1, palette, noiseIndex});
    std::string huge = small;
    size_t descriptor = small.find(',', 13 + 3 * 256);
    ASSERT_NE(descriptor, std::string::npos);
    huge[descriptor + 5] = char(20000 & 255), huge[descriptor + 6] = char(20000 >> 8);
    huge[descriptor + 7] = char(6000 & 255), huge[descriptor + 8] = char(6000 >> 8);
    EXPECT_FALSE(ImageLoader::decode(huge));
}

// Interlaced rows come in passes: each scaled pixel keeps a running average in its own four bytes,
// so an interlaced picture takes about the memory one in order does.
TEST(PictureDecodingTest, InterlacedPicturesAreReadInTheMemoryOfOnesInOrder) {
    std::string png = pngOf(1440, 3200, {PNG_COLOR_TYPE_GRAY, 8, true}, [](uint32_t y, std::vector<uint8_t>& row) {
        std::fill(row.begin(), row.end(), uint8_t(y % 256));
    });
    std::string gif = plainGif(1440, 3200, true);
    // The picture itself takes 16.8 MB.
    expectReadInBoundedMemory({&png, &gif}, 1373, 30);
}

TEST(PictureDecodingTest, PicturesUpToTheSaneLimitAreReadInBoundedMemory) {
    std::string png = blankPng(9000, 9000);
    std::string gif = plainGif(9000, 9000, false);
    // Kept whole, either would take 320 MB.
    expectReadInBoundedMemory({&png, &gif}, 2048, 60);
    EXPECT_FALSE(ImageLoader::decode(blankPng(10001, 10000))) << "beyond any sane size";
}

} // namespace

} // namespace picture_decoding_test
