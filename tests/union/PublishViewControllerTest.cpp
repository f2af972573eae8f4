// The seller profile form against the local server: pictures are uploaded as they are chosen, the
// checks stop a publish that lacks something, a publish sends the form as the server checks it and
// tells the openers, a refused publish changes nothing, and the text limits hold.
#include "PublishViewController.h"

#include "SellerScreenTest.h"

#include "store/WeiXinModel.h"
#include "widgets/UploadWaitView.h"

#include "kit/net/ImageLoader.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/NavigationController.h"

#include <nlohmann/json.hpp>

#include <string>

namespace publish_view_controller_test {

namespace {

// These two strings pick out the form's requests in the waits, in received and in the held or
// replaced replies, so a reply set for a route and the requests read back later concern the same
// call.
constexpr const char* PublishRoute = "WsApp/createWeixin";
constexpr const char* UploadRoute = "FxWeb/uploadWxImages";

using union_tests::NewSellerSign;
using union_tests::SellerSign;

// Each test stores a user with logIn before it calls open, because the form fills its WeChat and
// QQ fields from that user's union record. The test then works the form through taps and typing,
// and reads the outcome from three places: the requests the server received, the posts the base
// fixture writes down, and the block's count and result kept here.
class PublishViewControllerTest : public union_tests::SellerScreenTest {
protected:
    // Type, profile and block are set before the push, so the form has them by the time its view
    // appears. A null profile skips setWeixinModel altogether, which is how a test opens the form
    // for editing without a record. The returned pointer keeps the form readable after it has left
    // the navigation stack.
    std::shared_ptr<PublishViewController> open(int64_t type, std::shared_ptr<WeiXinModel> profile = nullptr) {
        auto form = std::make_shared<PublishViewController>();
        form->setType(type);
        if (profile) {
            form->setWeixinModel(profile);
        }
        form->setBlock([this](const std::shared_ptr<WeiXinModel>& result) {
            ++blockCalls;
            blockProfile = result;
        });
        appNav()->pushViewController(form, true);
        transition();
        return form;
    }
    // The seller's published profile as the server has it.
    std::shared_ptr<WeiXinModel> serverProfile() {
        // Each call parses a new record, so a test that wants to see the record change must keep
        // the pointer it passed to open.
        auto reply = nlohmann::json::parse(fixtureSellerProfile());
        return WeiXinModel::jsonPaserOneWeiXinWithDictionary(reply);
    }
    // The ids are text here, as "21" and "22", while the form reports them as the numbers 21 and
    // 22. The picture addresses are also the keys under which the failed-upload test seeds the
    // image loader.
    static std::string fixtureSellerProfile() {
        return R"({"id":"201","user_id":"10002","weixin_id":"zhoumo_shop","qq_number":"20150601","weixin_name":"周末小店",
                  "desc":"周末小店，好物分享。","wx_status":"1","wx_avatar_img":"http://pics.example.com/avatar.jpg",
                  "qr_code_img":"http://pics.example.com/qr.jpg","wx_avatar_img_id":"21","qr_code_img_id":"22"})";
    }
    // The function returns void because the ASSERT macros need it. A failed one leaves only this
    // helper, and the calling test goes on to its next line.
    void choosePicture(const std::shared_ptr<kit::ui::ImageView>& picture, kit::ui::Color colour) {
        ASSERT_TRUE(host().tap(picture));
        pickAlbumPicture(colour);
    }
    // The form takes no touches while it works, so the return of interaction marks the end of an
    // upload and of a refused publish alike. True says only that the form is usable again; whether
    // the work succeeded has to be read from the ids, pictures or posts.
    bool uploadsEnd(const std::shared_ptr<PublishViewController>& form) {
        return waitUntil([&] { return form->view()->isUserInteractionEnabled(); });
    }
    // The tap gives the input the focus and the text then goes in after what is already there.
    // Tests that need an exact result clear the field with setText first.
    void typeInto(const std::shared_ptr<kit::ui::View>& input, const std::string& text) {
        ASSERT_TRUE(host().tap(input));
        ASSERT_TRUE(type(text));
    }
    // The toast with that text shows; then it is let go.
    bool toastShows(const std::string& text) {
        // The text is looked for before time moves on. The 2.5 seconds then clear the toast, so
        // that a later check for a message cannot be satisfied by an old one.
        bool shown = isShowing(text);
        advance(2.5);
        return shown;
    }
    // The keyboard is put away and the form scrolled to its end so that the button can be hit. The
    // offset is the content height less the visible height: 900 in a view of 500 scrolls to 400.
    // The result tells whether the tap landed, not whether the form was published.
    bool tapPublish(const std::shared_ptr<PublishViewController>& form) {
        form->keyboardHide();
        form->scrollView()->setContentOffset({0, form->scrollHeight() - form->scrollView()->bounds().height()});
        return host().tap(form->publishButton());
    }

    // The count is needed beside the result, since the block may rightly hand back null and that
    // would look the same as a block that was never called.
    int blockCalls = 0;
    std::shared_ptr<WeiXinModel> blockProfile;
};

TEST_F(PublishViewControllerTest, ANewProfileIsCheckedUploadedAndPublishedAndTheScreensAreTold) {
    logIn(NewSellerSign, 1, {{"weixin_id", "xiaoman_wx"}, {"qq_number", "55667788"}});
    auto form = open(PublishViewController::NewProfile);
    EXPECT_TRUE(isShowing("完善微商信息"));
    EXPECT_EQ(form->weixinIdText()->text(), "xiaoman_wx") << "the union's WeChat id when the profile names none";
    EXPECT_EQ(form->qqIdText()->text(), "55667788");

    // The checks run in a fixed order: avatar, QR code, name, description. Each tap is refused for
    // the first thing missing, so the test supplies just that before it taps again.
    ASSERT_TRUE(tapPublish(form));
    EXPECT_TRUE(toastShows("微信头像不能为空"));
    choosePicture(form->avatarImg(), kit::ui::Color::fromRGB(200, 40, 40));
    ASSERT_TRUE(uploadsEnd(form));
    EXPECT_GT(form->avatarId(), 0);
    ASSERT_TRUE(tapPublish(form));
    EXPECT_TRUE(toastShows("二维码不能为空"));
    choosePicture(form->qrcodeImg(), kit::ui::Color::black());
    ASSERT_TRUE(uploadsEnd(form));
    EXPECT_GT(form->qrcodeId(), form->avatarId());

    // A null refusal marks the step after which nothing is missing, so its tap is the one that
    // publishes.
    struct Step {
        std::shared_ptr<kit::ui::View> input;
        const char* text;
        const char* refusal;
    } steps[] = {
        {form->weixinNameText(), "   ", "微信名称不能为空"},
        {form->weixinNameText(), "小满好物", "微信描述不能为空"},
        {form->descText(), " 只卖正品/不卖假货 ", nullptr},
    };
    // Typing adds to the field, so the three spaces of the first step, refused as an empty name,
    // stay in front of the name typed in the second.
    for (const Step& step : steps) {
        typeInto(step.input, step.text);
        ASSERT_TRUE(tapPublish(form));
        if (step.refusal) {
            EXPECT_TRUE(toastShows(step.refusal)) << step.refusal;
        }
    }
    ASSERT_TRUE(waitForRequests(PublishRoute));
    ASSERT_TRUE(waitUntil([&] { return form->uploadWaitView()->upState() == 1; }));
    // An entry without the " profile" ending means the notification carried no object. The list is
    // compared before time moves on, because the second post comes only as the form goes back.
    EXPECT_EQ(posts, std::vector<std::string>{"changeWeiXinModel"}) << "no profile record to hand over";
    advance(0.5);
    transition();
    EXPECT_NE(appNav()->topViewController(), form) << "the form goes back";
    EXPECT_EQ(posts, (std::vector<std::string>{"changeWeiXinModel", "addWeiXin"}));
    // A new profile is announced through addWeiXin; the block belongs to editing.
    EXPECT_EQ(blockCalls, 0);

    auto requests = received(PublishRoute);
    // Five taps were made: four were refused, for avatar, QR code, name and description, and only
    // the fifth may reach the server.
    ASSERT_EQ(requests.size(), 1u) << "refused checks send nothing";
    const devserver::ReceivedRequest publish = requests.front();
    EXPECT_TRUE(publish.signatureValid);
    EXPECT_EQ(publish.pair("wx_avatar_img_id"), std::to_string(form->avatarId()));
    EXPECT_EQ(publish.pair("qr_code_img_id"), std::to_string(form->qrcodeId()));
    EXPECT_EQ(publish.pair("wx_id"), "xiaoman_wx");
    EXPECT_EQ(publish.pair("qq_number"), "55667788");
    EXPECT_EQ(publish.pair("wx_name"), "   小满好物") << "texts go as typed";
    EXPECT_EQ(publish.pair("wx_channel_id"), "5");
    EXPECT_EQ(publish.pair("desc"), " 只卖正品/不卖假货 ") << "a \"/\" stays inside its value";
    auto uploads = received(UploadRoute);
    ASSERT_EQ(uploads.size(), 2u);
    for (const auto& upload : uploads) {
        EXPECT_TRUE(upload.signatureValid);
        EXPECT_EQ(upload.header("usersign"), NewSellerSign);
        // The album picture is 480 × 360, so decoding the uploaded bytes and finding a width of
        // 200 shows that the form scaled it before sending.
        auto sent = kit::ui::Image::fromData(upload.files.at(0).content);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->pixelWidth(), 200) << "pictures go up at 200 × 200";
    }
}

TEST_F(PublishViewControllerTest, AnExistingProfileIsPublishedWithItsPicturesAndReachesTheBlockOnlyOnceAccepted) {
    // The union's QQ number differs from the profile's on purpose, so the field shows which of the
    // two was used.
    logIn(SellerSign, 1, {{"weixin_id", "zhoumo_shop"}, {"qq_number", "999"}});
    auto profile = serverProfile();
    auto form = open(PublishViewController::ExistingProfile, profile);
    EXPECT_EQ(form->weixinNameText()->text(), "周末小店");
    EXPECT_EQ(form->qqIdText()->text(), "20150601") << "the profile's QQ number over the union's";
    EXPECT_EQ(form->descText()->text(), "周末小店，好物分享。");
    EXPECT_EQ(form->avatarId(), 21);
    EXPECT_EQ(form->qrcodeId(), 22);

    form->weixinNameText()->setText("");
    typeInto(form->weixinNameText(), "周末好店");
    // The reply must be held before the tap. It keeps the publish in flight, so the waiting text,
    // the locked view and the still unchanged record can be checked before releaseReplies lets the
    // answer through.
    holdReply(PublishRoute);
    ASSERT_TRUE(tapPublish(form));
    ASSERT_TRUE(waitForRequests(PublishRoute));
    EXPECT_TRUE(isShowing("修改中，请稍后"));
    EXPECT_FALSE(form->view()->isUserInteractionEnabled());
    EXPECT_EQ(profile->weixin_name, "周末小店") << "the record changes only once the server has the profile";
    releaseReplies();
    ASSERT_TRUE(waitUntil([&] { return form->uploadWaitView()->upState() == 1; }));
    EXPECT_EQ(profile->weixin_name, "周末好店");
    EXPECT_EQ(posts, std::vector<std::string>{"changeWeiXinModel profile"});
    advance(0.5);
    transition();
    EXPECT_EQ(blockCalls, 1);
    // The same pointer comes back, so the opener's own record was updated in place rather than
    // replaced.
    EXPECT_EQ(blockProfile, profile);
    EXPECT_EQ(postsOf("addWeiXin"), 0u);
    EXPECT_NE(appNav()->topViewController(), form);

    const devserver::ReceivedRequest publish = received(PublishRoute).back();
    EXPECT_EQ(publish.pair("wx_avatar_img_id"), "21");
    EXPECT_EQ(publish.pair("qr_code_img_id"), "22");
    EXPECT_EQ(publish.pair("wx_name"), "周末好店");
    // The ids 21 and 22 came with the profile and no picture was chosen, so there is nothing to
    // upload.
    EXPECT_TRUE(received(UploadRoute).empty());
}

TEST_F(PublishViewControllerTest, ARefusedOrFailedPublishLeavesTheProfileAndTheFormAsTheyWere) {
    logIn(SellerSign, 1);
    struct Case {
        const char* what;
        devserver::Reply reply;
    } cases[] = {
        {"server refusal", devserver::replyOf(200, devserver::envelope(3, "微信号已存在"))},
        {"reply without errno", devserver::replyOf(200, R"({"errmsg":"","data":null})")},
        {"not JSON", devserver::replyOf(200, "<html>busy</html>", "text/html")},
        {"HTTP error", devserver::replyOf(502, "")},
    };
    auto profile = serverProfile();
    auto form = open(PublishViewController::ExistingProfile, profile);
    form->descText()->setText("新的描述");
    // One form goes through all four replies, so each pass also shows that the failure before it
    // left the form able to publish again.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        setReply(PublishRoute, c.reply);
        ASSERT_TRUE(tapPublish(form));
        ASSERT_TRUE(uploadsEnd(form));
        EXPECT_TRUE(form->uploadWaitView()->isHidden());
        EXPECT_EQ(profile->desc, "周末小店，好物分享。");
        // An accepted publish goes back after half a second, so a full second gives a form that
        // wrongly took the reply as success time to leave.
        advance(1);
        transition();
        EXPECT_EQ(appNav()->topViewController(), form);
    }
    EXPECT_TRUE(posts.empty());
    EXPECT_EQ(blockCalls, 0);
}

TEST_F(PublishViewControllerTest, AFailedUploadShowsThePictureItsIdStandsForAgain) {
    logIn(SellerSign, 1);
    auto loader = kit::ImageLoader::shared();
    // A small white picture is stored in the loader under both profile addresses, so the form has
    // pictures to show without fetching them.
    auto cached = kit::ImageLoader::decode(*kit::ui::Image::filled(8, 8, kit::ui::Color::white())->pngData());
    for (const char* url : {"http://pics.example.com/avatar.jpg", "http://pics.example.com/qr.jpg"}) {
        loader->storeImage(std::make_shared<const kit::DecodedImage>(*cached), url);
    }
    auto form = open(PublishViewController::ExistingProfile, serverProfile());
    // Images are compared by pointer, so the one on show must be taken before the first upload.
    kit::ui::ImagePtr shown = form->avatarImg()->image();

    // Both upload replies are labelled text/html although they hold JSON. The second one succeeds,
    // so the form goes by the body and not by the content type.
    setReply(UploadRoute, devserver::replyOf(200, devserver::envelope(1, "上传失败"), "text/html"));
    choosePicture(form->avatarImg(), kit::ui::Color::fromRGB(0, 120, 0));
    ASSERT_TRUE(uploadsEnd(form));
    EXPECT_EQ(form->avatarImg()->image(), shown);
    EXPECT_EQ(form->avatarId(), 21);
    EXPECT_TRUE(loader->imageFromMemory("http://pics.example.com/avatar.jpg"));

    setReply(UploadRoute, devserver::replyOf(200, devserver::envelope(0, "", R"({"img_id":77})"), "text/html"));
    choosePicture(form->avatarImg(), kit::ui::Color::fromRGB(0, 120, 0));
    ASSERT_TRUE(uploadsEnd(form));
    EXPECT_EQ(form->avatarId(), 77);
    EXPECT_NE(form->avatarImg()->image(), shown);
    EXPECT_FALSE(loader->imageFromMemory("http://pics.example.com/avatar.jpg"))
        << "the replaced picture is loaded anew";
    EXPECT_TRUE(loader->imageFromMemory("http://pics.example.com/qr.jpg"));
}

TEST_F(PublishViewControllerTest, OpenedForEditingWithoutAProfileTheFormStartsEmptyAndHandsBackNone) {
    logIn(NewSellerSign, 1, {{"weixin_id", "xiaoman_wx"}, {"qq_number", "55667788"}});
    auto form = open(PublishViewController::ExistingProfile);
    EXPECT_EQ(form->weixinIdText()->text(), "xiaoman_wx");
    // Only the WeChat id is filled in from the union here. A new profile would also take the
    // union's QQ number, 55667788, but the editing form leaves it empty.
    EXPECT_EQ(form->qqIdText()->text(), "");
    EXPECT_EQ(form->weixinNameText()->text(), "");
    EXPECT_EQ(form->avatarImg()->image(), bundlePicture("add_picture.png"));
    EXPECT_EQ(form->avatarId(), 0);

    setReply(PublishRoute, devserver::replyOf(200, devserver::envelope(0, "", "{}")));
    form->qqIdText()->setText("55667788");
    form->weixinNameText()->setText("小满");
    form->descText()->setText("好物");
    for (const auto& picture : {form->avatarImg(), form->qrcodeImg()}) {
        choosePicture(picture, kit::ui::Color::fromRGB(90, 90, 200));
        ASSERT_TRUE(uploadsEnd(form));
    }
    ASSERT_TRUE(tapPublish(form));
    ASSERT_TRUE(waitForRequests(PublishRoute));
    ASSERT_TRUE(waitUntil([&] { return form->uploadWaitView()->upState() == 1; }));
    advance(0.5);
    EXPECT_EQ(blockCalls, 1);
    EXPECT_EQ(blockProfile, nullptr);
}

TEST_F(PublishViewControllerTest, TextsKeepTheirLimitsAndTheEmojiKeyboardTypesNothing) {
    logIn(SellerSign, 1);
    auto form = open(PublishViewController::NewProfile);
    form->weixinNameText()->setText("");
    typeInto(form->weixinNameText(), "一二三四五六七八九十一二三四五六七八九十");
    ASSERT_TRUE(type("多"));
    EXPECT_EQ(form->weixinNameText()->text(), "一二三四五六七八九十一二三四五六七八九十");
    EXPECT_TRUE(toastShows(" 最多只能输入20个字符 "));

    // A paste past the limit keeps whole characters: the emoji at the 20th unit is left out.
    form->weixinNameText()->setText("");
    // False means the form has written the shortened text itself and the input must not apply the
    // change again. The emoji takes units 20 and 21, so 19 characters remain, and the one after
    // the emoji is dropped too.
    EXPECT_FALSE(
        form->shouldChangeCharacters(*form->weixinNameText(), {0, 0}, "一二三四五六七八九十一二三四五六七八九😀尾"));
    EXPECT_EQ(form->weixinNameText()->text(), "一二三四五六七八九十一二三四五六七八九");
    advance(2.5);

    for (const auto& input : {std::static_pointer_cast<kit::ui::View>(form->weixinIdText()),
                              std::static_pointer_cast<kit::ui::View>(form->descText())}) {
        ASSERT_TRUE(host().tap(input));
        ASSERT_TRUE(type("好😀"));
        // The language is set back to Chinese so that the second field does not start with the
        // keyboard the emoji left behind.
        kit::ui::Keyboard::setPrimaryLanguage("zh-Hans");
    }
    EXPECT_EQ(form->weixinIdText()->text(), "好");
    EXPECT_EQ(form->descText()->text(), "好");

    // With 299 characters in place, "b" is the 300th and fits, while "c" is refused with an alert.
    // Deleting two from the full 300 leaves 298, so the limit does not stop deletion.
    std::string almostFull(299, 'a');
    form->descText()->setText("");
    form->descText()->insertText(almostFull);
    ASSERT_TRUE(type("bc"));
    EXPECT_EQ(form->descText()->text(), almostFull + "b");
    auto alert = host().find<kit::ui::AlertView>();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(isShowing("最多只能输入300个字"));
    ASSERT_TRUE(tapText("确定"));
    ASSERT_TRUE(host().deleteBackward(2));
    EXPECT_EQ(form->descText()->text(), std::string(298, 'a'));
}

} // namespace

} // namespace publish_view_controller_test
