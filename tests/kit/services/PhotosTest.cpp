/*
 * Exercises the single and multiple photo pickers, the photo browser, image views and the album
 * library against a folder of generated pictures. Tests write files into that folder, show a
 * controller in a 320 by 568 window and tap at fixed points, so they depend on the layout: a bar
 * 64 points high with cancel at the left and done at the right, then rows of four cells, 80 points
 * square. Files are read away from the main thread, so the loop has to run before a result is
 * checked. The outcome reaches a recording delegate, or shows as an alert or as rendered pixels.
 */
#include "TestApp.h"
#include "TestPictures.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/net/ImageLoader.h"
#include "kit/services/ImagePickerController.h"
#include "kit/services/MultiImagePickerController.h"
#include "kit/services/PhotoBrowser.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/services/RemoteImage.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Window.h"

#include <cmath>
#include <gtest/gtest.h>

namespace photos_test {

namespace {

using kit::PhotoLibrary;
using kit::PhotoSource;
using namespace kit::ui;

// Serves both kinds of picker. Single picks pile up in picked, whereas many holds just the latest
// multiple choice; cancels is shared, so a test using both pickers sees the sum.
class Picks : public ImagePickerDelegate, public MultiImagePickerDelegate {
public:
    void didFinishPicking(ImagePickerController&, const PickedMedia& media) override { picked.push_back(media); }
    void didCancel(ImagePickerController&) override { ++cancels; }
    void didFinishPicking(MultiImagePickerController&, const std::vector<ImagePtr>& images) override {
        many = images;
        ++finishes;
    }
    void didCancel(MultiImagePickerController&) override { ++cancels; }

    std::vector<PickedMedia> picked;
    std::vector<ImagePtr> many;
    int cancels = 0;
    int finishes = 0;
};

// Searches depth first and counts the given view itself. A null view gives null, so the result of
// a failed tag lookup can be passed straight in.
std::shared_ptr<ImageView> firstImageView(const std::shared_ptr<View>& view) {
    if (auto image = std::dynamic_pointer_cast<ImageView>(view); image || !view) {
        return image;
    }
    for (const auto& subview : view->subviews()) {
        if (auto found = firstImageView(subview)) {
            return found;
        }
    }
    return nullptr;
}

class PhotosTest : public ::testing::Test {
protected:
    PhotosTest() {
        // Puts the window in place before a test shows a controller, and points the shared library
        // at a folder inside this test's own home.
        window->makeKeyAndVisible();
        library->setFolder(app.home() / "album");
    }
    void addPhotos(int count) {
        for (int i = 0; i < count; ++i) {
            // The width tells the photos apart: index 3 is 43 pixels wide and named p13.png.
            // Starting the names at 10 keeps them at two digits, so name order matches index order
            // for up to 90 photos.
            auto png = Image::filled(40 + i, 20, Color::fromRGB(10 * i, 0, 0))->pngData();
            kit::writeFileAtomically(library->folder() / ("p" + std::to_string(10 + i) + ".png"), *png);
        }
    }
    void addPicture(const std::string& name, int width, int height, Color color) {
        kit::writeFileAtomically(library->folder() / name, *Image::filled(width, height, color)->pngData());
    }
    // A picked photo is read on the loader's threads and handed over on a later turn of the loop.
    void waitFor(const std::function<bool()>& condition) { ASSERT_TRUE(app.context().loop().runUntil(condition, 60)); }
    // The thumbnails of the cells on screen are read on the loader's threads.
    void waitForThumbnails() {
        // Waits for the loader to have nothing pending, then lays out again so that pixel checks
        // and taps meet settled cells. A timeout ends this helper but not the test that called it.
        ASSERT_TRUE(app.context().loop().runUntil([] { return kit::ImageLoader::shared()->pendingCount() == 0; }, 60));
        window->layoutIfNeeded();
    }
    std::shared_ptr<AlertView> shownAlert() const {
        // Looks at the window's direct subviews and skips alerts that are not visible, so one that
        // was dismissed does not count.
        for (const auto& view : window->subviews()) {
            if (auto alert = std::dynamic_pointer_cast<AlertView>(view); alert && alert->isVisible()) {
                return alert;
            }
        }
        return nullptr;
    }
    void show(const std::shared_ptr<ViewController>& controller) {
        window->setRootViewController(controller);
        // Lays out at once, because the taps and pixel reads that follow need the frames to be
        // set.
        window->layoutIfNeeded();
    }
    void tap(Point p) {
        window->touchDown(p);
        window->touchUp(p);
    }

    testing_support::TestApp app;
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    std::shared_ptr<PhotoLibrary> library = PhotoLibrary::shared();
    std::shared_ptr<Picks> picks = std::make_shared<Picks>();
};

TEST_F(PhotosTest, LibraryPickerReadsTheTappedPictureOffTheMainThreadAndHandsItWithASquareEditedImage) {
    addPhotos(2);
    auto picker = std::make_shared<ImagePickerController>();
    picker->setAllowsEditing(true);
    picker->setDelegate(picks);
    show(picker);

    tap({80 + 40, 64 + 40}); // the second picture
    EXPECT_TRUE(picks->picked.empty()) << "the tap returns before the photo is read";
    tap({40, 64 + 40}); // waits for the first
    waitFor([&] { return !picks->picked.empty(); });
    // Gives the loop another turn, in which a pick from the second tap would show up; the count
    // must stay at one.
    app.advance(0);
    ASSERT_EQ(picks->picked.size(), 1u);
    // 41 pixels is 40 + 1, the second photo. It is 41 by 20, so the square edited image takes the
    // shorter side, 20.
    EXPECT_EQ(picks->picked[0].originalImage->pixelWidth(), 41);
    EXPECT_EQ(picks->picked[0].editedImage->pixelWidth(), 20);
    EXPECT_EQ(picks->picked[0].editedImage->pixelHeight(), 20);
    tap({40, 40});
    EXPECT_EQ(picks->cancels, 1);
}

TEST_F(PhotosTest, CameraOnlyWhenTheDeviceHasOne) {
    auto picker = std::make_shared<ImagePickerController>();
    picker->setDelegate(picks);
    EXPECT_FALSE(library->isSourceTypeAvailable(PhotoSource::Camera));
    // Asking for a camera that is not there leaves the source at the photo library.
    picker->setSourceType(PhotoSource::Camera);
    EXPECT_EQ(picker->sourceType(), PhotoSource::PhotoLibrary);

    // A rear camera without a front one: the shot with the front device gives nothing, and the
    // same picker works once it is turned to the rear.
    library->setCameraAvailable(true, false);
    library->setCameraFrame(Image::filled(64, 48, Color::white()));
    picker->setSourceType(PhotoSource::Camera);
    picker->setCameraDevice(CameraDevice::Front);
    picker->takePicture();
    EXPECT_TRUE(picks->picked.empty()) << "no front camera";
    picker->setCameraDevice(CameraDevice::Rear);
    show(picker);
    // The shutter sits 50 points above the bottom edge. The frame is handed over within the tap,
    // so no wait is needed, and without editing allowed there is no edited image.
    tap({160, 568 - 50});
    ASSERT_EQ(picks->picked.size(), 1u);
    EXPECT_EQ(picks->picked[0].originalImage->pixelWidth(), 64);
    EXPECT_FALSE(picks->picked[0].editedImage);
}

TEST_F(PhotosTest, MultiPickerStopsAtNineAndKeepsTheOrderOfChoice) {
    addPhotos(10);
    auto picker = std::make_shared<MultiImagePickerController>();
    picker->setDelegate(picks);
    show(picker);
    for (int i : {3, 0, 1, 2, 4, 5, 6, 7, 8}) {
        // Turns an index into the middle of its cell: 5 is column 1 of row 1, so x = 80 + 40 = 120
        // and y = 64 + 80 + 40 = 184.
        tap({double(i % 4) * 80 + 40, 64 + double(i / 4) * 80 + 40});
    }
    // Nine are chosen, so a tenth is refused. The true that toggle returns means the change was
    // accepted, also when it deselects; giving up 8 makes room for 9, which joins at the end.
    EXPECT_FALSE(picker->toggle(9));
    EXPECT_TRUE(picker->toggle(8)); // deselects
    EXPECT_TRUE(picker->toggle(9));
    tap({280, 40});
    EXPECT_EQ(picks->finishes, 0) << "the chosen photos are read off the main thread";
    EXPECT_FALSE(picker->toggle(0)) << "the choice stays as it was while they are read";
    waitFor([&] { return picks->finishes == 1; });
    ASSERT_EQ(picks->many.size(), 9u);
    // Photo 3 was tapped first, giving 40 + 3 = 43; photo 9 came last, giving 49.
    EXPECT_EQ(picks->many[0]->pixelWidth(), 43);
    EXPECT_EQ(picks->many[8]->pixelWidth(), 49);
}

TEST_F(PhotosTest, AlbumPhotosFillTheirCellsAtThumbnailSizeUnderABarThatStays) {
    addPicture("a.png", 1600, 1200, Color::fromRGB(255, 0, 0));
    addPicture("b.png", 40, 20, Color::fromRGB(0, 0, 255));
    // With these there are 32 photos in 8 rows of 80 points, 640 in all, more than the 504 points
    // under the bar, so the list can scroll.
    for (int i = 0; i < 30; ++i) {
        addPicture("c" + std::to_string(10 + i) + ".png", 30, 30, Color::fromRGB(0, 255, 0));
    }
    auto picker = std::make_shared<MultiImagePickerController>();
    picker->setDelegate(picks);
    show(picker);
    waitForThumbnails();

    auto frame = window->render(1);
    // Rendered at scale 1, a pixel is a point. The first cell spans 0 to 80 across and 64 to 144
    // down, so this sample and the next lie near its opposite corners, and x = 82 is already in
    // the second cell.
    EXPECT_EQ(frame->pixel(2, 66), Color::fromRGB(255, 0, 0)) << "the large photo fills its cell";
    EXPECT_EQ(frame->pixel(78, 142), Color::fromRGB(255, 0, 0));
    EXPECT_EQ(frame->pixel(82, 66), Color::fromRGB(0, 0, 255)) << "the small one is scaled up to fill its cell";
    EXPECT_EQ(frame->pixel(300, 40), Color::black()) << "the bar shows over every photo";
    auto thumbnail = firstImageView(window->viewWithTag(1));
    ASSERT_TRUE(thumbnail && thumbnail->image());
    // Height is compared because a landscape photo that fills a square cell is bound by its
    // shorter side; the width runs over. The factor 2 is the pixels per point used for reading.
    EXPECT_EQ(thumbnail->image()->pixelHeight(), int(std::ceil(thumbnail->bounds().height() * 2)))
        << "read at the cell's own pixel size";

    // Scrolled to the last row, the bar and its buttons still answer.
    window->touchDown({160, 500});
    // Twenty moves of 20 points drag the list upwards in small time steps; the two seconds after
    // the release let the movement come to rest before the cells are read.
    for (double y = 480; y >= 100; y -= 20) {
        window->touchMove({160, y});
        app.advance(0.016);
    }
    window->touchUp({160, 100});
    app.advance(2);
    waitForThumbnails();
    EXPECT_EQ(window->render(1)->pixel(300, 40), Color::black());
    // Nothing is chosen, so there is no file to read and Done finishes within the tap, unlike a
    // Done with photos.
    tap({280, 40});
    EXPECT_EQ(picks->finishes, 1);
    tap({40, 40});
    EXPECT_EQ(picks->cancels, 1);
}

// A photo of the album in a view laid out larger once it has arrived is read again from its file at
// the new size, as a remote picture is.
TEST_F(PhotosTest, AnAlbumPhotoInAViewThatGrowsIsReadAgainAtItsNewSize) {
    addPicture("big.png", 1600, 1200, Color::fromRGB(255, 0, 0));
    auto view = std::make_shared<ImageView>(Rect{0, 0, 80, 80});
    view->setContentMode(ContentMode::ScaleAspectFit);
    int heard = 0;
    // Adds one for a successful load and nothing for a failed one. The count has to stay at one
    // after the view grows: the second reading does not call the completion again.
    kit::loadFileInto(view, library->folder() / "big.png", nullptr, [&](bool loaded) { heard += loaded; });
    waitFor([&] { return heard == 1; });
    // At 2 pixels per point the 80 point view needs 160 pixels across. Grown to 320 by 260 it
    // needs 640, since at that width the 4:3 photo is 480 pixels high and fits within 520.
    EXPECT_EQ(view->image()->pixelWidth(), 160);
    view->setFrame({0, 0, 320, 260});
    app.advance(1); // the new size holds
    waitFor([&] { return view->image()->pixelWidth() == 640; });
    EXPECT_EQ(heard, 1);
}

TEST_F(PhotosTest, TheWindowsBackClosesAPresentedPickerAsItsCancelDoes) {
    auto root = std::make_shared<ViewController>();
    show(root);
    EXPECT_FALSE(window->sendBack()) << "nothing presented";
    root->presentViewController(std::make_shared<ViewController>(), false);
    EXPECT_FALSE(window->sendBack()) << "a screen that does not take the back";
    root->dismissViewController(false);

    auto single = std::make_shared<ImagePickerController>();
    single->setDelegate(picks);
    auto several = std::make_shared<MultiImagePickerController>();
    several->setDelegate(picks);
    for (std::shared_ptr<ViewController> picker :
         {std::shared_ptr<ViewController>(single), std::shared_ptr<ViewController>(several)}) {
        root->presentViewController(picker, false);
        app.advance(1);
        EXPECT_TRUE(window->sendBack());
        // The recording delegate just counts the cancel and closes nothing, so the test takes the
        // picker down itself before presenting the next one.
        root->dismissViewController(false);
        app.advance(1);
    }
    EXPECT_EQ(picks->cancels, 2);

    // The picture browser closes as a tap on it does.
    auto browser =
        std::make_shared<PhotoBrowser>(std::vector<BrowsedPhoto>{{"", Image::filled(30, 30, Color::white()), nullptr}});
    // Here the handler does the dismissing, which is why the presented controller is gone right
    // after the back.
    browser->setCloseHandler([&] { root->dismissViewController(false); });
    root->presentViewController(browser, false);
    app.advance(1);
    EXPECT_TRUE(window->sendBack());
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(PhotosTest, LargePhotosArePickedScaledDownAndOnesBeyondAnySaneSizeAreRefusedWithAMessage) {
    addPicture("a.png", 3000, 2000, Color::fromRGB(0, 128, 0));
    // 100,010,000 pixels by its dimensions. It sorts after a.png and so lies in the second cell,
    // which is tapped first.
    kit::writeFileAtomically(library->folder() / "b.png", testing_support::blankPng(10001, 10000));
    auto picker = std::make_shared<ImagePickerController>();
    picker->setDelegate(picks);
    show(picker);
    waitForThumbnails();

    tap({120, 104});
    waitFor([&] { return shownAlert() != nullptr; });
    EXPECT_TRUE(picks->picked.empty());
    auto alert = shownAlert();
    ASSERT_TRUE(alert) << "the user hears why nothing happened";
    // The alert has to be gone before the next tap, so that the tap reaches the cell and not the
    // alert.
    alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
    app.advance(1);

    tap({40, 104});
    waitFor([&] { return !picks->picked.empty(); });
    ASSERT_EQ(picks->picked.size(), 1u);
    // The six million pixels of the original come down to about 4.19 million with the 3:2 shape
    // kept: 1672 × 1.5 = 2508.
    EXPECT_EQ(picks->picked[0].originalImage->pixelWidth(), 2508);
    EXPECT_EQ(picks->picked[0].originalImage->pixelHeight(), 1672);

    auto several = std::make_shared<MultiImagePickerController>();
    several->setDelegate(picks);
    show(several);
    waitForThumbnails();
    // The multiple picker refuses the oversized photo at the moment of choice, with its alert up
    // as soon as toggle returns, while the single picker tells of it after the attempt to read.
    EXPECT_FALSE(several->toggle(1));
    EXPECT_TRUE(shownAlert());
    EXPECT_TRUE(several->selection().empty());
}

// "x@2x.png" is the app's rule for its own pictures; in the album it is just another photo.
TEST_F(PhotosTest, PickersHandTheTappedPhotoByItsOwnNameAsItsCellShowsIt) {
    addPicture("x.png", 40, 20, Color::fromRGB(255, 0, 0));
    // Differs in both size and colour, so a mix-up would show as a width of 60 or as blue. The
    // plain name sorts first and takes the first cell.
    addPicture("x@2x.png", 60, 30, Color::fromRGB(0, 0, 255));
    auto single = std::make_shared<ImagePickerController>();
    single->setDelegate(picks);
    show(single);
    waitForThumbnails();
    EXPECT_EQ(window->render(1)->pixel(40, 104), Color::fromRGB(255, 0, 0)) << "the cell shows x.png";

    tap({40, 104});
    waitFor([&] { return !picks->picked.empty(); });
    // The slash is part of the check, so the whole file name has to match and not just its end.
    EXPECT_TRUE(picks->picked[0].path.ends_with("/x.png"));
    EXPECT_EQ(picks->picked[0].originalImage->pixelWidth(), 40);
    EXPECT_EQ(picks->picked[0].originalImage->pixel(5, 5), Color::fromRGB(255, 0, 0));

    auto several = std::make_shared<MultiImagePickerController>();
    several->setDelegate(picks);
    show(several);
    waitForThumbnails();
    tap({40, 104});
    tap({280, 40});
    waitFor([&] { return picks->finishes == 1; });
    ASSERT_EQ(picks->many.size(), 1u);
    EXPECT_EQ(picks->many[0]->pixelWidth(), 40);
    EXPECT_EQ(picks->many[0]->pixel(5, 5), Color::fromRGB(255, 0, 0));
}

// A chosen photo that cannot be read when Done comes (gone bad since it was chosen) is told and
// deselected; the picker stays, and Done again hands over the rest.
TEST_F(PhotosTest, MultiPickerTellsOfAChosenPhotoItCannotReadAndHandsTheRestOnTheNextDone) {
    addPhotos(3);
    auto picker = std::make_shared<MultiImagePickerController>();
    picker->setDelegate(picks);
    show(picker);
    waitForThumbnails();
    tap({40, 104});
    tap({200, 104});
    ASSERT_EQ(picker->selection(), (std::vector<size_t>{0, 2}));
    // Spoiled after the thumbnails have loaded and the choice is made, so that the failure falls
    // to the reading that Done starts. Index 2 is p12.png.
    kit::writeFileAtomically(library->folder() / "p12.png", "not a picture any more");

    tap({280, 40});
    waitFor([&] { return shownAlert() != nullptr; });
    EXPECT_EQ(picks->finishes, 0);
    // Just the unreadable photo leaves the choice; the first stays selected, so the next Done
    // needs no new tap.
    EXPECT_EQ(picker->selection(), std::vector<size_t>{0});
    auto alert = shownAlert();
    alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
    app.advance(1);

    tap({280, 40});
    waitFor([&] { return picks->finishes == 1; });
    ASSERT_EQ(picks->many.size(), 1u);
    EXPECT_EQ(picks->many[0]->pixelWidth(), 40);
}

// A phone's album lists GIFs with the rest; one is picked as any other photo.
TEST_F(PhotosTest, AGifPhotoIsListedAndPicked) {
    // The length is passed explicitly because the data contains zero bytes, at the first of which
    // a plain C string would end.
    const std::string redPixelGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
                                  ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                                  35);
    // The upper-case extension is deliberate test input: the album has to list the file all the
    // same.
    kit::writeFileAtomically(library->folder() / "a.GIF", redPixelGif);
    addPicture("b.png", 40, 20, Color::fromRGB(0, 0, 255));
    ASSERT_EQ(library->photos().size(), 2u);
    auto picker = std::make_shared<ImagePickerController>();
    picker->setDelegate(picks);
    show(picker);
    waitForThumbnails();

    tap({40, 104});
    waitFor([&] { return !picks->picked.empty(); });
    EXPECT_TRUE(picks->picked[0].path.ends_with("a.GIF"));
    EXPECT_EQ(picks->picked[0].originalImage->pixel(0, 0), Color::fromRGB(255, 0, 0));
}

TEST_F(PhotosTest, SavingToTheAlbumReportsTheOutcome) {
    std::vector<std::optional<std::string>> outcomes;
    library->saveImage(Image::filled(8, 8, Color::black()), [&](auto error) { outcomes.push_back(error); });
    // Denied before the first completion has run, yet the first save still reports no error: the
    // outcome depends on the access at the time of the call. The album ends up with one photo.
    library->setAccessDenied(true);
    library->saveImage(Image::filled(8, 8, Color::black()), [&](auto error) { outcomes.push_back(error); });
    EXPECT_TRUE(outcomes.empty()) << "completions come on a later turn of the loop";
    app.advance(0);
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_FALSE(outcomes[0]);
    EXPECT_TRUE(outcomes[1]);
    EXPECT_EQ(library->photos().size(), 1u);
}

TEST_F(PhotosTest, BrowserShowsPlaceholdersUntilPicturesArriveAndMovesByIndex) {
    auto placeholder = Image::filled(2, 2, Color::gray());
    auto ready = Image::filled(30, 30, Color::white());
    auto browser = std::make_shared<PhotoBrowser>(
        std::vector<BrowsedPhoto>{{"", ready, placeholder}, {"http://127.0.0.1:9/none.png", nullptr, placeholder}}, 1);
    int closes = 0;
    browser->setCloseHandler([&] { ++closes; });
    show(browser);
    EXPECT_EQ(browser->displayedImage(), placeholder);
    browser->showPrevious();
    EXPECT_EQ(browser->currentIndex(), 0u);
    EXPECT_EQ(browser->displayedImage(), ready);
    // An index past the end is ignored and the current photo stays, instead of moving to the last
    // one.
    browser->showPhoto(5);
    EXPECT_EQ(browser->currentIndex(), 0u);
    tap({160, 300});
    app.advance(1);
    EXPECT_EQ(closes, 1);
}

} // namespace

} // namespace photos_test
