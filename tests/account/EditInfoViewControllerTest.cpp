// The profile screen as a person uses it against the local server: the masked phone and the way
// to bind one, a save of nickname, introduction and a picked avatar with what the server receives
// and what a relaunch finds, a new avatar that the former face landing after it never replaces, a
// refused or failed save that stores nothing and stays usable, the save question on back, the
// camera, the album chooser on an empty album, and the logout sheet.
#include "EditInfoViewController.h"

#include "BindingViewController.h"
#include "EditIntroViewController.h"
#include "FindPwdViewController.h"
#include "MMUserInfoManager.h"
#include "MineView.h"
#include "UploadWaitView.h"
#include "account/LoginScreenTest.h"

#include "FramedPicture.h"
#include "TestPictures.h"
#include "ToldCodes.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"
#include "kit/base/Settings.h"
#include "kit/net/ImageLoader.h"
#include "kit/services/AlbumGrid.h"
#include "kit/services/ImagePickerController.h"
#include "kit/services/LoadedImage.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>

namespace edit_info_view_controller_test {

namespace {

constexpr const char* ProfileRoute = "User/updateUserInfo";
constexpr const char* UploadRoute = "/upload.php";
// The upload's "usersign" header must carry this value while the xiaoman account is logged in. It
// tells whose session a picture went out under.
constexpr const char* XiaomanSign = "a3f1c9d27e4b8f60";

// Stands in for the page behind the profile screen and merely counts the calls, so a test can tell
// both that the delegate was called and that it was called once.
class MinePage : public EditInfoDelegate {
public:
    void editInfoEnd() override { ++ends; }
    void logout() override { ++logouts; }
    int ends = 0;
    int logouts = 0;
};

class EditInfoViewControllerTest : public account_tests::LoginScreenTest {
protected:
    // Returns once the login has posted its notification, so the stored record is there for the
    // screen opened next. An ASSERT in a void helper like this leaves just the helper: the test is
    // marked failed but its body runs on.
    void logInAs(const std::string& email, const std::string& password) {
        MMUserInfoManager::sharedPaser()->zorvaLoginWithEmail(email, password, false);
        ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
    }
    // The delegate is set before the push, so it is in place for whatever the screen does on
    // appearing. The transition is run out here, which lets callers tap or compare against the top
    // of the stack at once.
    std::shared_ptr<EditInfoViewController> open() {
        auto screen = std::make_shared<EditInfoViewController>();
        screen->setDelegate(mine);
        appNav()->pushViewController(screen, true);
        transition();
        return screen;
    }
    // Compares the pointers, so a second profile screen on top would not count as this one.
    bool onTop(const std::shared_ptr<kit::ui::ViewController>& screen) const {
        return appNav()->topViewController() == screen;
    }
    // Taps a text row, types the new text over the old one in the editor and confirms.
    void edit(const std::shared_ptr<kit::ui::Label>& row, const std::string& text) {
        ASSERT_TRUE(host().tap(row));
        transition();
        auto editor = std::dynamic_pointer_cast<EditIntroViewController>(appNav()->topViewController());
        ASSERT_TRUE(editor);
        editor->textView()->selectAll();
        ASSERT_TRUE(type(text));
        ASSERT_TRUE(tapText("确定"));
        transition();
    }
    // A picture in the album (a flat green one unless given), then "点击修改头像", "从照片中选取" and
    // the picture, which the picker reads off the main thread.
    void pickAlbumPicture(
        std::string png = *kit::ui::Image::filled(480, 360, kit::ui::Color::fromRGB(30, 160, 90))->pngData()) {
        // The file name is fixed, so a second call in one test overwrites the picture instead of
        // adding another.
        auto album = kit::PhotoLibrary::shared()->folder();
        std::filesystem::create_directories(album);
        ASSERT_TRUE(kit::writeFileAtomically(album / "IMG_0001.png", png));
        tapAvatarRow();
        ASSERT_TRUE(host().tap(pictureButton("head_library.png")));
        advance(1);
        ASSERT_TRUE(std::dynamic_pointer_cast<kit::ui::ImagePickerController>(appNav()->presentedViewController()));
        // The grid gives tag 1 to a picture; with an empty album nothing carries it, as the album
        // chooser test checks.
        ASSERT_TRUE(host().tap(host().findTag(1)));
        // Read, whatever else the loader still waits for.
        ASSERT_TRUE(waitUntil([&] {
            // Looks just for addresses inside the album folder. Waiting for an empty queue would
            // never end in a test that holds another download back, such as the former avatar
            // behind its gate.
            return std::ranges::none_of(
                kit::ImageLoader::shared()->pendingAddresses(),
                [&](const std::string& address) { return address.find(album.string()) != std::string::npos; });
        }));
        advance(1);
        // Picking closes the picker without a further tap, and the tests that follow touch the
        // profile screen, which the picker would still cover.
        ASSERT_FALSE(appNav()->presentedViewController());
    }
    bool tapConfirm() { return host().tap(pictureButton("confirm.png")); }
    // The avatar row: an invisible button lies over its picture and its text.
    void tapAvatarRow() {
        auto text = host().findText("点击修改头像");
        ASSERT_TRUE(text);
        kit::ui::Rect bounds = text->bounds();
        // Taps a point of the window rather than the label itself, so the touch goes to whatever
        // lies topmost there, which is the button.
        host().tapAt(text->convertPointTo({bounds.midX(), bounds.midY()}, nullptr));
        advance(0.4);
    }
    // Reads the manager's record, not the screen's labels, so it shows what has really been
    // stored. It needs a current user, because the record is dereferenced.
    std::string stored(const char* key) const {
        return kit::readText(*MMUserInfoManager::sharedPaser()->curUserInfo(), key);
    }
    // Waits until the running save has ended.
    bool saveEnds(const std::shared_ptr<EditInfoViewController>& screen) {
        return waitUntil([&] { return !screen->isSaving(); });
    }

    // GoogleTest builds a new fixture for each test, so both counters start at 0 every time.
    std::shared_ptr<MinePage> mine = std::make_shared<MinePage>();
};

TEST_F(EditInfoViewControllerTest, ThePhoneRowMasksTheBoundNumberAndOffersBindingWithoutOne) {
    struct Case {
        // The number comes as text or as an integer, and both must mask alike. The mask keeps the
        // first three characters, puts four stars for the next four and shows the rest:
        // 13800138000 gives 138, ****, 8000, while 12345 has nothing past the seventh place and
        // gives 123****. Empty text and null both count as unbound.
        kit::Value number;
        const char* shown;
        bool red;
    } cases[] = {
        {"13800138000", "138****8000", false}, {13800138000, "138****8000", false}, {"", "绑定手机", true},
        {nullptr, "绑定手机", true},           {"12345", "123****", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The record is stored directly, without a login, so each case decides the exact type and
        // value of the number the screen reads.
        MMUserInfoManager::sharedPaser()->storeUserInfo(
            {{"uid", 10001}, {"isActived", true}, {"user_name", "林小满"}, {"mobile_number", c.number}});
        auto screen = open();
        EXPECT_EQ(screen->telTitleLabel()->text(), c.shown);
        EXPECT_EQ(screen->telTitleLabel()->textColor() == kit::ui::Color::fromRGB(255, 0, 0), c.red);
        ASSERT_TRUE(host().tap(screen->telTitleLabel()));
        transition();
        // On a bound number the tap pushes nothing, the profile screen stays on top and the cast
        // gives null. Comparing that null with c.red checks both directions in one line.
        auto step = std::dynamic_pointer_cast<FindPwdViewController>(appNav()->topViewController());
        EXPECT_EQ(step != nullptr, c.red) << "only an unbound phone leads to the phone step";
        if (step) {
            EXPECT_EQ(step->codetype(), FindPwdViewController::BindCode);
            EXPECT_TRUE(isShowing("请输入手机号码"));
        }
        // Back to the root without animation, so the next case pushes onto the same stack and
        // needs no transition first.
        appNav()->popToRootViewController(false);
    }
}

TEST_F(EditInfoViewControllerTest, TheAvatarComesFromTheRecordsAddressAndOtherwiseStaysThePlaceholder) {
    kit::ui::ImagePtr placeholder = bundlePicture("head_place.png");
    auto manager = MMUserInfoManager::sharedPaser();
    // Three records without a usable address: a bare string where an object is expected, null, and
    // an object whose address is null. Each must leave the placeholder, and the string must not be
    // taken for the address.
    for (const kit::Value& avatar :
         {kit::Value("http://pics.example.com/a.jpg"), kit::Value(nullptr), kit::Value{{"avatar_200_200", nullptr}}}) {
        manager->storeUserInfo({{"uid", 10001}, {"isActived", true}, {"avatar", avatar}});
        auto screen = open();
        // Compares image pointers, not pixels, so it relies on bundlePicture() giving the same
        // object for the same name.
        EXPECT_EQ(screen->headView()->image(), placeholder) << avatar.dump();
        appNav()->popToRootViewController(false);
    }
    setReply("/static/avatar.png", {200, testing_support::blankPng(4000, 3000), "image/png", {}, false});
    manager->storeUserInfo(
        {{"uid", 10001}, {"isActived", true}, {"avatar", {{"avatar_200_200", serverBase() + "/static/avatar.png"}}}});
    auto screen = open();
    ASSERT_TRUE(waitUntil([&] { return screen->headView()->image() != placeholder; }));
    // The circle is 80 points, 160 pixels at two pixels a point. The 4000 x 3000 source has its
    // shorter side brought to 160, so it covers the circle; fitted inside by its width it would be
    // 160 x 120 and the height here would read 120.
    EXPECT_EQ(screen->headView()->image()->pixelHeight(), 160) << "read at the 80-pt circle's pixels";

    // The next opening shows the kept download at once, read at the same size.
    appNav()->popToRootViewController(false);
    screen = open();
    ASSERT_NE(screen->headView()->image(), placeholder);
    EXPECT_EQ(screen->headView()->image()->pixelHeight(), 160);
}

TEST_F(EditInfoViewControllerTest, SavesNicknameIntroductionAndAvatarAndARelaunchFindsThem) {
    logInAs("xiaoman@example.com", "secret88");
    auto loader = kit::ImageLoader::shared();
    // An unrelated picture put in the cache as a marker. Later the marker has to be gone while the
    // new avatar is on disk, which holds only if the save empties the cache before it keeps the
    // new face; the other order would wipe the avatar too.
    auto cachedPicture = kit::ImageLoader::decode(*kit::ui::Image::filled(4, 4, kit::ui::Color::white())->pngData());
    loader->storeImage(std::make_shared<const kit::DecodedImage>(*cachedPicture), "http://pics.example.com/a.png");
    auto screen = open();
    EXPECT_TRUE(isShowing("林小满"));
    EXPECT_TRUE(isShowing("爱逛街，更爱比价"));
    EXPECT_TRUE(isShowing("138****8000"));
    EXPECT_FALSE(pictureButton("confirm.png")) << "nothing to save yet";

    // The spaces are deliberate. The row keeps the nickname as typed, the request carries it
    // trimmed, and the introduction typed below goes out with its trailing space.
    edit(screen->nickLabel(), "  小满同学 ");
    edit(screen->introLabel(), "只买打折的 ");
    EXPECT_EQ(screen->nickLabel()->text(), "  小满同学 ");
    pickAlbumPicture();
    // The 480 x 360 album picture has become a square of the size that is uploaded, so the cut
    // happens on picking, not on saving.
    ASSERT_EQ(screen->headView()->image()->pixelWidth(), 200);
    ASSERT_EQ(screen->headView()->image()->pixelHeight(), 200);
    EXPECT_EQ(stored("user_name"), "林小满") << "nothing stored before the server has it";

    // Holding the profile reply keeps the save running, so the wait box and the blocked touches
    // can be looked at. The upload's reply is not held, so the avatar reaches the disk while the
    // profile update is still unanswered.
    holdServerReply(ProfileRoute);
    ASSERT_TRUE(tapConfirm());
    ASSERT_TRUE(waitForRequests(UploadRoute) && waitForRequests(ProfileRoute));
    ASSERT_TRUE(waitUntil([&] { return loader->isOnDisk(EditInfoViewController::AvatarImageKey); }));
    EXPECT_TRUE(isShowing("修改中，请稍后"));
    EXPECT_FALSE(screen->view()->isUserInteractionEnabled());
    EXPECT_FALSE(loader->isOnDisk("http://pics.example.com/a.png")) << "a save empties the image cache";
    releaseReplies();
    ASSERT_TRUE(saveEnds(screen));
    EXPECT_TRUE(isShowing("修改完成"));
    EXPECT_TRUE(onTop(screen));
    // After a save with a picture the screen stays for a moment with its message and closes by
    // itself. Time has to be advanced before the transition, unlike a save of texts alone, which
    // closes at once.
    advance(0.5);
    transition();
    EXPECT_FALSE(onTop(screen));
    EXPECT_EQ(mine->ends, 1);

    auto profile = received(ProfileRoute).back();
    EXPECT_TRUE(profile.signatureValid);
    EXPECT_EQ(profile.pair("user_name"), "小满同学") << "the nickname trimmed";
    EXPECT_EQ(profile.pair("intro"), "只买打折的 ");
    auto upload = received(UploadRoute).back();
    EXPECT_TRUE(upload.signatureValid);
    EXPECT_EQ(upload.header("usersign"), XiaomanSign);
    ASSERT_EQ(upload.files.size(), 1u);
    EXPECT_EQ(upload.files[0].field, "avatar");
    EXPECT_EQ(upload.files[0].filename, "tmp.jpg");
    EXPECT_EQ(upload.files[0].contentType, "image/jpeg");
    // Decodes the bytes that were sent, so a file that merely has the right name and content type
    // would not pass.
    auto sent = kit::ui::Image::fromData(upload.files[0].content);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->pixelWidth(), 200);
    EXPECT_EQ(sent->pixelHeight(), 200);

    loader.reset(); // the running app's, which goes with it
    // After the relaunch the values can come only from what was written to storage. The phone
    // number was not edited, and a save must not lose it.
    ASSERT_TRUE(host().relaunch());
    EXPECT_EQ(stored("user_name"), "小满同学");
    EXPECT_EQ(stored("intro"), "只买打折的 ");
    EXPECT_EQ(stored("mobile_number"), "13800138000");
    EXPECT_TRUE(kit::ImageLoader::shared()->isOnDisk(EditInfoViewController::AvatarImageKey));
}

// The avatar goes out at the smallest JPEG quality, which still shows the picture plainly: what the
// server and the app keep looks like what was picked, not a mosaic of flat blocks.
TEST_F(EditInfoViewControllerTest, TheSavedAvatarLooksLikeThePickedPicture) {
    logInAs("xiaoman@example.com", "secret88");
    auto screen = open();
    pickAlbumPicture(testing_support::photoPng(480, 360));
    // Taken before the save, this is the square already cut to upload size, so it can be compared
    // pixel by pixel with the saved copies.
    auto picked = screen->headView()->image();
    ASSERT_TRUE(picked);
    ASSERT_TRUE(tapConfirm());
    ASSERT_TRUE(waitForRequests(UploadRoute));
    ASSERT_TRUE(saveEnds(screen));

    auto sent = kit::ui::Image::fromData(received(UploadRoute).back().files.at(0).content);
    auto kept = kit::ImageLoader::shared()->imageFromMemory(EditInfoViewController::AvatarImageKey);
    ASSERT_TRUE(sent && kept);
    auto keptImage = kit::imageOf(*kept);
    // The same measure is applied to the server's copy and to the one the app keeps, since either
    // could be encoded on its own.
    for (const auto& saved : {sent, keptImage}) {
        ASSERT_EQ(saved->pixelWidth(), picked->pixelWidth());
        double difference = 0;
        for (int y = 0; y < saved->pixelHeight(); ++y) {
            for (int x = 0; x < saved->pixelWidth(); ++x) {
                kit::ui::Color a = saved->pixel(x, y), b = picked->pixel(x, y);
                difference += std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
            }
        }
        // The mean difference per channel in levels of 255; channels run from 0 to 1, hence the
        // factor. A 200 x 200 picture has 120000 channel samples, so a summed difference of about
        // 1412 gives 1412 * 255 / 120000 = 3, and the limit of 6 is reached at about 2824.
        double perChannel = difference * 255 / (3.0 * saved->pixelWidth() * saved->pixelHeight());
        // About 3 at the lowest quality; a mosaic of flat blocks is 13 and more.
        EXPECT_LT(perChannel, 6) << "levels of 255 a channel";
    }
}

TEST_F(EditInfoViewControllerTest, ANewAvatarIsInTheStoredRecordAndTheNextMinePageShowsIt) {
    logInAs("xiaoman@example.com", "secret88");
    // The address the server gives the first picture uploaded in this test, so another upload
    // before the save would change it.
    const std::string uploaded = "/static/uploads/1.jpg";
    auto screen = open();
    // The frame runs along the picture's edges, so the check at the end notices a face that is
    // cropped as well as one that is missing.
    pickAlbumPicture(testing_support::framedPng(400, 400, 60));
    ASSERT_TRUE(tapConfirm());
    ASSERT_TRUE(saveEnds(screen));
    // The end of the save does not cover this step: the record is fetched in a request of its own,
    // so the new address has to be waited for separately.
    ASSERT_TRUE(waitUntil([&] {
        return kit::readText((*MMUserInfoManager::sharedPaser()->curUserInfo())["avatar"], "avatar_200_200") ==
               serverBase() + uploaded;
    })) << "the user is fetched again once the server has the picture";
    advance(0.5);
    transition();
    ASSERT_FALSE(onTop(screen));

    auto root = appNav()->viewControllers().front();
    // The page is made after the save, so it has the stored record and the image cache to go by
    // and no image left from an earlier visit.
    auto page = MineView::initWithFrame(root->view()->bounds());
    root->view()->addSubview(page);
    host().settle();
    EXPECT_TRUE(waitUntil([&] { return !received(uploaded).empty(); })) << "the page loads the new picture";
    ASSERT_TRUE(waitForQuiet());
    ASSERT_TRUE(page->avatar()->currentImage());
    EXPECT_TRUE(testing_support::showsWholeFramedPicture(*page->avatar(), page->avatar()->bounds()))
        << "the 200 x 200 upload shows whole in the circle";
}

// A reply the server gives only once the test lets it go; its thread waits meanwhile, and is let go
// when the test ends in any case.
class GatedReply {
public:
    // The route's handler holds the state through its own shared pointer, so a server thread still
    // waiting does not depend on this object's lifetime. The predicate covers spurious wake-ups
    // and a gate opened before the request came; once open, the gate stays open and later requests
    // are answered at once.
    GatedReply(devserver::DevServer& server, const std::string& path, devserver::Reply reply) {
        server.addRoute(path, [state = m_state, reply](const devserver::ReceivedRequest&) {
            std::unique_lock lock(state->mutex);
            state->changed.wait(lock, [&] { return state->open; });
            return reply;
        });
    }
    // A failing ASSERT returns from the test early. Opening here releases the server's thread even
    // then, so it is not left waiting for good.
    ~GatedReply() { open(); }
    // A copy would share the state, and the destruction of either one would open the gate for
    // both.
    GatedReply(const GatedReply&) = delete;
    GatedReply& operator=(const GatedReply&) = delete;
    void open() {
        // The flag is set under the mutex the waiter checks it with. Otherwise the notification
        // could fall between the waiter's check and its sleep and be lost.
        std::lock_guard lock(m_state->mutex);
        m_state->open = true;
        m_state->changed.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// The Mine page's first download of the avatar (the former face) is still on its way when the
// server accepts a new one picked from the profile screen, and lands before the user's record
// fetched anew: it replaces the new face neither in memory nor on disk, so the page entered again
// shows the new face.
TEST_F(EditInfoViewControllerTest, TheFormerAvatarLandingAfterAnAcceptedNewOneNeverReplacesIt) {
    const std::string formerPath = "/static/goods/1.png";
    const kit::ui::Color green = kit::ui::Color::fromRGB(30, 160, 90);
    logInAs("xiaoman@example.com", "secret88");
    // The gate has to be in place before the page is made, since the page starts the download. Its
    // picture is 120 x 120 and framed, so it matches the new face neither in size nor as a flat
    // green.
    GatedReply formerFace(server(), formerPath,
                          {200, testing_support::framedPng(120, 120, 12), "image/png", {}, false});
    // The root screen shows the Mine page without its bar.
    appNav()->setNavigationBarHidden(true, false);
    // Counted before the page exists, because the login has already posted this notification; the
    // wait below must see a further one, caused by the page.
    size_t refreshes = postsOf("OpenUserInfo");
    auto root = appNav()->viewControllers().front();
    auto page = MineView::initWithFrame(root->view()->bounds());
    root->view()->addSubview(page);
    host().settle();
    // The record the page asks for anew brings the download of the avatar it keeps.
    ASSERT_TRUE(waitUntil([&] { return postsOf("OpenUserInfo") > refreshes; }));
    // From here the former face is truly under way: the server has the request and its thread
    // waits at the gate.
    ASSERT_TRUE(waitForRequests(formerPath));

    ASSERT_TRUE(host().tap(page->avatar()));
    transition();
    auto screen = std::dynamic_pointer_cast<EditInfoViewController>(appNav()->topViewController());
    ASSERT_TRUE(screen);
    pickAlbumPicture(*kit::ui::Image::filled(480, 360, green)->pngData());
    // The user's record fetched anew once the server has the picture comes last.
    size_t recordsAsked = received("User/getUserInfo").size();
    holdServerReply("User/getUserInfo");
    ASSERT_TRUE(tapConfirm());
    ASSERT_TRUE(saveEnds(screen));
    ASSERT_TRUE(isShowing("修改完成"));
    ASSERT_TRUE(waitForRequests("User/getUserInfo", recordsAsked + 1));
    // The order is the point of the test: the upload is accepted, the new record is asked for but
    // held, and only now does the former face arrive. The empty queue awaited next means it has
    // landed and had its chance to overwrite the new one.
    formerFace.open();
    ASSERT_TRUE(waitUntil([] { return kit::ImageLoader::shared()->pendingCount() == 0; }));
    server().clearReplies();
    releaseReplies();
    ASSERT_TRUE(waitForQuiet());
    advance(0.5);
    transition();
    ASSERT_FALSE(onTop(screen));
    ASSERT_TRUE(waitForQuiet());

    // The new face is the green 200 x 200 upload; the former one a picture of the page's 50-pt circle.
    auto isNewFace = [&](const kit::ui::ImagePtr& image) {
        // Size tells the two faces apart first: the upload is 200 pixels wide, the former one is
        // read for a 50-point circle. The colour is compared with a tolerance, as JPEG does not
        // give the exact green back: 0.1 over the three channels is about 25 levels of 255 in all.
        if (!image || image->pixelWidth() != EditInfoViewController::AvatarPixels) {
            return false;
        }
        kit::ui::Color middle = image->pixel(image->pixelWidth() / 2, image->pixelHeight() / 2);
        return std::abs(middle.red - green.red) + std::abs(middle.green - green.green) +
                   std::abs(middle.blue - green.blue) <
               0.1;
    };
    auto loader = kit::ImageLoader::shared();
    auto kept = loader->imageFromMemory(EditInfoViewController::AvatarImageKey);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(isNewFace(kit::imageOf(*kept))) << "in memory";
    // Read straight from the file, so a correct copy in memory cannot hide a former face on disk.
    EXPECT_TRUE(isNewFace(kit::ui::Image::fromFile(loader->diskPath(EditInfoViewController::AvatarImageKey))))
        << "on disk";
    // After a memory warning the page, entered again, shows the kept face while its address loads.
    loader->clearMemory();
    page->removeFromSuperview();
    page = MineView::initWithFrame(root->view()->bounds());
    // Checked without settling first. Memory has just been emptied, so the face shown here comes
    // from the disk.
    EXPECT_TRUE(isNewFace(page->avatar()->currentImage())) << "on the page";
}

TEST_F(EditInfoViewControllerTest, ARefusedOrFailedSaveStoresNothingShowsWhyAndCanBeTriedAgain) {
    logInAs("xiaoman@example.com", "secret88");
    auto screen = open();
    edit(screen->nickLabel(), "管理员");

    // The envelope's first argument is the result code: 0 means accepted, any other used in these
    // tests means refused, with the second as the reason. The HTTP request itself succeeds here,
    // whereas the next attempt gets no answer at all.
    setApiReply(ProfileRoute, devserver::envelope(2, "昵称含有不允许的词"));
    ASSERT_TRUE(tapConfirm());
    ASSERT_TRUE(saveEnds(screen));
    EXPECT_TRUE(isShowing("修改失败"));
    EXPECT_TRUE(isShowing("昵称含有不允许的词")) << "the server's reason";
    EXPECT_TRUE(onTop(screen));
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
    EXPECT_EQ(stored("user_name"), "林小满");
    EXPECT_EQ(mine->ends, 0);

    stopServer();
    ASSERT_TRUE(tapConfirm());
    ASSERT_TRUE(saveEnds(screen));
    EXPECT_TRUE(isShowing("修改失败"));
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled()) << "no reply at all leaves the screen usable";
    EXPECT_EQ(stored("user_name"), "林小满");

    restartServer();
    // The nickname is not typed again, so this also shows that the edit outlived both failures.
    ASSERT_TRUE(tapConfirm());
    ASSERT_TRUE(saveEnds(screen));
    transition();
    EXPECT_FALSE(onTop(screen)) << "without a picture the screen closes at once";
    EXPECT_EQ(mine->ends, 1);
    EXPECT_EQ(stored("user_name"), "管理员");
    EXPECT_TRUE(received(UploadRoute).empty()) << "texts alone send no picture";
}

// The upload ends for the screen as a cancelled one: the wait box goes without a failure, and the
// screen takes touches and may save again.
TEST_F(EditInfoViewControllerTest, AnAvatarAcceptedAfterALogoutIsNotKeptForTheNextUserAndTheWaitEnds) {
    logInAs("xiaoman@example.com", "secret88");
    auto screen = open();
    pickAlbumPicture();
    devserver::Reply accepted = devserver::replyOf(200, devserver::envelope(0, ""), "text/html");
    // The server receives the picture but its answer waits for releaseReplies(), which leaves room
    // for the change of user while the upload is under way.
    accepted.hold = true;
    setReply(UploadRoute, accepted);
    ASSERT_TRUE(tapConfirm());
    ASSERT_TRUE(waitForRequests(UploadRoute));
    EXPECT_EQ(received(UploadRoute).back().header("usersign"), XiaomanSign);

    // Xiaoman logs out and somebody else logs in while the picture is still on its way.
    kit::AppContext::current().settings().removeObjectForKey("CurrentUser");
    MMUserInfoManager::sharedPaser()->storeUserInfo(
        {{"uid", 10002}, {"isActived", true}, {"user_name", "周末"}, {"user_sign", "b7e20c41"}});
    releaseReplies();
    ASSERT_TRUE(waitForQuiet());
    host().settle();
    // The avatar is kept under one fixed key whoever is logged in, so storing it now would show
    // the first user's face as the second user's.
    EXPECT_FALSE(kit::ImageLoader::shared()->isOnDisk(EditInfoViewController::AvatarImageKey));
    EXPECT_FALSE(kit::ImageLoader::shared()->imageFromMemory(EditInfoViewController::AvatarImageKey));
    EXPECT_FALSE(isShowing("修改完成"));
    EXPECT_EQ(stored("user_name"), "周末");
    EXPECT_FALSE(screen->isSaving());
    EXPECT_FALSE(isShowing("修改中，请稍后"));
    EXPECT_FALSE(isShowing("修改失败")) << "nothing failed";
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
    EXPECT_TRUE(onTop(screen));

    // Drops the held reply set above, so the second attempt is answered by the server's usual
    // route.
    server().clearReplies();
    ASSERT_TRUE(tapConfirm());
    EXPECT_TRUE(waitForRequests(UploadRoute, 2)) << "the picture may be saved again";
}

TEST_F(EditInfoViewControllerTest, ARefusedAvatarUploadKeepsTheScreenAndSendsNoProfileUpdate) {
    logInAs("xiaoman@example.com", "secret88");
    auto screen = open();
    pickAlbumPicture();
    // A refusal inside a normal 200 reply. The second attempt below gets a 404 with a body that is
    // no envelope, and both must end in the same way: failure shown, screen kept.
    setReply(UploadRoute, devserver::replyOf(200, devserver::envelope(1, "图片太大"), "text/html"));
    ASSERT_TRUE(tapConfirm());
    ASSERT_TRUE(saveEnds(screen));
    EXPECT_TRUE(isShowing("修改失败"));
    EXPECT_TRUE(onTop(screen));
    EXPECT_FALSE(kit::ImageLoader::shared()->isOnDisk(EditInfoViewController::AvatarImageKey));

    setReply(UploadRoute, devserver::replyOf(404, "<html>no</html>", "text/html"));
    ASSERT_TRUE(tapConfirm());
    ASSERT_TRUE(saveEnds(screen));
    EXPECT_TRUE(isShowing("修改失败"));
    EXPECT_TRUE(received(ProfileRoute).empty()) << "a picture alone sends no profile update";
    // One request per tap: the picture is still there to send after the first refusal, and neither
    // failure is retried by itself.
    EXPECT_EQ(received(UploadRoute).size(), 2u);
}

TEST_F(EditInfoViewControllerTest, AnEmptyIntroductionIsRefusedBeforeAnythingIsSent) {
    logInAs("nophone@example.com", "nophone1");
    auto screen = open();
    // Only the nickname is edited, yet the save is refused: this account's introduction is empty,
    // and the check looks at every text to be sent, not just the changed one.
    edit(screen->nickLabel(), "新名字");
    ASSERT_TRUE(tapConfirm());
    EXPECT_TRUE(isShowing("简介不能为空"));
    ASSERT_TRUE(tapText("确定"));
    advance(1);
    host().settle();
    EXPECT_TRUE(received(ProfileRoute).empty());
    EXPECT_TRUE(onTop(screen));
    // The refusal comes before a save starts, so the button must still work once the alert is
    // closed.
    EXPECT_TRUE(pictureButton("confirm.png")->isEnabled());
}

// The screen is opened while the number is still empty and stays open throughout the binding, so
// any copy of the record it took on opening is out of date by the time it saves. The save has to
// write its texts into the current record instead of putting that copy back.
TEST_F(EditInfoViewControllerTest, ANumberBoundFromTheScreenShowsAndSurvivesALaterSave) {
    logInAs("nophone@example.com", "nophone1");
    const std::string number = "13600136000";
    auto screen = open();
    ASSERT_TRUE(tapText("绑定手机"));
    transition();
    typeInto("请输入手机号", number);
    ASSERT_TRUE(tapText("下一步"));
    ASSERT_TRUE(waitUntil(
        [&] { return std::dynamic_pointer_cast<BindingViewController>(appNav()->topViewController()) != nullptr; }));
    transition();
    // The code is looked up in what the server told this number. If none was told, an empty text
    // is typed and the test fails at the wait for success below, without an exception.
    typeInto("验证码", testing_support::codeToldFor(server().told(), number).value_or(""));
    ASSERT_TRUE(tapText("提交"));
    ASSERT_TRUE(waitForText("恭喜您绑定成功"));
    ASSERT_TRUE(tapText("确定"));
    advance(1);
    transition();
    ASSERT_TRUE(onTop(screen));
    EXPECT_TRUE(isShowing("136****6000")) << "without reloading the screen";

    // A server that takes the update without sending the record back: the screen stores it.
    setApiReply(ProfileRoute, devserver::envelope(0, ""));
    edit(screen->nickLabel(), "已绑定");
    edit(screen->introLabel(), "手机也绑好了");
    EXPECT_TRUE(isShowing("136****6000"));
    ASSERT_TRUE(tapConfirm());
    ASSERT_TRUE(saveEnds(screen));
    EXPECT_EQ(stored("user_name"), "已绑定");
    EXPECT_EQ(stored("intro"), "手机也绑好了");
    EXPECT_EQ(stored("mobile_number"), number) << "the older copy does not bring back the empty number";
}

TEST_F(EditInfoViewControllerTest, BackAfterAnEditAsksWhetherToSave) {
    logInAs("xiaoman@example.com", "secret88");
    // Declining comes first, so the single profile request counted after the loop can be put down
    // to the second answer.
    for (const char* answer : {"取消", "确定"}) {
        SCOPED_TRACE(answer);
        auto screen = open();
        edit(screen->introLabel(), "换个简介");
        ASSERT_TRUE(host().tap(pictureButton("goBack.png")));
        ASSERT_TRUE(isShowing("是否保存修改"));
        ASSERT_TRUE(tapText(answer));
        // Matters for "确定", which saves before the screen closes. After "取消" no save runs and this
        // returns at once.
        ASSERT_TRUE(saveEnds(screen));
        transition();
        EXPECT_FALSE(onTop(screen));
    }
    EXPECT_EQ(received(ProfileRoute).size(), 1u) << "only \"确定\" saves";
    EXPECT_EQ(stored("intro"), "换个简介");

    // Opened anew and left alone, to show that the question hangs on an edit and not on the back
    // button itself.
    auto untouched = open();
    ASSERT_TRUE(host().tap(pictureButton("goBack.png")));
    transition();
    EXPECT_FALSE(isShowing("是否保存修改"));
    EXPECT_FALSE(onTop(untouched));
}

TEST_F(EditInfoViewControllerTest, TheCameraOpensOnTheFrontCameraOnlyWhereThereIsOne) {
    logInAs("xiaoman@example.com", "secret88");
    auto screen = open();
    tapAvatarRow();
    ASSERT_TRUE(host().tap(pictureButton("head_camera.png")));
    advance(1);
    EXPECT_FALSE(appNav()->presentedViewController()) << "no camera: the chooser only closes";
    EXPECT_FALSE(pictureButton("head_camera.png"));

    kit::PhotoLibrary::shared()->setCameraAvailable(true, true);
    // A flat colour, so the exact comparison at the end holds wherever the square is cut from the
    // 640 x 480 frame.
    kit::PhotoLibrary::shared()->setCameraFrame(kit::ui::Image::filled(640, 480, kit::ui::Color::fromRGB(200, 20, 20)));
    tapAvatarRow();
    ASSERT_TRUE(host().tap(pictureButton("head_camera.png")));
    advance(1);
    auto picker = std::dynamic_pointer_cast<kit::ui::ImagePickerController>(appNav()->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), kit::PhotoSource::Camera);
    EXPECT_EQ(picker->cameraDevice(), kit::ui::CameraDevice::Front);
    EXPECT_TRUE(picker->allowsEditing());
    ASSERT_TRUE(tapText("拍照"));
    advance(1);
    EXPECT_EQ(screen->headView()->image()->pixelWidth(), 200);
    // Compared exactly, without the tolerance an uploaded picture needs: the screen shows the
    // picked square before any JPEG encoding.
    EXPECT_EQ(screen->headView()->image()->pixel(100, 100), kit::ui::Color::fromRGB(200, 20, 20));
    EXPECT_TRUE(pictureButton("confirm.png"));
}

// The album chooser of the avatar says so when the album holds no picture, in a line centred in the
// room under its bar, as the phone's own chooser does; with a picture it shows the picture and no line.
TEST_F(EditInfoViewControllerTest, TheAlbumChooserSaysWhenTheAlbumHasNoPicture) {
    logInAs("xiaoman@example.com", "secret88");
    open();
    const auto album = kit::PhotoLibrary::shared()->folder();
    for (const bool withPicture : {false, true}) {
        SCOPED_TRACE(withPicture ? "a picture" : "no picture");
        // The folder is emptied and made again in each pass, so the first finds an album that
        // exists but holds nothing and the second exactly one picture.
        std::filesystem::remove_all(album);
        std::filesystem::create_directories(album);
        if (withPicture) {
            ASSERT_TRUE(kit::writeFileAtomically(
                album / "IMG_0001.png", *kit::ui::Image::filled(480, 360, kit::ui::Color::white())->pngData()));
        }
        tapAvatarRow();
        ASSERT_TRUE(host().tap(pictureButton("head_library.png")));
        advance(1);
        ASSERT_TRUE(std::dynamic_pointer_cast<kit::ui::ImagePickerController>(appNav()->presentedViewController()));
        // The pictures of the grid load in the background; an empty queue means what shows now is
        // final.
        ASSERT_TRUE(waitUntil([] { return kit::ImageLoader::shared()->pendingCount() == 0; }));
        EXPECT_EQ(isShowing(kit::ui::AlbumGrid::EmptyAlbumText), !withPicture);
        EXPECT_EQ(bool(host().findTag(1)), withPicture);
        if (!withPicture) {
            // What shows under the bar, on black, is the line alone, in the middle of that room.
            auto frame = host().window()->render(1);
            // The box around all pixels that are not black, started inside out. If nothing is lit,
            // right stays -1 and left stays the full width, and the check after the loops fails
            // rather than measuring an empty box.
            int left = frame->pixelWidth(), right = -1, top = frame->pixelHeight(), bottom = -1;
            for (int y = int(kit::ui::AlbumGrid::Top); y < frame->pixelHeight(); ++y) {
                for (int x = 0; x < frame->pixelWidth(); ++x) {
                    if (frame->pixel(x, y) != kit::ui::Color::black()) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            }
            ASSERT_GE(right, left) << "something shows";
            EXPECT_NEAR((left + right) / 2.0, frame->pixelWidth() / 2.0, 2);
            // The middle is that of the room under the bar, not of the whole window. With a bar of
            // 64 and a height of 480, for instance, it would be (64 + 480) / 2 = 272 and not 240.
            EXPECT_NEAR((top + bottom) / 2.0, (kit::ui::AlbumGrid::Top + frame->pixelHeight()) / 2.0, 2);
        }
        ASSERT_TRUE(tapText("取消"));
        advance(1);
        ASSERT_FALSE(appNav()->presentedViewController());
    }
}

TEST_F(EditInfoViewControllerTest, APictureTakenBeforeTheStoredAvatarArrivesStays) {
    logInAs("xiaoman@example.com", "secret88");
    std::string avatarURL =
        kit::readText((*MMUserInfoManager::sharedPaser()->curUserInfo())["avatar"], "avatar_200_200");
    // Cuts the server's base off the address, since replies are set by path. This needs the stored
    // address to begin with that base.
    std::string avatarPath = avatarURL.substr(serverBase().size());
    devserver::Reply avatar;
    avatar.body = *kit::ui::Image::filled(120, 120, kit::ui::Color::fromRGB(20, 20, 200))->pngData();
    avatar.contentType = "image/png";
    avatar.hold = true;
    // Set before the screen opens, so the screen's own request for the avatar is the one held.
    setReply(avatarPath, avatar);
    auto screen = open();
    kit::PhotoLibrary::shared()->setCameraAvailable(true, true);
    kit::PhotoLibrary::shared()->setCameraFrame(kit::ui::Image::filled(640, 480, kit::ui::Color::fromRGB(200, 20, 20)));
    tapAvatarRow();
    ASSERT_TRUE(host().tap(pictureButton("head_camera.png")));
    advance(1);
    ASSERT_TRUE(tapText("拍照"));
    advance(1);

    avatar.hold = false;
    // The reply is replaced by one that is not held before the waiting one is released; otherwise
    // the load started below could be held in its turn.
    setReply(avatarPath, avatar);
    releaseReplies();
    // Any load of the avatar from now on lands together with the screen's own, had it gone on.
    bool arrived = false;
    auto load = kit::ImageLoader::shared()->loadImage(
        avatarURL, [&](std::shared_ptr<const kit::DecodedImage> image, std::optional<kit::HttpError>,
                       kit::ImageCacheType) { arrived = image != nullptr; });
    ASSERT_TRUE(waitUntil([&] { return arrived; }));
    host().settle();
    // Both properties tell the pictures apart: the camera's is a red square of 200 pixels, the
    // stored avatar a blue one of 120.
    EXPECT_EQ(screen->headView()->image()->pixelWidth(), 200);
    EXPECT_EQ(screen->headView()->image()->pixel(100, 100), kit::ui::Color::fromRGB(200, 20, 20));
}

TEST_F(EditInfoViewControllerTest, LoggingOutAsksFirstAndLeavesTheLogoutToTheMinePage) {
    logInAs("xiaoman@example.com", "secret88");
    auto screen = open();
    ASSERT_TRUE(tapText("退出当前账号"));
    ASSERT_TRUE(tapText("取消"));
    advance(1);
    EXPECT_EQ(mine->logouts, 0);
    EXPECT_TRUE(onTop(screen));

    ASSERT_TRUE(tapText("退出当前账号"));
    ASSERT_TRUE(tapText("退出登录"));
    // Checked before time advances: the page is told at the tap itself, and the screen closes
    // afterwards. The screen does not log out on its own; it passes that to its delegate.
    EXPECT_EQ(mine->logouts, 1);
    advance(0.2);
    transition();
    EXPECT_FALSE(onTop(screen));
}

} // namespace

} // namespace edit_info_view_controller_test
