// The seller picture upload against the local server: what goes on the wire (headers, the one
// picture part), whose signature the server accepts, which replies give an image id, which cached
// pictures leave the cache, and that a QR code survives its encoding.
#include "WsImageUpload.h"

#include "net/MMSignedUpload.h"
#include "store/StoredCurrentUser.h"
#include "support/ScreenTest.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/Image.h"
#include "kit/ui/ViewController.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <optional>
#include <string>

namespace ws_image_upload_test {

namespace {

constexpr const char* UploadRoute = "FxWeb/uploadWxImages";
// The plus and the slash would be altered by URL encoding, so comparing the received header with
// this text also shows that the sign travels as it is stored.
constexpr const char* UserSign = "u+sign/x";

// Fixture that calls WsImageUpload directly on top of a plain view controller. upload() turns the
// asynchronous answer into a return value, answerUpload() sets what the local server will reply,
// and received(UploadRoute) shows what arrived there.
class WsImageUploadTest : public testing_support::ScreenTest {
protected:
    void SetUp() override {
        showScreen([] { return std::make_shared<kit::ui::ViewController>(); });
    }
    static void logIn() {
        // A failed ASSERT returns from this helper only, not from the test that called it, so the
        // test would go on with nobody logged in.
        ASSERT_TRUE(storeCurrentUser({{"uid", "10001"}, {"isActived", true}, {"user_sign", UserSign}}));
    }
    static std::string avatarData() {
        return *WsImageUpload::pictureData(*kit::ui::Image::filled(400, 400, kit::ui::Color::fromRGB(40, 120, 200)),
                                           WsImageUpload::AvatarType);
    }
    // Uploads and waits for the answer: the image id, or nullopt for a failure.
    std::optional<int64_t> upload(std::string data = avatarData(), std::string replacedURL = {}) {
        // The handler holds both locals by reference, so the function must stay in waitUntil until
        // the handler has run. A separate flag is needed because nullopt is itself an answer,
        // meaning failure, and could not be told from silence.
        bool answered = false;
        std::optional<int64_t> imgId;
        auto task =
            WsImageUpload::postHeadImage(std::move(data), std::move(replacedURL), [&](std::optional<int64_t> id) {
                answered = true;
                imgId = id;
            });
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void. A null task
        // would mean that no upload was started, as with empty picture data.
        EXPECT_TRUE(task);
        EXPECT_TRUE(waitUntil([&] { return answered; }));
        return imgId;
    }
    void answerUpload(devserver::Reply reply) { setReply(UploadRoute, std::move(reply)); }
    // Replies are labelled text/html because that is the type under which the upload accepts its
    // JSON; the table of replies below has a row where the type alone rules success out.
    static devserver::Reply html(std::string body) { return devserver::replyOf(200, std::move(body), "text/html"); }
};

TEST_F(WsImageUploadTest, SignsTheTimestampAndTheUsersSignBetweenTheConfiguredPrefixAndSuffix) {
    // Known vectors for the built-in prefix "aF3x" and suffix "9bQe" at the test clock's start.
    EXPECT_EQ(MMSignedUpload::signedHeaders({{"timestamp", "1797037200"}, {"user_sign", UserSign}}),
              (kit::HttpHeaders{{"timestamp", "1797037200"},
                                {"usersign", UserSign},
                                {"sign", "711d3fa83700ec96f0779dc0c6a693942b740c90"}}));
    // Without a user the usersign header is left out altogether, not sent empty, and the signature
    // differs because it covers the time alone.
    EXPECT_EQ(MMSignedUpload::signedHeaders({{"timestamp", "1797037200"}}),
              (kit::HttpHeaders{{"timestamp", "1797037200"}, {"sign", "95d8f0314dcb49fb4d585ee8d1da953b9f588acf"}}));

    // A post's own fields are signed too, in key order before the time and the user.
    logIn();
    // The user's sign is not passed in here: signatureDictionary takes it from the stored user, so
    // logIn() has to come first or the expected signature would not match.
    auto dictionary = MMSignedUpload::signatureDictionary("1797037200", {{"is_delete", "0"}, {"ac_id", "7"}});
    EXPECT_EQ(MMSignedUpload::signedHeaders(dictionary).back().second, "0d75255d94ada132d40938cfc95899b1de476c95");
}

TEST_F(WsImageUploadTest, PostsOnePicturePartWithTheSigningHeadersTheServerAccepts) {
    // Nobody has to come before the user: nothing inside the loop logs out, so the reverse order
    // would send the sign in both rounds.
    for (bool loggedIn : {false, true}) {
        SCOPED_TRACE(loggedIn ? "a user" : "nobody");
        server().clearRequests();
        if (loggedIn) {
            logIn();
        }
        std::string data = avatarData();
        // An empty optional compares less than any number, so a failed upload fails this check
        // too. The data is passed as a copy because the original is compared with the received
        // bytes below.
        EXPECT_GT(upload(data), 0);

        auto requests = received(UploadRoute);
        ASSERT_EQ(requests.size(), 1u);
        const devserver::ReceivedRequest request = requests.front();
        EXPECT_EQ(request.method, "POST");
        EXPECT_TRUE(request.signatureValid);
        EXPECT_EQ(request.header("timestamp"), "1797037200");
        // Comparing optionals tells a missing header from an empty one: with nobody logged in the
        // header must be absent.
        EXPECT_EQ(request.header("usersign"), loggedIn ? std::optional<std::string>(UserSign) : std::nullopt);
        // Only the beginning is compared, since the boundary after it is not fixed. A missing
        // header becomes an empty string and fails.
        EXPECT_TRUE(request.header("content-type").value_or("").starts_with("multipart/form-data; boundary="));
        ASSERT_EQ(request.files.size(), 1u);
        EXPECT_EQ(request.files[0].field, "file");
        EXPECT_EQ(request.files[0].filename, "tmp.jpg");
        EXPECT_EQ(request.files[0].contentType, "image/jpeg");
        EXPECT_EQ(request.files[0].content, data);
        EXPECT_TRUE(request.pairs.empty()) << "no form fields besides the picture";
    }
}

TEST_F(WsImageUploadTest, AServerWithOtherKeysRefusesTheSignatureAndTheUploadFails) {
    logIn();
    // The new server checks with another prefix and suffix while the app goes on signing with its
    // own, so the same upload that succeeds elsewhere is now refused.
    restartServer({"zzzz", "yyyy"});
    EXPECT_EQ(upload(), std::nullopt);
    // The request does reach the server and is recorded with an invalid signature, which shows
    // that the failure comes from the refusal and not from a lost connection.
    ASSERT_EQ(received(UploadRoute).size(), 1u);
    EXPECT_FALSE(received(UploadRoute).front().signatureValid);
}

TEST_F(WsImageUploadTest, OnlyAnAcceptedReplyWithAnImageIdCountsAsSuccess) {
    logIn();
    struct Case {
        const char* what;
        devserver::Reply reply;
        std::optional<int64_t> imgId;
    } cases[] = {
        {"success", html(R"({"errno":0,"errmsg":"","data":{"img_id":"42"}})"), 42},
        {"server error", html(R"({"errno":5,"errmsg":"上传失败","data":{"img_id":43}})"), std::nullopt},
        {"no errno", html(R"({"errmsg":"","data":{"img_id":44}})"), std::nullopt},
        {"null errno", html(R"({"errno":null,"data":{"img_id":44}})"), std::nullopt},
        {"no id", html(R"({"errno":0,"errmsg":"","data":{}})"), std::nullopt},
        {"id 0", html(R"({"errno":0,"errmsg":"","data":{"img_id":0}})"), std::nullopt},
        {"data not an object", html(R"({"errno":0,"errmsg":"","data":[45]})"), std::nullopt},
        {"JSON served as JSON", devserver::replyOf(200, R"({"errno":0,"data":{"img_id":46}})"), std::nullopt},
        {"not JSON", html("<html>busy</html>"), std::nullopt},
        {"HTTP error", devserver::replyOf(500, R"({"errno":0,"data":{"img_id":47}})", "text/html"), std::nullopt},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        answerUpload(c.reply);
        EXPECT_EQ(upload(), c.imgId);
    }
    // This has to stay last, as no row could be answered afterwards. A failed connection reaches
    // the handler as nullopt, just like a refused reply.
    stopServer();
    EXPECT_EQ(upload(), std::nullopt) << "no server";
}

TEST_F(WsImageUploadTest, EmptyPictureDataSendsNothing) {
    bool answered = false;
    // Nothing is started, so the returned task is null and the handler is not called. A caller
    // that waits for the handler must therefore look at the task first.
    EXPECT_FALSE(WsImageUpload::postHeadImage("", {}, [&](std::optional<int64_t>) { answered = true; }));
    // Gives a late callback or request a second to show up before its absence is checked.
    advance(1);
    EXPECT_FALSE(answered);
    EXPECT_TRUE(received(UploadRoute).empty());
}

TEST_F(WsImageUploadTest, ASuccessfulUploadRemovesOnlyTheReplacedPictureFromTheImageCache) {
    logIn();
    auto loader = kit::ImageLoader::shared();
    auto picture = kit::ImageLoader::decode(*kit::ui::Image::filled(4, 4, kit::ui::Color::white())->pngData());
    const std::string replaced = "http://pics.example.com/avatar.jpg";
    const std::string other = "http://pics.example.com/goods.jpg";
    for (const std::string& url : {replaced, other}) {
        loader->storeImage(std::make_shared<const kit::DecodedImage>(*picture), url);
    }
    // The disk copies are written some time after storeImage. Without this wait, a missing file at
    // the end could mean that it had not been written yet instead of that it was removed.
    ASSERT_TRUE(waitUntil([&] { return loader->isOnDisk(replaced) && loader->isOnDisk(other); }));

    // The failure is tried first, while the picture is still cached; after the success there would
    // be nothing left to show that a failure keeps it.
    answerUpload(html(R"({"errno":1,"errmsg":"上传失败"})"));
    EXPECT_EQ(upload(avatarData(), replaced), std::nullopt);
    EXPECT_TRUE(loader->imageFromMemory(replaced)) << "a failed upload changes no picture";

    answerUpload(html(R"({"errno":0,"errmsg":"","data":{"img_id":9}})"));
    EXPECT_EQ(upload(avatarData(), replaced), 9);
    EXPECT_FALSE(loader->imageFromMemory(replaced));
    EXPECT_FALSE(loader->isOnDisk(replaced));
    EXPECT_TRUE(loader->imageFromMemory(other));
    EXPECT_TRUE(loader->isOnDisk(other));
}

TEST_F(WsImageUploadTest, AnAnswerForAUserWhoHasLoggedOutChangesNothingForTheNextOne) {
    auto loader = kit::ImageLoader::shared();
    auto picture = kit::ImageLoader::decode(*kit::ui::Image::filled(4, 4, kit::ui::Color::white())->pngData());
    const std::string replaced = "http://pics.example.com/avatar.jpg";
    struct Case {
        const char* sentFor;   // the stored user's sign when the upload starts ("" for nobody)
        const char* arrivesAt; // ... and when its answer arrives; nullptr for logged out
        // True when the answer counts: the id is passed on and the replaced picture leaves the
        // cache. False means nullopt and an untouched cache.
        bool handedOn;
    } cases[] = {
        {"u1", nullptr, false}, {"u1", "u2", false}, {"u1", "u1", true}, {"", "u1", true}, {"", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sentFor) + " -> " + (c.arrivesAt ? c.arrivesAt : "nobody"));
        server().clearRequests();
        // Stored anew in each round because a row that counts has removed it.
        loader->storeImage(std::make_shared<const kit::DecodedImage>(*picture), replaced);
        kit::AppContext::current().settings().removeObjectForKey("CurrentUser");
        if (*c.sentFor) {
            ASSERT_TRUE(storeCurrentUser({{"uid", "10001"}, {"user_sign", c.sentFor}}));
        }
        devserver::Reply reply = html(R"({"errno":0,"errmsg":"","data":{"img_id":9}})");
        // The server keeps the reply back until releaseReplies(), which leaves room to change the
        // user between the request and its answer.
        reply.hold = true;
        answerUpload(reply);
        // The owner hears the end either way, so that it stops waiting; only the answer of the user
        // still there brings the picture's id.
        std::optional<std::optional<int64_t>> heard;
        auto task =
            WsImageUpload::postHeadImage(avatarData(), replaced, [&](std::optional<int64_t> imgId) { heard = imgId; });
        // The user may be changed only once the request has arrived, so that it was certainly sent
        // for the first one.
        ASSERT_TRUE(waitForRequests(UploadRoute));

        kit::AppContext::current().settings().removeObjectForKey("CurrentUser");
        if (c.arrivesAt) {
            // The uid differs from the first user's even in the row from u1 to u1, which still
            // counts: it is the sign that decides whether the user is the same.
            ASSERT_TRUE(storeCurrentUser({{"uid", "10002"}, {"user_sign", c.arrivesAt}}));
        }
        releaseReplies();
        ASSERT_TRUE(waitForQuiet());
        ASSERT_TRUE(heard.has_value());
        EXPECT_EQ(heard->has_value(), c.handedOn);
        EXPECT_EQ(loader->imageFromMemory(replaced) == nullptr, c.handedOn) << "the cached picture is removed";
    }
}

TEST_F(WsImageUploadTest, AQRCodeKeepsItsModulesWhileAnAvatarIsSentAsSmallAsPossible) {
    // A QR-like pattern of black and white 8-pixel modules.
    constexpr int Size = 200;
    constexpr int Module = 8;
    std::string pixels(Size * Size * 4, '\0');
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            // Integer division gives the module's column and row. In the top row, column 0 gives 0
            // and is dark, column 1 gives 7 % 5 = 2 and is light, column 3 gives 21 % 5 = 1 and is
            // dark.
            bool dark = ((x / Module) * 7 + (y / Module) * 3) % 5 < 2;
            for (int channel = 0; channel < 3; ++channel) {
                pixels[(y * Size + x) * 4 + channel] = static_cast<char>(dark ? 0 : 255);
            }
            pixels[(y * Size + x) * 4 + 3] = static_cast<char>(255);
        }
    }
    auto code = kit::ui::Image::fromARGB32(Size, Size, Size * 4,
                                           {reinterpret_cast<const std::uint8_t*>(pixels.data()), pixels.size()});
    ASSERT_TRUE(code);

    auto qrData = WsImageUpload::pictureData(*code, WsImageUpload::QRCodeType);
    auto avatarData = WsImageUpload::pictureData(*code, WsImageUpload::AvatarType);
    ASSERT_TRUE(qrData && avatarData);
    // Both come from the same picture, so the difference in size is due to the type alone.
    EXPECT_LT(avatarData->size(), qrData->size());

    auto decoded = kit::ui::Image::fromData(*qrData);
    ASSERT_TRUE(decoded);
    int misread = 0;
    // Samples the middle of each module, at 4, 12 and so on up to 196, which makes 25 by 25 points
    // away from the edges, where lossy encoding blurs most.
    for (int y = Module / 2; y < Size; y += Module) {
        for (int x = Module / 2; x < Size; x += Module) {
            // A plain char may be signed, and white would then read as -1 instead of 255.
            int expected = static_cast<unsigned char>(pixels[(y * Size + x) * 4]);
            // The decoded red runs from 0 to 1 and is scaled to 255. With a tolerance of 40, black
            // may come back as up to 40 and white as no less than 215.
            if (std::abs(static_cast<int>(decoded->pixel(x, y).red * 255) - expected) > 40) {
                ++misread;
            }
        }
    }
    EXPECT_EQ(misread, 0);
}

} // namespace

} // namespace ws_image_upload_test
