// Activity and web-page shares: the bundle picture a "local://hongbao" address may name (and the
// addresses it may not), each target's message and pending outside app, the timeline page share's
// thumbnails by menu (a short stored activity configuration keeps the group logo), and texts to
// WeChat.
#include "account/share/ShareFixture.h"

#include "AppConfig.h"
#include "MMUserInfoManager.h"
#include "TestPictures.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/net/HttpClient.h"
#include "kit/services/Pasteboard.h"

#include <nlohmann/json.hpp>

#include <string>

namespace activity_share_test {

namespace {

using share_tests::ShareFixture;

class ActivityShareTest : public ShareFixture {
protected:
    // The picture address is the one part the tests vary; title, text and target page stay fixed
    // so that each app's message can be compared with them.
    kit::Value activity(const std::string& imageUrl) const {
        return {{"title", "抢红包"}, {"content", "手慢无"}, {"imageUrl", imageUrl}, {"targetUrl", page()}};
    }
    std::string page() const { return serverBase() + "/hongbao/7"; }
    // The expected bytes come from encoding the bundle picture again, so a match means the share
    // sent that picture unscaled. The name must exist in the bundle, as the image is used without
    // a null check.
    static std::string bundlePNG(const std::string& name) {
        return kit::ui::Image::named("PLEMO.bundle/" + name)->pngData().value_or("");
    }
};

TEST(GetImagNameTest, OnlyAPlainNameAfterThePrefixNamesItsOwnPicture) {
    // A slash or an underscore after the prefix starts a suffix of letters, digits and
    // underscores: "/gold" gives "icon_moneybag_gold.png". An empty suffix, a dot or a further
    // slash gives the plain envelope, which keeps an address from reaching outside the bundle's
    // own names. The two long cases mark the limit: 32 characters are taken, 33 are not.
    struct Case {
        const char* address;
        const char* name;
    } cases[] = {
        {"local://hongbao", "icon_moneybag.png"},
        {"local://hongbao/gold", "icon_moneybag_gold.png"},
        {"local://hongbao_Big_2", "icon_moneybag_Big_2.png"},
        {"local://hongbao/", "icon_moneybag.png"},
        {"local://hongbao/../../etc/passwd", "icon_moneybag.png"},
        {"local://hongbao/..", "icon_moneybag.png"},
        {"local://hongbao/a/b", "icon_moneybag.png"},
        {"local://hongbao/gold.png", "icon_moneybag.png"},
        {"local://hongbao/abcdefghijklmnopqrstuvwxyz012345", "icon_moneybag_abcdefghijklmnopqrstuvwxyz012345.png"},
        {"local://hongbao/abcdefghijklmnopqrstuvwxyz0123456", "icon_moneybag.png"},
        {"http://img.example.com/a.png", "icon_moneybag.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OpenOAuthManager::getImagName(c.address), c.name) << c.address;
    }
}

TEST_F(ActivityShareTest, EachTargetGetsTheActivityAndWaitsForItsOwnApp) {
    // Without the apps installed a share ends in a notice, as the next test shows, and no message
    // could be examined.
    installAll();
    manager()->shareActivity(activity("local://hongbao"), OpenOAuthManager::WeChatChat);
    ASSERT_TRUE(pictureArrived()) << "the thumbnail is made off the loop";
    ASSERT_EQ(wechat()->sentRequests().size(), 1u);
    const auto& chat = wechat()->sentRequests().back();
    EXPECT_EQ(chat.scene, kit::WeChatScene::Session);
    EXPECT_EQ(chat.message.title, "抢红包");
    EXPECT_EQ(chat.message.description, "手慢无");
    EXPECT_EQ(chat.message.webpageUrl, page());
    EXPECT_EQ(chat.message.thumbData, bundlePNG("icon_moneybag.png")) << "a small local picture goes as it is";
    EXPECT_EQ(pendingApp(), AppDelegate::WeChatPending);
    EXPECT_FALSE(manager()->forShare());

    // Weibo and QQ are checked straight after the call, with no wait for a picture as WeChat needs
    // for its thumbnail.
    manager()->shareActivity(activity("local://hongbao"), OpenOAuthManager::Weibo);
    ASSERT_EQ(weibo()->sentMessages().size(), 1u);
    // The text is the activity's content, two spaces, the fixed credit and the page's address; the
    // title is left out.
    EXPECT_EQ(weibo()->sentMessages().back().text, "手慢无  (分享自 @露米购物助手)" + page());
    EXPECT_EQ(pendingApp(), AppDelegate::WeiboPending);

    manager()->shareActivity(activity(servePicture("/static/hb.jpg", noisyJpeg(40))), OpenOAuthManager::QZone);
    ASSERT_EQ(qq()->sentMessages().size(), 1u);
    EXPECT_EQ(qq()->sentMessages().back().target, kit::QQTarget::QZone);
    // QQ is given the web picture's address and not its bytes, so the app has nothing to download
    // here.
    EXPECT_EQ(qq()->sentMessages().back().news.previewImageURL, serverBase() + "/static/hb.jpg");
    EXPECT_EQ(pendingApp(), AppDelegate::QQPending);

    // A target number that belongs to none of the apps sends nothing: the total stays at 1 + 1 + 1
    // = 3.
    manager()->shareActivity(activity("local://hongbao"), 207);
    EXPECT_EQ(wechat()->sentRequests().size() + weibo()->sentMessages().size() + qq()->sentMessages().size(), 3u);
}

TEST_F(ActivityShareTest, ALargePictureIsReencodedWithinWeChatsLimitAndAMissingAppIsToldOf) {
    // Called before installAll(), so this is the case of the missing app: the user is told and no
    // message goes out.
    manager()->shareActivity(activity("local://hongbao"), OpenOAuthManager::WeChatMoments);
    EXPECT_TRUE(isShowing("尚未安装微信客户端!"));
    EXPECT_TRUE(nothingHandedOver());

    installAll();
    // Noise compresses badly, which makes a picture of this size too large to pass as it is. The
    // check below guards that premise: with a smaller file the test would pass without any
    // re-encoding.
    std::string large = noisyJpeg(400);
    ASSERT_GE(large.size(), 40000u);
    manager()->shareActivity(activity(servePicture("/static/big.jpg", large)), OpenOAuthManager::WeChatMoments);
    ASSERT_TRUE(pictureArrived());
    ASSERT_EQ(wechat()->sentRequests().size(), 1u);
    EXPECT_EQ(wechat()->sentRequests().back().scene, kit::WeChatScene::Timeline);
    const std::string& thumbnail = wechat()->sentRequests().back().message.thumbData;
    // Decoding the result shows that it is still a whole picture, and not bytes cut off to fit the
    // limit.
    EXPECT_TRUE(decoded(thumbnail));
    EXPECT_LT(thumbnail.size(), 32000u) << "re-encoded for WeChat's limit";
}

TEST_F(ActivityShareTest, DirectSendersWaitForTheirAppSoItsAnswerArrives) {
    installAll();
    // The address tries to climb out of the bundle, so the plain envelope is used. For a local
    // picture QQ gets the bytes, since there is no web address to pass on.
    manager()->shareToQQ("标题", "内容", "local://hongbao/../../x", page(), OpenOAuthManager::QQFriend);
    EXPECT_EQ(pendingApp(), AppDelegate::QQPending);
    ASSERT_EQ(qq()->sentMessages().size(), 1u);
    EXPECT_FALSE(qq()->sentMessages().back().news.previewImageData.empty()) << "the plain envelope stands in";

    manager()->shareToWechat("标题", "内容", "local://hongbao", page(), OpenOAuthManager::WeChatChat);
    // The pending app is set inside the call, before the thumbnail is ready, so an answer from
    // WeChat finds its receiver however long the picture takes.
    EXPECT_EQ(pendingApp(), AppDelegate::WeChatPending);
    // The request leaves once its picture is made, and WeChat can answer only a request it has
    // received.
    ASSERT_TRUE(pictureArrived());
    EXPECT_TRUE(wechat()->answer(kit::OutsideAnswer::Success));
    EXPECT_TRUE(isShowing(" 分享成功！"));
}

TEST_F(ActivityShareTest, TimelinePagesTakeTheirMenusThumbnailAndAShortConfigurationKeepsTheGroupLogo) {
    installAll();
    // The empty title is replaced by "这是标题", and the description repeats the title. Menu 3 takes
    // the group logo; menu 10, further down, takes the default one.
    manager()->shareToWechatFriends("", page(), 3);
    ASSERT_TRUE(pictureArrived()) << "the thumbnail is made off the loop";
    ASSERT_EQ(wechat()->sentRequests().size(), 1u);
    EXPECT_EQ(wechat()->sentRequests().back().message.title, "这是标题");
    EXPECT_EQ(wechat()->sentRequests().back().message.description, "这是标题");
    EXPECT_EQ(wechat()->sentRequests().back().scene, kit::WeChatScene::Timeline);
    EXPECT_EQ(wechat()->sentRequests().back().message.thumbData, bundlePNG("share_qun_logo.png"));
    EXPECT_EQ(pendingApp(), AppDelegate::WeChatPending);

    manager()->shareToWechatFriends("开团", page(), 10);
    ASSERT_TRUE(pictureArrived());
    EXPECT_EQ(wechat()->sentRequests().back().message.thumbData, bundlePNG("share_default_logo.png"));

    auto& settings = kit::AppContext::current().settings();
    // Menu 100 reads its picture from entry 6 of this array. With two entries there is no such
    // index, so the share must fall back to the group logo and still go out.
    settings.setObject("activityConfig", kit::Value::array({kit::Value::object(), kit::Value::object()}));
    manager()->shareToWechatFriends("开团", page(), 100);
    ASSERT_TRUE(pictureArrived());
    ASSERT_EQ(wechat()->sentRequests().size(), 3u) << "a short configuration does not stop the share";
    EXPECT_EQ(wechat()->sentRequests().back().message.thumbData, bundlePNG("share_qun_logo.png"));

    kit::Value config = kit::Value::array();
    // Seven entries are the fewest that have an index 6, the one that carries the code picture's
    // address.
    for (int i = 0; i < 7; ++i) {
        config.push_back(kit::Value::object());
    }
    config[6]["code_img_url"] = servePicture("/static/code.jpg", noisyJpeg(40));
    settings.setObject("activityConfig", config);
    manager()->shareToWechatFriends("开团", page(), 100);
    ASSERT_TRUE(pictureArrived());
    ASSERT_EQ(wechat()->sentRequests().size(), 4u);
    auto code = decoded(wechat()->sentRequests().back().message.thumbData);
    ASSERT_TRUE(code);
    // The served picture is 40 pixels wide, so the width tells it from a fallback logo without
    // depending on how the thumbnail was encoded.
    EXPECT_EQ(code->pixelWidth(), 40) << "the activity's code picture";
}

// The thumbnail is made on a decoding thread, from the bundle's logo and from a picture that is
// small on the wire but large to read: the call returns, and the loop turns once the picture is
// here, before the share is handed over.
TEST_F(ActivityShareTest, ThumbnailsAreMadeWhileTheLoopRunsOn) {
    installAll();
    // Nothing turns the loop between this call and the next check, so a request found there could
    // only have been sent from inside the call.
    manager()->shareToWechatFriends("开团", page(), 3);
    EXPECT_TRUE(nothingHandedOver()) << "the logo's thumbnail is not made inside the call";
    ASSERT_TRUE(pictureArrived());
    ASSERT_EQ(wechat()->sentRequests().size(), 1u);

    const std::string path = "/static/large.png";
    // A blank picture packs into a small file, but 6000 x 6000 is 36 million pixels, about 144
    // million bytes at four bytes each. Reading it takes long enough for the loop to turn in the
    // meantime.
    manager()->shareActivity(activity(servePicture(path, testing_support::blankPng(6000, 6000))),
                             OpenOAuthManager::WeChatChat);
    bool loopRanWhileMaking = false;
    ASSERT_TRUE(waitUntil([&] {
        // Both halves are needed: the server has the request while the body is still on its way,
        // and the count of running requests is also zero before the download starts.
        bool downloaded = !received(path).empty() && kit::HttpClient::shared()->runningCount() == 0;
        // The logo's share above was the first request, so this one is the second.
        bool handedOver = wechat()->sentRequests().size() == 2;
        // Once seen, the state is kept, because the last poll finds the share handed over and
        // would otherwise clear it. Were the thumbnail made on the loop, no poll could fall
        // between the end of the download and the handing over, and the flag would stay false.
        loopRanWhileMaking = loopRanWhileMaking || (downloaded && !handedOver);
        return handedOver;
    }));
    EXPECT_TRUE(loopRanWhileMaking) << "the loop turned between the download and the handing over";
    const std::string& thumbnail = wechat()->sentRequests().back().message.thumbData;
    EXPECT_TRUE(decoded(thumbnail));
    EXPECT_LT(thumbnail.size(), 32000u);
}

TEST_F(ActivityShareTest, TextsGoToWeChatExceptForTheConfiguredAccountWhichCopiesThem) {
    // Without WeChat the text is not sent and a notice is shown; the same call after installAll()
    // goes through.
    manager()->gotoWeiXin("加我微信");
    EXPECT_TRUE(isShowing("尚未安装微信客户端"));

    installAll();
    manager()->gotoWeiXin("加我微信");
    ASSERT_EQ(wechat()->sentRequests().size(), 1u);
    // The message is marked as plain text, so it carries its words in the text field and needs no
    // thumbnail to wait for.
    EXPECT_TRUE(wechat()->sentRequests().back().bText);
    EXPECT_EQ(wechat()->sentRequests().back().text, "加我微信");
    EXPECT_EQ(wechat()->sentRequests().back().scene, kit::WeChatScene::Timeline);
    EXPECT_EQ(pendingApp(), AppDelegate::WeChatPending);

    // The setting names one user id, and the login below uses the same id. Both must be in place
    // before the call, which compares them to choose between copying and sending.
    AppConfig::shared()->setValue("wechat_copy_only_uid", "1234567");
    MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "1234567"}, {"user_sign", "s"}});
    // Emptied first, so the text found afterwards can only come from this call.
    kit::Pasteboard::general().clear();
    manager()->gotoWeiXin("复制这段");
    // Still the one request from before: although WeChat is installed, this account's text is
    // copied instead of being sent.
    EXPECT_EQ(wechat()->sentRequests().size(), 1u);
    EXPECT_EQ(kit::Pasteboard::general().string(), "复制这段");
}

} // namespace

} // namespace activity_share_test
