#include "CameraJpegs.h"
#include "HeapUse.h"
#include "LoopbackServer.h"
#include "ProcessLimits.h"
#include "TempFolder.h"
#include "TestPictures.h"

#include "kit/base/Clock.h"
#include "kit/base/Digest.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/JpegEnd.h"

#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <tuple>

namespace image_loader_test {

using testing_support::blankPng;
using testing_support::FileSizeLimit;
using testing_support::jpegPhoto;
using testing_support::LoopbackServer;

namespace {

// 2 x 1 pixels: red at half opacity, then opaque green.
const std::string TwoPixelPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01\x08\x06\x00"
    "\x00\x00\xf4\x22\x7f\x8a\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\xd0\xc0\xf0\x9f\xe1\x3f\x00"
    "\x0e\x7d\x03\x7e\xea\xf6\x93\xc0\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    74);

kit::DecodeBound boxBound(int side, bool cover) {
    kit::DecodeBound bound;
    bound.boxWidth = bound.boxHeight = side;
    bound.cover = cover;
    return bound;
}

struct Delivery {
    std::shared_ptr<const kit::DecodedImage> image;
    std::optional<kit::HttpError> error;
    kit::ImageCacheType from = kit::ImageCacheType::None;
    std::thread::id thread;
    int count = 0;

    kit::ImageLoader::Completion completion() {
        return [this](auto decoded, auto failure, auto source) {
            image = decoded;
            error = failure;
            from = source;
            thread = std::this_thread::get_id();
            ++count;
        };
    }
};

class ImageLoaderTest : public ::testing::Test {
protected:
    testing_support::TempFolder temp;
    std::shared_ptr<kit::ManualClock> clock = std::make_shared<kit::ManualClock>();
    kit::RunLoop loop{clock};
    LoopbackServer server;
    std::shared_ptr<kit::HttpClient> client = std::make_shared<kit::HttpClient>(loop);
    std::filesystem::path folder = temp.path() / "Library" / "Caches" / kit::ImageLoader::FolderName;
    kit::ImageLoader loader{loop, client, folder};

    void SetUp() override {
        server.http.Get("/pic.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(TwoPixelPng, "image/png");
        });
        server.http.Get("/slow.png", [this](const httplib::Request&, httplib::Response& res) {
            server.holdUntilReleased();
            res.set_content(TwoPixelPng, "image/png");
        });
        server.http.Get("/page.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>not a picture</html>", "text/html");
        });
        server.start();
    }

    void waitFor(const Delivery& delivery, int count = 1) {
        ASSERT_TRUE(loop.runUntil([&] { return delivery.count >= count; }, 10));
    }

    // Nothing is on the wire and nothing is left to run on the loop.
    void waitUntilIdle() {
        ASSERT_TRUE(loop.runUntil([&] { return client->runningCount() == 0 && !loop.runOnce(); }, 10));
    }

    // Stores a picture as the app does and waits until its copy is written.
    void storeAndWait(const std::shared_ptr<const kit::DecodedImage>& picture, const std::string& key) {
        loader.storeImage(picture, key);
        ASSERT_TRUE(loop.runUntil([&] { return loader.pendingCount() == 0; }, 10));
    }

    // The copies on disk and any download files left beside them.
    std::vector<std::string> filesLeft() const { return kit::listFolder(folder); }
};

TEST_F(ImageLoaderTest, PictureIsFetchedOnceThenServedFromMemoryThenFromDisk) {
    std::string url = server.url("/pic.png");
    Delivery first;
    loader.loadImage(url, first.completion());
    EXPECT_EQ(first.count, 0);
    waitFor(first);

    ASSERT_TRUE(first.image) << first.error->description;
    EXPECT_EQ(first.from, kit::ImageCacheType::None);
    EXPECT_EQ(first.thread, std::this_thread::get_id()) << "delivered on the loop";
    EXPECT_EQ(first.image->width, 2);
    EXPECT_EQ(first.image->height, 1);
    EXPECT_EQ(first.image->stride, 8);
    EXPECT_TRUE(first.image->hasAlpha);
    uint32_t pixels[2];
    std::memcpy(pixels, first.image->pixels.data(), 8);
    EXPECT_EQ(pixels[0], 0x80800000u) << "premultiplied half-opaque red";
    EXPECT_EQ(pixels[1], 0xff00ff00u);
    EXPECT_EQ(first.image->sourceWidth, 2);
    EXPECT_EQ(loader.memoryUsage(), 8) << "memory counts the decoded pixels only";

    auto file = folder / kit::md5Hex(url);
    EXPECT_EQ(loader.diskPath(url), file);
    EXPECT_EQ(kit::readFile(file), TwoPixelPng);

    Delivery second;
    loader.loadImage(url, second.completion());
    EXPECT_EQ(second.count, 1) << "a picture in memory comes at once";
    EXPECT_EQ(second.from, kit::ImageCacheType::Memory);
    EXPECT_EQ(second.image, first.image);

    loader.clearMemory();
    EXPECT_FALSE(loader.imageFromMemory(url));
    Delivery third;
    loader.loadImage(url, third.completion());
    waitFor(third);
    EXPECT_EQ(third.from, kit::ImageCacheType::Disk);
    ASSERT_TRUE(third.image);
    EXPECT_EQ(third.image->pixels, first.image->pixels);
    EXPECT_EQ(server.count("/pic.png"), 1u);

    loader.clearDisk();
    loader.clearMemory();
    EXPECT_FALSE(kit::fileExists(file));
    Delivery fourth;
    loader.loadImage(url, fourth.completion());
    waitFor(fourth);
    EXPECT_EQ(fourth.from, kit::ImageCacheType::None);
    EXPECT_EQ(server.count("/pic.png"), 2u);
}

TEST_F(ImageLoaderTest, FailuresAreReportedAndNothingIsKept) {
    struct Case {
        std::string path;
        int code;
    };
    for (const Case& c : {Case{"/missing.png", kit::HttpError::BadServerResponse},
                          Case{"/page.png", kit::HttpError::CannotDecodeContentData}}) {
        Delivery delivery;
        loader.loadImage(server.url(c.path), delivery.completion());
        waitFor(delivery);
        EXPECT_FALSE(delivery.image) << c.path;
        ASSERT_TRUE(delivery.error) << c.path;
        EXPECT_EQ(delivery.error->code, c.code) << c.path;
        EXPECT_FALSE(loader.isOnDisk(server.url(c.path))) << c.path;
    }
    EXPECT_TRUE(kit::listFolder(folder).empty()) << "a download's file was left behind";
    Delivery empty;
    loader.loadImage("", empty.completion());
    waitFor(empty);
    EXPECT_EQ(empty.error->code, kit::HttpError::BadUrl);
}

TEST_F(ImageLoaderTest, OverlappingLoadsShareOneDownloadAndCancelledOnesHearNothing) {
    std::string url = server.url("/slow.png");
    Delivery kept, cancelled, alsoKept;
    loader.loadImage(url, kept.completion());
    auto load = loader.loadImage(url, cancelled.completion());
    loader.loadImage(url, alsoKept.completion());
    ASSERT_TRUE(loop.runUntil([&] { return server.arrived() == 1; }, 10));
    load->cancel();
    server.release();
    waitFor(alsoKept);
    // The download is over and nothing is left to run: a delivery to the cancelled load would have shown.
    ASSERT_TRUE(loop.runUntil([&] { return client->runningCount() == 0 && !loop.runOnce(); }, 10));

    EXPECT_EQ(kept.count, 1);
    EXPECT_TRUE(kept.image);
    EXPECT_EQ(alsoKept.count, 1);
    EXPECT_EQ(cancelled.count, 0);
    EXPECT_EQ(server.count("/slow.png"), 1u);
}

// Pictures weigh what they weigh: a long shop picture of photo-like content is over the bound of
// the replies the app parses, and comes out scaled; that bound still holds for those replies.
TEST_F(ImageLoaderTest, APictureHeavierThanAParsedReplyMayBeShowsScaledAndTheRepliesKeepTheirBound) {
    const std::string photo = testing_support::photoPng(750, 6000);
    ASSERT_GT(photo.size(), 5u * 1024 * 1024);
    server.http.Get("/long.png",
                    [&photo](const httplib::Request&, httplib::Response& res) { res.set_content(photo, "image/png"); });

    Delivery delivery;
    loader.loadImage(server.url("/long.png"), delivery.completion());
    waitFor(delivery);
    ASSERT_TRUE(delivery.image) << (delivery.error ? delivery.error->description : "");
    EXPECT_EQ(delivery.image->width, 724);
    EXPECT_EQ(delivery.image->height, 5792);
    EXPECT_TRUE(loader.isOnDisk(server.url("/long.png")));

    kit::HttpRequest reply;
    reply.url = server.url("/long.png");
    std::optional<kit::HttpError> failure;
    bool finished = false;
    kit::HttpCallbacks callbacks;
    callbacks.onFinish = [&](const kit::HttpResponse&, std::string) {
        finished = true;
    };
    callbacks.onFail = [&](const kit::HttpError& error) {
        failure = error;
    };
    client->send(reply, std::move(callbacks));
    ASSERT_TRUE(loop.runUntil([&] { return finished || failure; }, 10));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, kit::HttpError::DataLengthExceedsMaximum);
}

// A picture downloaded to its file comes out as its bytes read in memory do, and its disk copy is
// those bytes; a larger view of it later reads that copy, not the server.
TEST_F(ImageLoaderTest, AStreamedPictureIsTheOneSentAndALargerViewReadsItsDiskCopy) {
    static const std::string png = testing_support::photoPng(750, 6000);
    static const std::string jpeg = jpegPhoto(2000, 1500);
    server.http.Get("/photo.png",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content(png, "image/png"); });
    server.http.Get("/photo.jpg",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content(jpeg, "image/jpeg"); });
    const kit::DecodeBound cell = boxBound(160, true), detail = boxBound(640, true);

    for (const auto& [path, bytes] : {std::pair{"/photo.png", &png}, std::pair{"/photo.jpg", &jpeg}}) {
        SCOPED_TRACE(path);
        const std::string url = server.url(path);
        Delivery shown;
        loader.loadImage(url, cell, shown.completion());
        waitFor(shown);
        ASSERT_TRUE(shown.image) << shown.error->description;
        auto expected = kit::ImageLoader::decode(*bytes, cell);
        ASSERT_TRUE(expected);
        EXPECT_EQ(shown.image->width, expected->width);
        EXPECT_EQ(shown.image->height, expected->height);
        EXPECT_TRUE(shown.image->pixels == expected->pixels);
        EXPECT_TRUE(kit::readFile(loader.diskPath(url)) == *bytes);

        Delivery larger;
        loader.loadImage(url, detail, larger.completion());
        waitFor(larger);
        ASSERT_TRUE(larger.image);
        EXPECT_EQ(larger.from, kit::ImageCacheType::Disk);
        EXPECT_TRUE(larger.image->pixels == kit::ImageLoader::decode(*bytes, detail)->pixels);
        EXPECT_EQ(server.count(path), 1u);
    }
    EXPECT_EQ(kit::listFolder(folder).size(), 2u) << "the two copies and nothing else";
}

// A big picture goes from the wire to its file and is read from there a piece at a time: on its
// way it never takes the memory its bytes weigh.
TEST_F(ImageLoaderTest, ABigPictureIsNeverHeldWholeInMemoryOnItsWay) {
    static const std::string photo = testing_support::photoPng(1500, 6000);
    const double photoMegabytes = double(photo.size()) / (1024.0 * 1024.0);
    ASSERT_GT(photoMegabytes, 10);
    server.http.Get("/big.png", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(photo.size(), "image/png", [](size_t offset, size_t length, httplib::DataSink& sink) {
            return sink.write(photo.data() + offset, std::min<size_t>(length, 256 * 1024));
        });
    });
    testing_support::PeakMemoryWatch peak;
    Delivery delivery;
    loader.loadImage(server.url("/big.png"), boxBound(160, true), delivery.completion());
    waitFor(delivery);
    ASSERT_TRUE(delivery.image);
    EXPECT_LT(peak.grownMegabytes(), photoMegabytes / 3);
}

// A download given up while its body is on the wire leaves no file behind.
TEST_F(ImageLoaderTest, ADownloadGivenUpOnItsWayLeavesNoFile) {
    const size_t piece = 64 * 1024;
    server.http.Get("/stalls.png", server.stallingReply(piece, "image/png"));
    Delivery givenUp;
    auto load = loader.loadImage(server.url("/stalls.png"), givenUp.completion());
    auto written = [&] {
        auto names = kit::listFolder(folder);
        return names.size() == 1 && std::filesystem::file_size(folder / names[0]) >= piece;
    };
    ASSERT_TRUE(loop.runUntil(written, 10));
    load->cancel();
    EXPECT_TRUE(kit::listFolder(folder).empty());
    server.release();
    ASSERT_TRUE(loop.runUntil([&] { return client->runningCount() == 0 && !loop.runOnce(); }, 10));
    EXPECT_EQ(givenUp.count, 0);
}

// A flick through an album: every photo scrolled past is asked for and given up a moment later.
// Only the one still wanted is read; the others are neither decoded nor kept.
TEST_F(ImageLoaderTest, APictureNobodyWaitsForAnyMoreIsNotRead) {
    const auto album = temp.path() / "album";
    std::filesystem::create_directories(album);
    ASSERT_TRUE(kit::writeFileAtomically(album / "0.png", testing_support::photoPng(800, 800)));
    constexpr int ScrolledPast = 200;
    for (int i = 1; i <= ScrolledPast; ++i) {
        std::filesystem::create_hard_link(album / "0.png", album / (std::to_string(i) + ".png"));
    }
    const kit::DecodeBound thumbnail{kit::ImageLoader::MaxDecodedPixels, 160};
    std::vector<std::shared_ptr<kit::ImageLoad>> loads;
    Delivery givenUp;
    for (int i = 1; i <= ScrolledPast; ++i) {
        loads.push_back(loader.loadFile(album / (std::to_string(i) + ".png"), thumbnail, givenUp.completion()));
    }
    for (const auto& load : loads) {
        load->cancel();
    }
    Delivery shown;
    loader.loadFile(album / "0.png", thumbnail, shown.completion());
    waitFor(shown);
    ASSERT_TRUE(shown.image);
    const int64_t one = int64_t(shown.image->pixels.size());
    // The few the decoding threads had taken up before they were given up may still arrive.
    ASSERT_TRUE(loop.runUntil([&] { return !loop.runOnce(0); }, 10));
    EXPECT_EQ(givenUp.count, 0);
    EXPECT_LT(loader.memoryUsage(), 20 * one) << "pictures nobody waited for were read";
}

TEST_F(ImageLoaderTest, PicturesBeyondAnySaneSizeAreRefusedBeforeTheirPixelsTakeMemory) {
    // 20,000 x 20,000 would take 1.2 GB to read and 1.6 GB to keep.
    std::string huge = blankPng(20000, 20000);
    ASSERT_LT(huge.size(), 1024u * 1024);
    server.http.Get("/huge.png",
                    [&huge](const httplib::Request&, httplib::Response& res) { res.set_content(huge, "image/png"); });
    testing_support::PeakMemoryWatch peak;
    Delivery delivery;
    loader.loadImage(server.url("/huge.png"), delivery.completion());
    waitFor(delivery);

    EXPECT_FALSE(delivery.image);
    ASSERT_TRUE(delivery.error);
    EXPECT_EQ(delivery.error->code, kit::HttpError::CannotDecodeContentData);
    EXPECT_FALSE(loader.isOnDisk(server.url("/huge.png")));
    EXPECT_LT(peak.grownMegabytes(), 40);
}

TEST_F(ImageLoaderTest, PicturesAboveThePixelLimitComeOutScaledToItKeepingTheirShape) {
    struct Case {
        uint32_t width, height;
        int decodedWidth, decodedHeight;
    };
    // A shop's long picture, phone and desktop screenshots, a thin strip kept under the side limit.
    for (const Case& c : {Case{2048, 2048, 2048, 2048}, Case{2049, 2048, 2048, 2047}, Case{750, 6000, 724, 5792},
                          Case{1440, 3200, 1373, 3052}, Case{2048, 2732, 1773, 2365}, Case{3840, 2160, 2730, 1536},
                          Case{500000, 10, kit::ImageLoader::MaxDecodedSide, 1}}) {
        auto image = kit::ImageLoader::decode(blankPng(c.width, c.height));
        ASSERT_TRUE(image) << c.width << " x " << c.height;
        EXPECT_EQ(image->width, c.decodedWidth) << c.width << " x " << c.height;
        EXPECT_EQ(image->height, c.decodedHeight) << c.width << " x " << c.height;
        EXPECT_EQ(image->pixels.size(), size_t(4) * size_t(image->width) * size_t(image->height));
    }
}

// A camera photo in a list cell and the same photo in the detail page: the cell keeps about its own
// pixels, the page reads the disk copy again at its larger size, and the larger decode then serves both.
TEST_F(ImageLoaderTest, APictureIsKeptAtTheSizeAskedForAndALargerSizeIsReadFromTheDiskCopy) {
    const std::string photo = blankPng(4000, 3000);
    server.http.Get("/photo.png",
                    [&photo](const httplib::Request&, httplib::Response& res) { res.set_content(photo, "image/png"); });
    const std::string url = server.url("/photo.png");
    kit::DecodeBound cell;
    cell.boxWidth = cell.boxHeight = 160;
    cell.cover = true;
    kit::DecodeBound page;
    page.boxWidth = 640;
    page.boxHeight = 640;

    Delivery small;
    loader.loadImage(url, cell, small.completion());
    waitFor(small);
    ASSERT_TRUE(small.image);
    EXPECT_EQ(small.image->width, 213);
    EXPECT_EQ(small.image->height, 160);
    EXPECT_EQ(small.image->sourceWidth, 4000);
    EXPECT_EQ(loader.memoryUsage(), 213 * 160 * 4);
    EXPECT_EQ(kit::readFile(loader.diskPath(url)), photo) << "the download itself went to disk";

    Delivery large;
    loader.loadImage(url, page, large.completion());
    waitFor(large);
    ASSERT_TRUE(large.image);
    EXPECT_EQ(large.from, kit::ImageCacheType::Disk);
    EXPECT_EQ(large.image->width, 640);
    EXPECT_EQ(large.image->height, 480);

    Delivery again;
    loader.loadImage(url, cell, again.completion());
    EXPECT_EQ(again.from, kit::ImageCacheType::Memory) << "the larger picture serves the cell too";
    EXPECT_EQ(again.image, large.image);
    EXPECT_EQ(server.count("/photo.png"), 1u);
}

TEST_F(ImageLoaderTest, ABoundCoversOrFitsItsBoxAndNeverEnlarges) {
    struct Case {
        int width, height, boxWidth, boxHeight;
        bool cover;
        int expectedWidth, expectedHeight;
    };
    for (const Case& c : {Case{4000, 3000, 160, 160, true, 213, 160}, Case{4000, 3000, 160, 160, false, 160, 120},
                          Case{3000, 4000, 640, 240, true, 640, 853}, Case{100, 50, 640, 640, true, 100, 50},
                          // A box of a pixel still leaves enough for the averages.
                          Case{4000, 3000, 1, 1, true, 21, 16}}) {
        kit::DecodeBound bound;
        bound.boxWidth = c.boxWidth;
        bound.boxHeight = c.boxHeight;
        bound.cover = c.cover;
        auto [width, height] = bound.sizeFor(c.width, c.height);
        EXPECT_EQ(width, c.expectedWidth) << c.width << "x" << c.height << " in " << c.boxWidth << "x" << c.boxHeight;
        EXPECT_EQ(height, c.expectedHeight) << c.width << "x" << c.height << " in " << c.boxWidth << "x" << c.boxHeight;
    }
}

// Twenty pictures at once start a few downloads to their host; the rest wait their turn, and an
// ordinary request to the same host is not held up behind them. Every picture ends.
TEST_F(ImageLoaderTest, DownloadsToAHostAreTakenAFewAtATimeAndEveryOneEnds) {
    constexpr int Pictures = 20;
    std::vector<Delivery> deliveries(Pictures);
    for (int i = 0; i < Pictures; ++i) {
        loader.loadImage(server.url("/slow.png?n=" + std::to_string(i)), deliveries[size_t(i)].completion());
    }
    const int bound = int(kit::ImageLoader::MaxDownloadsPerHost);
    ASSERT_TRUE(loop.runUntil([&] { return server.arrived() == bound; }, 10));
    EXPECT_EQ(loader.activeDownloads(), size_t(bound));
    EXPECT_EQ(loader.queuedDownloads(), size_t(Pictures - bound));

    kit::HttpRequest reply;
    reply.url = server.url("/pic.png");
    bool finished = false;
    kit::HttpCallbacks callbacks;
    callbacks.onFinish = [&](const kit::HttpResponse&, std::string) {
        finished = true;
    };
    client->send(reply, std::move(callbacks));
    ASSERT_TRUE(loop.runUntil([&] { return finished; }, 10)) << "a reply waits behind the pictures";
    EXPECT_EQ(server.arrived(), bound);

    server.release();
    for (int i = 0; i < Pictures; ++i) {
        waitFor(deliveries[size_t(i)]);
        EXPECT_TRUE(deliveries[size_t(i)].image) << i;
    }
    EXPECT_TRUE(loop.runUntil([&] { return loader.activeDownloads() == 0; }, 10));
    EXPECT_EQ(loader.queuedDownloads(), 0u);
}

// A picture given up while it waits for its turn is never fetched; one given up on the wire frees
// its place for the next.
TEST_F(ImageLoaderTest, AGivenUpDownloadLeavesItsPlaceToTheNext) {
    const int bound = int(kit::ImageLoader::MaxDownloadsPerHost);
    std::vector<std::shared_ptr<kit::ImageLoad>> loads;
    Delivery givenUp;
    // One at a time: each looks at its disk copy on a thread of its own first, so pictures asked for
    // together may join the queue in another order.
    for (int i = 0; i < bound; ++i) {
        loads.push_back(loader.loadImage(server.url("/slow.png?n=" + std::to_string(i)), givenUp.completion()));
        ASSERT_TRUE(loop.runUntil([&] { return server.arrived() == i + 1; }, 10));
    }
    loads.push_back(loader.loadImage(server.url("/slow.png?n=" + std::to_string(bound)), givenUp.completion()));
    ASSERT_TRUE(loop.runUntil([&] { return loader.queuedDownloads() == 1; }, 10));
    Delivery waiting;
    loader.loadImage(server.url("/pic.png"), waiting.completion());
    ASSERT_TRUE(loop.runUntil([&] { return loader.queuedDownloads() == 2; }, 10));
    loads[size_t(bound)]->cancel(); // still waiting for its turn
    loads[0]->cancel();             // on the wire
    waitFor(waiting);
    EXPECT_TRUE(waiting.image);
    EXPECT_EQ(givenUp.count, 0);
    EXPECT_EQ(server.arrived(), bound) << "the one given up in the queue was never fetched";
}

TEST_F(ImageLoaderTest, TheDiskCopiesKeepWithinTheirSizeDroppingTheLeastRecentlyUsed) {
    auto picture = std::make_shared<const kit::DecodedImage>(*kit::ImageLoader::decode(TwoPixelPng));
    storeAndWait(picture, "first");
    const auto weight = int64_t(std::filesystem::file_size(loader.diskPath("first")));
    loader.setDiskLimit(3 * weight);
    clock->advance(10);
    storeAndWait(picture, "second");
    clock->advance(10);
    storeAndWait(picture, "third");
    clock->advance(10);
    loader.clearMemory();
    Delivery used;
    loader.loadImage("first", used.completion()); // read from disk: used last
    waitFor(used);
    ASSERT_EQ(used.from, kit::ImageCacheType::Disk);
    clock->advance(10);

    storeAndWait(picture, "fourth");
    EXPECT_TRUE(loader.isOnDisk("first"));
    EXPECT_FALSE(loader.isOnDisk("second")) << "the least recently used goes";
    EXPECT_TRUE(loader.isOnDisk("third"));
    EXPECT_TRUE(loader.isOnDisk("fourth"));

    loader.setDiskLimit(weight);
    EXPECT_EQ(kit::listFolder(folder).size(), 1u);
    EXPECT_TRUE(loader.isOnDisk("fourth"));
}

TEST_F(ImageLoaderTest, ExpiredFilesAreRemovedByTheLoopClock) {
    auto image = kit::ImageLoader::decode(TwoPixelPng);
    ASSERT_TRUE(image);
    auto shared = std::make_shared<const kit::DecodedImage>(*image);
    storeAndWait(shared, "old-key");
    clock->advance(3 * 24 * 3600);
    storeAndWait(shared, "new-key");
    clock->advance(5 * 24 * 3600);

    EXPECT_EQ(loader.cleanExpired(), 1u);
    EXPECT_FALSE(loader.isOnDisk("old-key"));
    EXPECT_TRUE(loader.isOnDisk("new-key"));
    EXPECT_EQ(loader.imageFromMemory("new-key"), shared);
    EXPECT_FALSE(kit::ImageLoader::decode("GIF89a broken"));
}

TEST_F(ImageLoaderTest, ADownloadFileLeftByAnEarlierRunIsRemovedAndOneOnItsWayStays) {
    storeAndWait(std::make_shared<const kit::DecodedImage>(*kit::ImageLoader::decode(TwoPixelPng)), "kept");
    auto writeStamped = [&](const std::string& name, double secondsAgo) {
        auto path = folder / name;
        ASSERT_TRUE(kit::writeFileAtomically(path, "part of a body"));
        double when = clock->now() - secondsAgo;
        timespec times[2]{{time_t(when), 0}, {time_t(when), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    writeStamped("0123abcd.download-00000000000000aa", 2 * 3600);
    writeStamped("0123abcd.download-00000000000000bb", 60);

    EXPECT_EQ(loader.cleanExpired(), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder / "0123abcd.download-00000000000000aa"));
    EXPECT_TRUE(std::filesystem::exists(folder / "0123abcd.download-00000000000000bb"));
    EXPECT_TRUE(loader.isOnDisk("kept"));
}

// Without a disk to keep it on (a cache folder that cannot be made, a disk that fills while the body
// is written), a picture still shows; it only has no copy, and is fetched again next time.
TEST_F(ImageLoaderTest, APictureShowsWhenItsDiskCopyCannotBeWritten) {
    static const std::string photo = jpegPhoto(800, 600);
    constexpr size_t FileLimit = 16 * 1024;
    ASSERT_GT(photo.size(), 2 * FileLimit);
    server.http.Get("/photo.jpg",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content(photo, "image/jpeg"); });
    const kit::DecodeBound cell = boxBound(160, true);
    const auto expected = kit::ImageLoader::decode(photo, cell);
    ASSERT_TRUE(expected);

    // `requests`: a body that could not be written whole is fetched again into memory.
    auto showsFromTheWire = [&](const char* why, size_t requests) {
        SCOPED_TRACE(why);
        const std::string url = server.url("/photo.jpg");
        const size_t fetched = server.count("/photo.jpg");
        Delivery shown;
        loader.loadImage(url, cell, shown.completion());
        waitFor(shown);
        ASSERT_TRUE(shown.image) << shown.error->description;
        EXPECT_EQ(shown.from, kit::ImageCacheType::None);
        EXPECT_TRUE(shown.image->pixels == expected->pixels);
        EXPECT_EQ(server.count("/photo.jpg"), fetched + requests);
        EXPECT_FALSE(loader.isOnDisk(url));
        waitUntilIdle();
        EXPECT_TRUE(filesLeft().empty()) << "a download's file was left behind";
        loader.clearMemory();
    };
    {
        // The cache folder's parent is a file: the folder cannot be made, even by root.
        ASSERT_TRUE(kit::writeFileAtomically(folder.parent_path(), "in the way"));
        showsFromTheWire("no folder", 1);
        showsFromTheWire("no folder, again", 1);
        ASSERT_TRUE(kit::removePath(folder.parent_path()));
    }
    {
        FileSizeLimit full(FileLimit);
        showsFromTheWire("the body's file fills midway", 2);
    }
    Delivery kept;
    loader.loadImage(server.url("/photo.jpg"), cell, kept.completion());
    waitFor(kept);
    EXPECT_TRUE(loader.isOnDisk(server.url("/photo.jpg"))) << "with room again, the copy is kept";
}

// Holds the decoding threads (as many as the loader may run) until released, so that a test can
// act between a download's body arriving and its decoding.
class DecoderGate {
public:
    explicit DecoderGate(kit::ImageLoader& loader) {
        for (int i = 0; i < 4; ++i) {
            loader.runOffLoop([state = m_state] { state->wait(); }, [] {});
        }
    }
    ~DecoderGate() { release(); }
    DecoderGate(const DecoderGate&) = delete;
    DecoderGate& operator=(const DecoderGate&) = delete;
    void release() { m_state->open(); }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable opened;
        bool isOpen = false;
        void wait() {
            std::unique_lock lock(mutex);
            opened.wait(lock, [this] { return isOpen; });
        }
        void open() {
            {
                std::lock_guard lock(mutex);
                isOpen = true;
            }
            opened.notify_all();
        }
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// The app stores pictures of its own (a user's avatar, the goods picture a share sends): in memory at
// once, encoded and written on the decoding threads. A clear of the copies, a removal of the app's
// caches (a logout), a removal of the picture or a newer store of it between the store and the write
// means that copy is not kept.
TEST_F(ImageLoaderTest, AStoredPictureIsWrittenOffTheLoopUnlessOvertakenOnItsWay) {
    auto picture = std::make_shared<const kit::DecodedImage>(*kit::ImageLoader::decode(TwoPixelPng));
    auto newer = std::make_shared<const kit::DecodedImage>(*kit::ImageLoader::decode(blankPng(3, 2)));
    const std::string key = "AvatarImage";
    struct Case {
        const char* between;
        std::function<void()> act;
        std::shared_ptr<const kit::DecodedImage> kept; // null for none
    };
    const Case cases[] = {
        {"nothing", [] {}, picture},
        {"a clear of the copies", [&] { loader.clearDisk(); }, nullptr},
        {"the caches removed", [&] { ASSERT_TRUE(kit::removePath(folder.parent_path())); }, nullptr},
        {"the picture removed", [&] { loader.removeImage(key); }, nullptr},
        {"a newer store", [&] { loader.storeImage(newer, key); }, newer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.between);
        loader.clearDisk();
        {
            DecoderGate gate(loader);
            loader.storeImage(picture, key);
            EXPECT_EQ(loader.imageFromMemory(key), picture) << "in memory at once";
            EXPECT_FALSE(loader.isOnDisk(key)) << "not written on the loop";
            EXPECT_GE(loader.pendingCount(), 1u) << "a scripted run waits for the write";
            c.act();
        }
        ASSERT_TRUE(loop.runUntil([&] { return loader.pendingCount() == 0; }, 10));
        ASSERT_EQ(loader.isOnDisk(key), c.kept != nullptr);
        if (c.kept) {
            auto read = kit::ImageLoader::decode(*kit::readFile(loader.diskPath(key)));
            ASSERT_TRUE(read);
            EXPECT_EQ(read->pixels, c.kept->pixels);
        }
        for (const auto& name : filesLeft()) {
            EXPECT_EQ(name, kit::md5Hex(key)) << "an unfinished copy was left behind";
        }
    }

    const auto otherFolder = temp.path() / "other";
    {
        kit::ImageLoader ending{loop, client, otherFolder};
        ending.storeImage(picture, key);
    }
    EXPECT_TRUE(kit::fileExists(otherFolder / kit::md5Hex(key))) << "a copy stored as the app ends is written";
}

enum class ClearMoment { BeforeTheFirstByte, MidBody, AfterTheBodyBeforeDecoding };

// The moment, and whether the loader clears its folder or the app removes all of its caches.
class ImageLoaderClearTest : public ImageLoaderTest,
                             public ::testing::WithParamInterface<std::tuple<ClearMoment, bool>> {
protected:
    ClearMoment moment() const { return std::get<0>(GetParam()); }
    bool allCaches() const { return std::get<1>(GetParam()); }
};

// The app clears the picture cache at a logout and when a profile is saved, and removes all of its
// caches at a logout, whatever is on its way.
TEST_P(ImageLoaderClearTest, APictureOnItsWayWhenTheCacheIsClearedStillShowsAndIsNotKept) {
    static const std::string photo = jpegPhoto(640, 480);
    const size_t half = photo.size() / 2;
    server.http.Get("/photo.jpg", [this, half](const httplib::Request&, httplib::Response& res) {
        const bool holdFirst = moment() != ClearMoment::MidBody;
        if (holdFirst) {
            server.holdUntilReleased();
        }
        res.set_content_provider(photo.size(), "image/jpeg",
                                 [this, half, holdFirst](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset >= half && !holdFirst) {
                                         server.holdUntilReleased();
                                     }
                                     size_t end = offset < half ? half : photo.size();
                                     return sink.write(photo.data() + offset, end - offset);
                                 });
    });
    const std::string url = server.url("/photo.jpg");
    std::optional<DecoderGate> gate;
    Delivery shown;
    loader.loadImage(url, boxBound(160, true), shown.completion());
    switch (moment()) {
    case ClearMoment::BeforeTheFirstByte:
        ASSERT_TRUE(loop.runUntil([&] { return server.arrived() == 1; }, 10));
        break;
    case ClearMoment::MidBody:
        ASSERT_TRUE(loop.runUntil(
            [&] {
                auto names = filesLeft();
                return names.size() == 1 && std::filesystem::file_size(folder / names[0]) >= half;
            },
            10));
        break;
    case ClearMoment::AfterTheBodyBeforeDecoding:
        ASSERT_TRUE(loop.runUntil([&] { return server.arrived() == 1; }, 10));
        gate.emplace(loader);
        server.release();
        waitUntilIdle();
        ASSERT_EQ(shown.count, 0);
        break;
    }
    if (allCaches()) {
        ASSERT_TRUE(kit::removePath(folder.parent_path()));
    } else {
        loader.clearDisk();
    }
    server.release();
    if (gate) {
        gate->release();
    }
    waitFor(shown);
    ASSERT_TRUE(shown.image) << shown.error->description;
    EXPECT_TRUE(shown.image->pixels == kit::ImageLoader::decode(photo, boxBound(160, true))->pixels);
    waitUntilIdle();
    EXPECT_FALSE(loader.isOnDisk(url)) << "a picture of before the clear was kept";
    EXPECT_TRUE(filesLeft().empty());
}

INSTANTIATE_TEST_SUITE_P(Moments, ImageLoaderClearTest,
                         ::testing::Combine(::testing::Values(ClearMoment::BeforeTheFirstByte, ClearMoment::MidBody,
                                                              ClearMoment::AfterTheBodyBeforeDecoding),
                                            ::testing::Bool()));

// A JPEG whose data stops before its picture does decodes without an error, grey where data is
// missing. Such a copy on disk is fetched again and replaced, as is a folder in a copy's place; a
// reply cut short still shows, but is not kept.
TEST_F(ImageLoaderTest, ACutJpegOrAFolderInACopysPlaceIsFetchedAgainAndACutReplyIsNotKept) {
    static const std::string photo = jpegPhoto(320, 240);
    static const std::string cut = photo.substr(0, photo.size() / 2);
    ASSERT_TRUE(kit::ImageLoader::decode(cut)) << "the decoder takes a cut JPEG as it is";
    server.http.Get("/photo.jpg",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content(photo, "image/jpeg"); });
    server.http.Get("/cut.jpg",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content(cut, "image/jpeg"); });
    const std::string url = server.url("/photo.jpg");
    const std::vector<std::pair<const char*, std::function<void()>>> inThePlace{
        {"a cut JPEG",
         [&] {
             ASSERT_TRUE(kit::writeFileAtomically(loader.diskPath(url), cut));
         }},
        {"a folder",
         [&] {
             std::filesystem::create_directories(loader.diskPath(url) / "inside");
         }},
    };
    for (const auto& [what, place] : inThePlace) {
        SCOPED_TRACE(what);
        kit::removePath(loader.diskPath(url));
        loader.clearMemory();
        place();
        const size_t fetched = server.count("/photo.jpg");
        Delivery shown;
        loader.loadImage(url, shown.completion());
        waitFor(shown);
        ASSERT_TRUE(shown.image);
        EXPECT_EQ(shown.from, kit::ImageCacheType::None);
        EXPECT_EQ(server.count("/photo.jpg"), fetched + 1);
        EXPECT_TRUE(kit::readFile(loader.diskPath(url)) == photo) << "the copy was not replaced";
        loader.clearMemory();
        Delivery again;
        loader.loadImage(url, again.completion());
        waitFor(again);
        EXPECT_EQ(again.from, kit::ImageCacheType::Disk);
    }

    const std::string cutUrl = server.url("/cut.jpg");
    Delivery cutShown;
    loader.loadImage(cutUrl, cutShown.completion());
    waitFor(cutShown);
    ASSERT_TRUE(cutShown.image) << "what arrived is shown";
    EXPECT_FALSE(loader.isOnDisk(cutUrl));
    waitUntilIdle();
    EXPECT_EQ(filesLeft().size(), 1u) << "only the whole photo's copy";
}

// The end of a JPEG is found by following its segments: what a cut leaves, and what may follow a
// whole picture or sit inside its header.
TEST(JpegEndCheck, FindsTheEndOfThePictureOnly) {
    const std::string photo = jpegPhoto(64, 48);
    ASSERT_EQ(photo.substr(photo.size() - 2), "\xFF\xD9");
    // An APP1 segment holding a whole thumbnail, as cameras write one, right after the start.
    const std::string thumbnail = jpegPhoto(8, 8);
    const size_t length = thumbnail.size() + 2;
    const std::string app1 = std::string("\xFF\xE1") + char(length >> 8) + char(length & 0xFF) + thumbnail;
    const std::string withThumbnail = photo.substr(0, 2) + app1 + photo.substr(2);
    struct Case {
        const char* what;
        std::string bytes;
        bool whole;
    };
    const Case cases[] = {
        {"whole", photo, true},
        {"padded with zeros", photo + std::string(16, '\0'), true},
        {"followed by other data", photo + "\xFF\xD8more data\xFF\xD9 trailing", true},
        {"with a thumbnail", withThumbnail, true},
        {"cut in the scan", photo.substr(0, photo.size() / 2), false},
        {"cut before the last two bytes", photo.substr(0, photo.size() - 2), false},
        {"cut in the header", photo.substr(0, 40), false},
        {"cut after the thumbnail", withThumbnail.substr(0, 2 + app1.size() + 100), false},
        {"empty", "", false},
        {"not a JPEG", "\x89PNG\r\n\x1a\n....\xFF\xD9", false},
    };
    for (const Case& c : cases) {
        for (size_t piece : {size_t(1), size_t(7), size_t(4096)}) {
            kit::JpegEndCheck check;
            for (size_t at = 0; at < c.bytes.size(); at += piece) {
                const size_t count = std::min(piece, c.bytes.size() - at);
                check.feed(reinterpret_cast<const uint8_t*>(c.bytes.data() + at), count);
            }
            EXPECT_EQ(check.reachedEnd(), c.whole) << c.what << ", fed " << piece << " bytes at a time";
        }
    }
}

} // namespace

} // namespace image_loader_test
