// Pictures bound to image views by address: a view keeps only the picture of the last address it
// was given, whatever order the replies come in (rows of a list reused while their pictures load).
#include "DevServer.h"
#include "FileOpens.h"
#include "TempFolder.h"
#include "TestApp.h"
#include "TestPictures.h"

#include "kit/base/RunLoop.h"
#include "kit/net/ImageLoader.h"
#include "kit/services/RemoteImage.h"
#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <utility>

namespace remote_image_test {

using namespace kit::ui;

namespace {

constexpr int RowCount = 30;
constexpr double RowHeight = 200;
// Row 11 shows no picture: its reused cell keeps the placeholder.
constexpr int RowWithoutPicture = 11;
constexpr int PlaceholderWidth = 1000;

// The server's pictures: row N's is N + 1 pixels wide, held until the test lets it go. The server's
// threads share the state, so a reply still on its way when the test ends never reaches freed memory.
class HeldPictures {
public:
    explicit HeldPictures(devserver::DevServer& server) : m_state(std::make_shared<State>()) {
        for (int row = 0; row < RowCount; ++row) {
            std::string png = *Image::filled(row + 1, 1, Color::fromRGB(200, 40, 40))->pngData();
            server.addRoute(path(row), [state = m_state, row, png](const devserver::ReceivedRequest&) {
                std::unique_lock lock(state->mutex);
                ++state->arrived[row];
                state->changed.notify_all();
                state->changed.wait(lock, [&] { return state->released.count(row) > 0; });
                return devserver::Reply{200, png, "image/png", {}, false};
            });
        }
    }
    ~HeldPictures() {
        for (int row = 0; row < RowCount; ++row) {
            release(row);
        }
    }
    static std::string path(int row) { return "/pictures/" + std::to_string(row) + ".png"; }
    void release(int row) {
        std::lock_guard lock(m_state->mutex);
        m_state->released.insert(row);
        m_state->changed.notify_all();
    }
    int arrived(int row) {
        std::lock_guard lock(m_state->mutex);
        return m_state->arrived[row];
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::set<int> released;
        std::map<int, int> arrived;
    };
    std::shared_ptr<State> m_state;
};

struct PictureCell : TableViewCell {
    PictureCell() : TableViewCell(TableViewCellStyle::Default, "picture") {
        picture = std::make_shared<ImageView>(Rect{0, 0, 100, 100});
        contentView()->addSubview(picture);
    }
    std::shared_ptr<ImageView> picture;
};

// Each row binds its picture and keeps nothing of the load, as most of the app's rows do.
struct PictureRows : TableViewDataSource, TableViewDelegate {
    std::shared_ptr<kit::ImageLoader> loader;
    std::string base;

    int numberOfSections(TableView&) override { return 1; }
    int numberOfRows(TableView&, int) override { return RowCount; }
    double heightForRow(TableView&, const IndexPath&) override { return RowHeight; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& path) override {
        auto cell = std::dynamic_pointer_cast<PictureCell>(table.dequeueReusableCell("picture"));
        if (!cell) {
            cell = std::make_shared<PictureCell>();
        }
        std::string url = path.row == RowWithoutPicture ? "" : base + HeldPictures::path(path.row);
        kit::loadImageInto(cell->picture, url, Image::filled(PlaceholderWidth, 1, Color::black()), {}, loader);
        return cell;
    }
};

class RemoteImageTest : public ::testing::Test {
protected:
    RemoteImageTest() {
        server.start();
        rows->loader = loader;
        rows->base = server.baseUrl();
        table->setDataSource(rows);
        table->setDelegate(rows);
    }

    // The pixel width of the picture row `row` shows (-1 when the row is not on screen).
    int shownWidth(int row) {
        auto cell = std::dynamic_pointer_cast<PictureCell>(table->cellForRow({0, row}));
        if (!cell || !cell->picture->image()) {
            return -1;
        }
        return cell->picture->image()->pixelWidth();
    }
    void scrollTo(int row) {
        table->setContentOffset({0, row * RowHeight});
        table->layoutIfNeeded();
    }

    testing_support::TempFolder temp;
    devserver::DevServer server{devserver::Options{}};
    HeldPictures pictures{server};
    // The app the views live in: its loop's clock is the one a grown view waits on.
    testing_support::TestApp app;
    kit::RunLoop& loop = app.context().loop();
    std::shared_ptr<kit::HttpClient> client = std::make_shared<kit::HttpClient>(loop);
    std::shared_ptr<kit::ImageLoader> loader =
        std::make_shared<kit::ImageLoader>(loop, client, temp.path() / kit::ImageLoader::FolderName);
    std::shared_ptr<PictureRows> rows = std::make_shared<PictureRows>();
    std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect{0, 0, 320, 300});
};

TEST_F(RemoteImageTest, ReusedRowsEndWithTheirOwnPicturesWhateverOrderTheRepliesComeIn) {
    // Rows 0 and 1 show, then 5 and 6 in the same two cells, then 10 and 11.
    const std::vector<int> earlier{0, 1, 5, 6};
    // Another user of each earlier picture keeps its download going: only the views move on.
    std::map<int, int> delivered;
    std::vector<std::shared_ptr<kit::ImageLoad>> others;
    for (int row : earlier) {
        others.push_back(loader->loadImage(server.baseUrl() + HeldPictures::path(row),
                                           [&delivered, row](auto, auto, auto) { ++delivered[row]; }));
    }
    table->reloadData();
    table->layoutIfNeeded();
    scrollTo(5);
    scrollTo(10);
    ASSERT_TRUE(loop.runUntil([&] { return pictures.arrived(10) == 1; }));
    EXPECT_EQ(shownWidth(10), PlaceholderWidth);
    EXPECT_EQ(shownWidth(RowWithoutPicture), PlaceholderWidth);

    // The newest reply comes first, the earlier rows' replies after it, out of order.
    pictures.release(10);
    ASSERT_TRUE(loop.runUntil([&] { return shownWidth(10) == 11; }));
    for (int row : {5, 0, 6, 1}) {
        pictures.release(row);
        ASSERT_TRUE(loop.runUntil([&] { return delivered[row] == 1; })) << row;
    }

    EXPECT_EQ(shownWidth(10), 11);
    EXPECT_EQ(shownWidth(RowWithoutPicture), PlaceholderWidth);
    // Scrolled back, each row shows its own picture (from memory now).
    scrollTo(5);
    EXPECT_EQ(shownWidth(5), 6);
    EXPECT_EQ(shownWidth(6), 7);
    scrollTo(0);
    EXPECT_EQ(shownWidth(0), 1);
    EXPECT_EQ(shownWidth(1), 2);
}

TEST_F(RemoteImageTest, TheCompletionHearsWhetherThePictureLanded) {
    auto view = std::make_shared<ImageView>();
    std::vector<bool> heard;
    pictures.release(2);
    kit::loadImageInto(
        view, server.baseUrl() + HeldPictures::path(2), nullptr, [&](bool loaded) { heard.push_back(loaded); }, loader);
    ASSERT_TRUE(loop.runUntil([&] { return heard.size() == 1; }));
    EXPECT_TRUE(heard[0]);
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->pixelWidth(), 3);
    // From memory, before the call returns.
    kit::loadImageInto(
        view, server.baseUrl() + HeldPictures::path(2), nullptr, [&](bool loaded) { heard.push_back(loaded); }, loader);
    EXPECT_EQ(heard, (std::vector<bool>{true, true}));
    kit::loadImageInto(
        view, server.baseUrl() + "/nothing-here.png", nullptr, [&](bool loaded) { heard.push_back(loaded); }, loader);
    ASSERT_TRUE(loop.runUntil([&] { return heard.size() == 3; }));
    EXPECT_FALSE(heard[2]);
    EXPECT_FALSE(view->image());
}

TEST_F(RemoteImageTest, AViewThatGoesAwayOrMovesOnCancelsItsDownload) {
    auto view = std::make_shared<ImageView>();
    bool heard = false;
    kit::loadImageInto(
        view, server.baseUrl() + HeldPictures::path(3), nullptr, [&](bool) { heard = true; }, loader);
    ASSERT_TRUE(loop.runUntil([&] { return pictures.arrived(3) == 1; }));
    EXPECT_EQ(client->runningCount(), 1u);
    // Given no address, the view drops its load: nobody else waits, so the download stops.
    kit::loadImageInto(view, "", nullptr, {}, loader);
    EXPECT_EQ(client->runningCount(), 0u);
    pictures.release(3);

    kit::loadImageInto(
        view, server.baseUrl() + HeldPictures::path(4), nullptr, [&](bool) { heard = true; }, loader);
    ASSERT_TRUE(loop.runUntil([&] { return pictures.arrived(4) == 1; }));
    view.reset();
    EXPECT_EQ(client->runningCount(), 0u);
    EXPECT_FALSE(heard);
}

// A camera photo as a list cell, the goods page and a centred badge show it: each view asks for
// its own pixels at the screen's scale, in its content mode.
TEST_F(RemoteImageTest, AViewAsksForItsPictureAtItsOwnPixelSize) {
    devserver::Reply photo{200, testing_support::blankPng(4000, 3000), "image/png", {}, false};
    server.addRoute("/photo.png", [photo](const devserver::ReceivedRequest&) { return photo; });
    const std::string url = server.baseUrl() + "/photo.png";
    struct Case {
        const char* view;
        Rect frame;
        ContentMode mode;
        int width, height;
    };
    for (const Case& c : {Case{"list cell", {0, 0, 80, 80}, ContentMode::ScaleAspectFill, 213, 160},
                          Case{"goods page", {0, 0, 300, 300}, ContentMode::ScaleAspectFit, 600, 450},
                          Case{"stretched strip", {0, 0, 300, 20}, ContentMode::ScaleToFill, 600, 450},
                          Case{"centred badge", {0, 0, 40, 40}, ContentMode::Center, 2364, 1773}}) {
        SCOPED_TRACE(c.view);
        loader->clearMemory();
        auto view = std::make_shared<ImageView>(c.frame);
        view->setContentMode(c.mode);
        bool landed = false;
        kit::loadImageInto(
            view, url, nullptr, [&](bool loaded) { landed = loaded; }, loader);
        ASSERT_TRUE(loop.runUntil([&] { return landed; }));
        EXPECT_EQ(view->image()->pixelWidth(), c.width);
        EXPECT_EQ(view->image()->pixelHeight(), c.height);
    }
    EXPECT_EQ(server.requests().size(), 1u) << "each size is read from the disk copy";

    // A row's view is sized after its picture is asked for, in the same turn of the loop.
    loader->clearMemory();
    auto row = std::make_shared<ImageView>();
    row->setContentMode(ContentMode::ScaleAspectFill);
    bool landed = false;
    kit::loadImageInto(
        row, url, nullptr, [&](bool loaded) { landed = loaded; }, loader);
    row->setFrame({0, 0, 80, 80});
    ASSERT_TRUE(loop.runUntil([&] { return landed; }));
    EXPECT_EQ(row->image()->pixelHeight(), 160);
}

// What a scroll view zooms: the picture viewer's own view.
struct ZoomsOneView : ScrollViewDelegate {
    std::shared_ptr<View> zoomed;
    std::shared_ptr<View> viewForZooming(ScrollView&) override { return zoomed; }
};

// A button shrinks a larger picture into its image area, and a picture viewer zooms its picture up
// to its largest zoom: each asks for the pixels it can show, not the decoder's general bound.
TEST_F(RemoteImageTest, AButtonAndAZoomedViewAskForThePixelsTheyCanShow) {
    devserver::Reply photo{200, testing_support::blankPng(4000, 3000), "image/png", {}, false};
    server.addRoute("/photo.png", [photo](const devserver::ReceivedRequest&) { return photo; });
    const std::string url = server.baseUrl() + "/photo.png";
    auto landedIn = [&](auto target) {
        loader->clearMemory();
        bool landed = false;
        kit::loadImageInto(
            target, url, nullptr, [&](bool loaded) { landed = loaded; }, loader);
        return loop.runUntil([&] { return landed; });
    };

    auto avatar = Button::make(ButtonType::Custom, {0, 0, 50, 50});
    ASSERT_TRUE(landedIn(avatar));
    EXPECT_EQ(avatar->currentImage()->pixelWidth(), 100) << "the 50-pt image area's pixels";
    EXPECT_EQ(avatar->imageView()->frame(), (Rect{0, 6.25, 50, 37.5})) << "shown whole";
    auto inset = Button::make(ButtonType::Custom, {0, 0, 50, 50});
    inset->setContentEdgeInsets({5, 5, 5, 5});
    inset->setImageEdgeInsets({5, 5, 5, 5});
    ASSERT_TRUE(landedIn(inset));
    EXPECT_EQ(inset->currentImage()->pixelWidth(), 60) << "the 30-pt area left inside the insets";

    auto viewer = std::make_shared<ScrollView>(Rect{0, 0, 300, 300});
    viewer->setMaximumZoomScale(2);
    auto zooms = std::make_shared<ZoomsOneView>();
    viewer->setDelegate(zooms);
    auto page = std::make_shared<View>(viewer->bounds());
    auto picture = std::make_shared<ImageView>(page->bounds());
    picture->setContentMode(ContentMode::ScaleAspectFit);
    page->addSubview(picture);
    viewer->addSubview(page);
    ASSERT_TRUE(landedIn(picture));
    EXPECT_EQ(picture->image()->pixelWidth(), 600) << "nothing zooms the page yet";
    zooms->zoomed = page;
    ASSERT_TRUE(landedIn(picture));
    EXPECT_EQ(picture->image()->pixelWidth(), 1200) << "sharp at twice the size";
}

// The pictures a view has shown, each once, in the order they came.
struct ShownPictures {
    std::vector<ImagePtr> images;
    void note(const ImagePtr& image) {
        if (image && (images.empty() || images.back() != image)) {
            images.push_back(image);
        }
    }
};

// A view laid out larger once its picture has arrived (the goods page's big picture), as wide as
// the server's photo at that size: it asks again at its new size.
class GrowingViewTest : public RemoteImageTest {
protected:
    GrowingViewTest() {
        for (auto [path, width, height] : {std::tuple{"/photo.png", 1600, 1200}, std::tuple{"/other.png", 800, 800}}) {
            devserver::Reply photo{200, testing_support::blankPng(width, height), "image/png", {}, false};
            server.addRoute(path, [photo](const devserver::ReceivedRequest&) { return photo; });
        }
    }
    static std::pair<int, int> shownSize(const ImagePtr& image) {
        return image ? std::pair{image->pixelWidth(), image->pixelHeight()} : std::pair{0, 0};
    }
    // The loader has nothing under way, through a few pauses of the clock as long as a person's
    // that let a grown view's size count as held; `between` runs between the loop's turns.
    bool settled(const std::function<void()>& between = [] {}) {
        for (int pause = 0; pause < 4; ++pause) {
            bool idle = loop.runUntil(
                [&] {
                    between();
                    return loader->pendingCount() == 0;
                },
                5);
            if (!idle) {
                return false;
            }
            loop.advance(0.5);
        }
        between();
        return loader->pendingCount() == 0;
    }
    std::shared_ptr<ImageView> pictureView(Rect frame, ContentMode mode = ContentMode::ScaleAspectFit) {
        auto view = std::make_shared<ImageView>(frame);
        view->setContentMode(mode);
        return view;
    }
    // Binds `url` to `view` and waits for its first picture.
    bool landsIn(const std::shared_ptr<ImageView>& view, const std::string& url) {
        auto landed = std::make_shared<bool>(false);
        kit::loadImageInto(
            view, url, nullptr, [landed](bool loaded) { *landed = loaded; }, loader);
        return loop.runUntil([&] { return *landed; });
    }
    // Serves `bytes` at `path`; the address.
    std::string serve(const std::string& path, std::string bytes, const std::string& type) {
        devserver::Reply reply{200, std::move(bytes), type, {}, false};
        server.addRoute(path, [reply](const devserver::ReceivedRequest&) { return reply; });
        return server.baseUrl() + path;
    }

    const std::string photo = server.baseUrl() + "/photo.png";
    const std::string other = server.baseUrl() + "/other.png";
};

TEST_F(GrowingViewTest, AViewThatGrowsAsksForItsPictureAgainAtItsNewSize) {
    auto view = pictureView({0, 0, 140, 140});
    int heard = 0;
    kit::loadImageInto(
        view, photo, nullptr, [&](bool loaded) { heard += loaded; }, loader);
    ASSERT_TRUE(loop.runUntil([&] { return heard == 1; }));
    EXPECT_EQ(shownSize(view->image()), (std::pair{280, 210}));

    view->setFrame({0, 0, 320, 260});
    EXPECT_EQ(shownSize(view->image()), (std::pair{280, 210})) << "the smaller picture until the sharper one lands";
    ASSERT_TRUE(settled());
    EXPECT_EQ(shownSize(view->image()), (std::pair{640, 480}));
    EXPECT_EQ(heard, 1) << "the caller hears the first landing only";
    EXPECT_EQ(server.requestCount(), 1u) << "read again from the disk copy";

    // Smaller, or back to a size the picture it holds serves: nothing is asked.
    for (Rect frame : {Rect{0, 0, 100, 100}, Rect{0, 0, 320, 260}}) {
        view->setFrame(frame);
        loop.advance(1);
        EXPECT_EQ(loader->pendingCount(), 0u);
    }
    EXPECT_EQ(shownSize(view->image()), (std::pair{640, 480}));

    // Grown while its first picture was still on its way: the sharper one follows it.
    loader->clearMemory();
    auto late = pictureView({0, 0, 140, 140});
    kit::loadImageInto(late, photo, nullptr, {}, loader);
    loop.runOnce(0);
    late->setFrame({0, 0, 320, 260});
    ASSERT_TRUE(settled());
    EXPECT_EQ(shownSize(late->image()), (std::pair{640, 480}));
}

// A layout pass on every turn (a header that stretches as the list is pulled) grows the view again
// and again: it asks once its size has settled, so it shows its first picture and then the one for
// its final size, none read for a size it passed through.
TEST_F(GrowingViewTest, AViewGrowingOnEveryTurnAsksOnceItsSizeHasSettled) {
    auto view = pictureView({0, 0, 100, 100});
    ASSERT_TRUE(landsIn(view, photo));
    ShownPictures shown;
    auto note = [&] {
        shown.note(view->image());
    };

    for (int step = 1; step <= 20; ++step) {
        view->setFrame({0, 0, 100.0 + step * 10, 100.0 + step * 10});
        view->setFrame({0, 0, 100.0 + step * 10 + 5, 100.0 + step * 10 + 5});
        loop.runOnce(0.01);
        note();
    }
    ASSERT_TRUE(settled(note));
    ASSERT_EQ(shown.images.size(), 2u);
    EXPECT_EQ(shownSize(shown.images[0]), (std::pair{200, 150}));
    EXPECT_EQ(shownSize(view->image()), (std::pair{610, 457}));
}

// A view grown a point on every frame of an 8-second drag: it reads its picture a few times at
// most, and the last read is at its final size.
TEST_F(GrowingViewTest, AViewGrowingOnEveryFrameReadsItsPictureAFewTimesAtMost) {
    const std::string jpeg =
        serve("/photo.jpg", *Image::filled(1600, 1200, Color::white())->jpegData(0.8), "image/jpeg");
    auto view = pictureView({0, 0, 100, 100});
    ASSERT_TRUE(landsIn(view, jpeg));
    ASSERT_TRUE(loader->isOnDisk(jpeg));
    testing_support::FileOpens copies(loader->folder());
    ASSERT_TRUE(copies.isWatching());

    for (int frame = 1; frame <= 1000; ++frame) {
        view->setFrame({0, 0, 100.0 + frame, 100.0 + frame});
        // Between frames the loop idles, and what the loader has under way lands, as in a window.
        ASSERT_TRUE(loop.runUntil([&] { return loader->pendingCount() == 0 && !loop.runOnce(0); }));
        loop.advance(0.008);
    }
    ASSERT_TRUE(settled());
    EXPECT_LE(copies.of(loader->diskPath(jpeg).filename()), 3);
    auto [width, height] = view->decodeBound().sizeFor(1600, 1200);
    EXPECT_EQ(shownSize(view->image()), (std::pair{width, height}));
}

// A reused row's view is given its address while it still has the previous row's frame, and its
// own frame in the same turn: its picture is read at its own size, and a row scrolled back to
// finds its picture in memory at that size and reads nothing again.
TEST_F(GrowingViewTest, AViewResizedInTheTurnItIsGivenAnAddressReadsAtItsNewSize) {
    const Rect bigRow{0, 0, 320, 260}, cell{0, 0, 80, 80};
    auto view = pictureView(bigRow);
    kit::loadImageInto(view, photo, nullptr, {}, loader);
    view->setFrame(cell);
    ASSERT_TRUE(settled());
    EXPECT_EQ(shownSize(view->image()), (std::pair{160, 120})) << "not the previous row's 640 x 480";

    // Scrolled back with the picture in memory at the row's size only.
    loader->clearMemory();
    ASSERT_TRUE(landsIn(pictureView(cell), photo));
    testing_support::FileOpens copies(loader->folder());
    ASSERT_TRUE(copies.isWatching());
    auto reused = pictureView(bigRow);
    kit::loadImageInto(reused, photo, nullptr, {}, loader);
    reused->setFrame(cell);
    ASSERT_TRUE(settled());
    EXPECT_EQ(shownSize(reused->image()), (std::pair{160, 120}));
    EXPECT_EQ(copies.of(loader->diskPath(photo).filename()), 0) << "the picture in memory serves the row";

    // Given its own size from the start, a row shows the picture from memory at once.
    auto sized = pictureView(cell);
    kit::loadImageInto(sized, photo, nullptr, {}, loader);
    EXPECT_EQ(shownSize(sized->image()), (std::pair{160, 120}));
}

// A camera photo stored turned (its orientation tag says how to show it) in square, wide and tall
// views of every scaling mode: once it is in, the loader rests and the view shows one picture; a
// view that then grows shows one more.
TEST_F(GrowingViewTest, APhotoStoredTurnedIsReadOncePerSizeOfItsView) {
    const std::string upright = *Image::filled(800, 600, Color::fromRGB(30, 120, 200))->jpegData(0.8);
    struct View {
        const char* name;
        Size size;
    };
    const View views[] = {{"square", {100, 100}}, {"wide", {100, 50}}, {"tall", {50, 100}}};
    const ContentMode modes[] = {ContentMode::ScaleToFill, ContentMode::ScaleAspectFit, ContentMode::ScaleAspectFill};
    for (int orientation : {1, 3, 6, 8}) {
        const std::string url = serve("/turned-" + std::to_string(orientation) + ".jpg",
                                      testing_support::withOrientation(upright, orientation), "image/jpeg");
        const bool quarterTurn = orientation >= 5;
        for (const View& shape : views) {
            for (ContentMode mode : modes) {
                SCOPED_TRACE(testing::Message()
                             << "orientation " << orientation << ", " << shape.name << " view, mode " << int(mode));
                loader->clearMemory();
                auto view = pictureView({{0, 0}, shape.size}, mode);
                ASSERT_TRUE(landsIn(view, url));
                ShownPictures shown;
                auto note = [&] {
                    shown.note(view->image());
                };
                ASSERT_TRUE(settled(note));
                EXPECT_EQ(shown.images.size(), 1u);
                EXPECT_EQ(view->image()->pixelWidth() > view->image()->pixelHeight(), !quarterTurn)
                    << "shown as the tag says";

                view->setFrame({0, 0, shape.size.width * 2, shape.size.height * 2});
                ASSERT_TRUE(settled(note));
                EXPECT_EQ(shown.images.size(), 2u);
            }
        }
    }
}

// A decoder that brings back half of each side its bound asks for (as one that misreads a photo's
// turn would): the view reads its picture once when it is given it and once more when it grows,
// never again for a size it has read at, and shows what came.
TEST_F(GrowingViewTest, AViewWhosePicturesComeShortOfTheirBoundReadsOncePerSize) {
    constexpr int SourceWidth = 1600, SourceHeight = 1200;
    std::vector<kit::DecodeBound> reads;
    kit::PictureReader shortOfItsBound = [&](const kit::DecodeBound& bound, kit::ImageLoader::Completion done) {
        reads.push_back(bound);
        auto [width, height] = bound.sizeFor(SourceWidth, SourceHeight);
        auto picture = kit::ImageLoader::decode(testing_support::blankPng(width / 2, height / 2));
        picture->sourceWidth = SourceWidth;
        picture->sourceHeight = SourceHeight;
        done(std::make_shared<const kit::DecodedImage>(std::move(*picture)), std::nullopt, kit::ImageCacheType::Disk);
        return std::shared_ptr<kit::ImageLoad>();
    };
    auto view = pictureView({0, 0, 140, 140});
    int heard = 0;
    kit::loadPictureInto(
        view, shortOfItsBound, nullptr, [&](bool loaded) { heard += loaded; }, loader);
    ASSERT_TRUE(settled());
    EXPECT_EQ(reads.size(), 1u);
    EXPECT_EQ(shownSize(view->image()), (std::pair{140, 105}));

    view->setFrame({0, 0, 320, 260});
    ASSERT_TRUE(settled());
    EXPECT_EQ(reads.size(), 2u) << "once more for the grown view";
    EXPECT_EQ(shownSize(view->image()), (std::pair{320, 240}));
    EXPECT_EQ(heard, 1);
}

// A view that grew and was then given another address (a reused row) or had its load cancelled,
// before its sharper read began or while it ran, never shows the earlier address's sharper picture.
TEST_F(GrowingViewTest, AViewThatMovedOnNeverGetsTheEarlierAddresssSharperPicture) {
    struct Case {
        const char* name;
        bool whileReading;
        bool newAddress;
    };
    for (const Case& c :
         {Case{"new address before the read", false, true}, Case{"new address while reading", true, true},
          Case{"cancelled before the read", false, false}, Case{"cancelled while reading", true, false}}) {
        SCOPED_TRACE(c.name);
        loader->clearMemory();
        auto view = pictureView({0, 0, 140, 140});
        bool landed = false;
        auto load = kit::loadImageInto(
            view, photo, nullptr, [&](bool loaded) { landed = loaded; }, loader);
        ASSERT_TRUE(loop.runUntil([&] { return landed; }));
        view->setFrame({0, 0, 320, 260});
        if (c.whileReading) {
            // The sharper read goes to the wire, where the test sees it start.
            loader->clearDisk();
            size_t asked = server.requestCount();
            loop.advance(1);
            ASSERT_TRUE(loop.runUntil([&] { return server.requestCount() > asked; }));
        }
        if (c.newAddress) {
            kit::loadImageInto(view, other, nullptr, {}, loader);
        } else {
            load->cancel();
        }
        ASSERT_TRUE(settled());
        EXPECT_EQ(shownSize(view->image()), c.newAddress ? (std::pair{520, 520}) : (std::pair{280, 210}));
    }
}

// A button's picture is read for its image area: a button that grows asks for it again.
TEST_F(GrowingViewTest, AButtonThatGrowsAsksForItsPictureAgain) {
    auto button = Button::make(ButtonType::Custom, {0, 0, 50, 50});
    int heard = 0;
    kit::loadImageInto(
        button, photo, nullptr, [&](bool loaded) { heard += loaded; }, loader);
    ASSERT_TRUE(loop.runUntil([&] { return heard == 1; }));
    EXPECT_EQ(shownSize(button->currentImage()), (std::pair{100, 75}));
    button->setFrame({0, 0, 100, 100});
    ASSERT_TRUE(settled());
    EXPECT_EQ(shownSize(button->currentImage()), (std::pair{200, 150}));
    EXPECT_EQ(button->imageView()->frame(), (Rect{0, 12.5, 100, 75}));
    EXPECT_EQ(heard, 1);
}

} // namespace

} // namespace remote_image_test
