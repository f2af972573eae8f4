#include "TestApp.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/services/ImagePickerController.h"
#include "kit/services/MultiImagePickerController.h"
#include "kit/services/PhotoBrowser.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

namespace photos_test {

namespace {

using kit::PhotoLibrary;
using kit::PhotoSource;
using namespace kit::ui;

class Picks : public ImagePickerDelegate, public MultiImagePickerDelegate {
public:
    void didFinishPicking(ImagePickerController&, const PickedMedia& media) override { picked.push_back(media); }
    void didCancel(ImagePickerController&) override { ++cancels; }
    void didFinishPicking(MultiImagePickerController&, const std::vector<ImagePtr>& images) override { many = images; }
    void didCancel(MultiImagePickerController&) override { ++cancels; }

    std::vector<PickedMedia> picked;
    std::vector<ImagePtr> many;
    int cancels = 0;
};

class PhotosTest : public ::testing::Test {
protected:
    PhotosTest() {
        window->makeKeyAndVisible();
        library->setFolder(app.home() / "album");
    }
    void addPhotos(int count) {
        for (int i = 0; i < count; ++i) {
            auto png = Image::filled(40 + i, 20, Color::fromRGB(10 * i, 0, 0))->pngData();
            kit::writeFileAtomically(library->folder() / ("p" + std::to_string(10 + i) + ".png"), *png);
        }
    }
    void show(const std::shared_ptr<ViewController>& controller) {
        window->setRootViewController(controller);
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

TEST_F(PhotosTest, LibraryPickerHandsTheTappedPictureWithASquareEditedImage) {
    addPhotos(2);
    auto picker = std::make_shared<ImagePickerController>();
    picker->setAllowsEditing(true);
    picker->setDelegate(picks);
    show(picker);

    tap({80 + 40, 64 + 40}); // the second picture
    ASSERT_EQ(picks->picked.size(), 1u);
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
    picker->setSourceType(PhotoSource::Camera);
    EXPECT_EQ(picker->sourceType(), PhotoSource::PhotoLibrary);

    library->setCameraAvailable(true, false);
    library->setCameraFrame(Image::filled(64, 48, Color::white()));
    picker->setSourceType(PhotoSource::Camera);
    picker->setCameraDevice(CameraDevice::Front);
    picker->takePicture();
    EXPECT_TRUE(picks->picked.empty()) << "no front camera";
    picker->setCameraDevice(CameraDevice::Rear);
    show(picker);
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
        tap({double(i % 4) * 80 + 40, 64 + double(i / 4) * 80 + 40});
    }
    EXPECT_FALSE(picker->toggle(9));
    EXPECT_TRUE(picker->toggle(8)); // deselects
    EXPECT_TRUE(picker->toggle(9));
    tap({280, 40});
    ASSERT_EQ(picks->many.size(), 9u);
    EXPECT_EQ(picks->many[0]->pixelWidth(), 43);
    EXPECT_EQ(picks->many[8]->pixelWidth(), 49);
}

TEST_F(PhotosTest, SavingToTheAlbumReportsTheOutcome) {
    std::vector<std::optional<std::string>> outcomes;
    library->saveImage(Image::filled(8, 8, Color::black()), [&](auto error) { outcomes.push_back(error); });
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
    browser->showPhoto(5);
    EXPECT_EQ(browser->currentIndex(), 0u);
    tap({160, 300});
    app.advance(1);
    EXPECT_EQ(closes, 1);
}

} // namespace

}  // namespace photos_test
