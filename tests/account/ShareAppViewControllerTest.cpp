// The recommend-the-app screen as a person uses it: the download code for the phone's width, the
// channels in one row, and a tap sharing the app with the recommendation text, signed with the
// user's name when there is one.
#include "ShareAppViewController.h"

#include "MMUserInfoManager.h"
#include "account/share/ShareFixture.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

#include <nlohmann/json.hpp>

#include <string>

namespace share_app_view_controller_test {

namespace {

// Opens the screen, taps each channel and reads the message that channel was given, then checks
// the signature and the choice of code picture through static functions, without a screen. Text is
// the unsigned recommendation: WeChat Moments and QQ must carry exactly this, while the Weibo text
// has to begin with it.
constexpr const char* Text = "给小伙伴们推荐『露米购物助手』，网购省钱必备";

class ShareAppViewControllerTest : public share_tests::ShareFixture {
protected:
    void open() {
        appNav()->pushViewController(std::make_shared<ShareAppViewController>(), false);
        transition();
    }
};

TEST_F(ShareAppViewControllerTest, EachChannelSharesTheAppWithTheRecommendationAndItsOwnType) {
    installAll();
    open();
    EXPECT_TRUE(isShowing("推荐应用给好友"));
    EXPECT_TRUE(isShowing("扫描二维码下载一个小助手"));
    EXPECT_TRUE(isShowing("~把我们的产品分享给更多好友~"));

    ASSERT_TRUE(tapText("微信朋友圈"));
    // The message leaves only once its thumbnail is ready, so the sent list is read after this
    // wait and not straight after the tap.
    ASSERT_TRUE(pictureArrived()) << "the thumbnail is made off the loop";
    ASSERT_EQ(wechat()->sentRequests().size(), 1u);
    EXPECT_EQ(wechat()->sentRequests().back().scene, kit::WeChatScene::Timeline);
    EXPECT_EQ(wechat()->sentRequests().back().message.description, Text);
    ASSERT_TRUE(tapText("微信好友"));
    ASSERT_TRUE(pictureArrived());
    // Both WeChat channels add to the same list, so the count grows from 1 to 2 and only the scene
    // tells them apart.
    ASSERT_EQ(wechat()->sentRequests().size(), 2u);
    EXPECT_EQ(wechat()->sentRequests().back().scene, kit::WeChatScene::Session);
    ASSERT_TRUE(tapText("QQ好友"));
    ASSERT_TRUE(pictureArrived());
    ASSERT_EQ(qq()->sentMessages().size(), 1u);
    EXPECT_EQ(qq()->sentMessages().back().target, kit::QQTarget::Friend);
    EXPECT_EQ(qq()->sentMessages().back().news.description, Text);
    ASSERT_TRUE(tapText("新浪微博"));
    ASSERT_TRUE(pictureArrived());
    ASSERT_EQ(weibo()->sentMessages().size(), 1u);
    // rfind with position 0 can match only at the very start, so a result of 0 means the post
    // begins with Text and may go on after it.
    EXPECT_EQ(weibo()->sentMessages().back().text.rfind(Text, 0), 0u);
}

// Goes through the four states in turn: no user stored by this test, a null name, an empty name
// and a real one. Only the last may add a signature, so neither a null nor an empty pair of
// quotation marks ever stands before the sentence.
TEST_F(ShareAppViewControllerTest, TheTextIsSignedOnlyWithARealName) {
    EXPECT_EQ(ShareAppViewController::recommendationText(), Text);
    MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "8"}, {"user_name", nullptr}});
    EXPECT_EQ(ShareAppViewController::recommendationText(), Text);
    MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "8"}, {"user_name", ""}});
    EXPECT_EQ(ShareAppViewController::recommendationText(), Text);
    MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "8"}, {"user_name", "小露"}});
    EXPECT_EQ(ShareAppViewController::recommendationText(), "“小露”给小伙伴们推荐『露米购物助手』，网购省钱必备");
}

// The larger picture belongs to the width 375 alone among those tried. Both the narrower 320 and
// the wider 414 and 768 use the standard one, so this is not a simple "from this width up" rule.
TEST(ShareAppCodePictureTest, MiddleWidthPhonesGetTheLargerCode) {
    EXPECT_EQ(ShareAppViewController::codePictureName(320), "share_code.png");
    EXPECT_EQ(ShareAppViewController::codePictureName(375), "share_code_6.png");
    EXPECT_EQ(ShareAppViewController::codePictureName(414), "share_code.png");
    EXPECT_EQ(ShareAppViewController::codePictureName(768), "share_code.png");
}

} // namespace

} // namespace share_app_view_controller_test
