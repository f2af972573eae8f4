// Shares of a goods item, of the app and of the goods statistics: what each outside client is
// handed for each target, the Weibo text's 140 characters, the pictures' sizes, and the screen
// that asked closing whatever became of the share.
#include "account/share/ShareFixture.h"

#include "AppConfig.h"
#include "GoodsModel.h"
#include "NSString_Hashing.h"
#include "Utils.h"

#include "kit/base/Files.h"
#include "kit/base/Text.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewController.h"

#include <filesystem>
#include <functional>
#include <string>

namespace goods_share_test {

namespace {

using share_tests::ShareFixture;

class GoodsShareTest : public ShareFixture {
protected:
    // The default title says 包邮 twice, once in brackets and once inside the text. The messages
    // must drop both and put one price mark in front, giving "【12.5元包邮】夏装特卖".
    std::shared_ptr<GoodsModel> goods(const std::string& title = "【包邮】夏装包邮特卖") {
        auto item = std::make_shared<GoodsModel>();
        item->feed_id = 31415;
        item->title = title;
        item->price = 12.5;
        // Set next to a sale count so that the two compete: the descriptions must show the 12 sold
        // and not this price.
        item->marketPrice = 99;
        item->saleCount = 12;
        item->goods_image = servePicture("/static/goods.jpg", noisyJpeg(64));
        return item;
    }
    // Builds the expected link from the configured base at the time of the call, so it follows a
    // test that changes the base. The last number tells the targets apart: 0 for Moments, 1 for
    // Weibo and 2 for QZone.
    std::string link(int target) const {
        return AppConfig::shared()->value("share_link_base") + "/s/31415/a/" + std::to_string(target);
    }
    // A goods screen over the root, as the goods pages are when they share.
    void openGoodsScreen() { appNav()->pushViewController(std::make_shared<kit::ui::ViewController>(), false); }
};

TEST_F(GoodsShareTest, EachTargetIsHandedItsOwnMessageAndTheGoodsScreenCloses) {
    installAll();
    struct Case {
        int64_t shareType;
        int64_t pending;
        std::function<void()> check;
    } cases[] = {
        {OpenOAuthManager::WeChatMoments, AppDelegate::WeChatPending,
         [&] {
             const auto& sent = wechat()->sentRequests().back();
             EXPECT_EQ(sent.scene, kit::WeChatScene::Timeline);
             EXPECT_EQ(sent.message.title, "【12.5元包邮】夏装特卖");
             EXPECT_EQ(sent.message.description, sent.message.title);
             EXPECT_EQ(sent.message.webpageUrl, link(0));
             auto thumbnail = decoded(sent.message.thumbData);
             ASSERT_TRUE(thumbnail);
             // The served picture is 64 pixels wide, so a width of 90 shows that small pictures
             // are scaled up to the thumbnail size too.
             EXPECT_EQ(thumbnail->pixelWidth(), 90);
             EXPECT_EQ(thumbnail->pixelHeight(), 90);
         }},
        {OpenOAuthManager::WeChatChat, AppDelegate::WeChatPending,
         [&] {
             const auto& sent = wechat()->sentRequests().back();
             EXPECT_EQ(sent.scene, kit::WeChatScene::Session);
             // The text begins with a line break, which belongs to the expected value. QZone is
             // given the same description.
             EXPECT_EQ(sent.message.description, "\n已售12件") << "the sale count replaces the market price";
         }},
        {OpenOAuthManager::Weibo, AppDelegate::WeiboPending,
         [&] {
             const auto& sent = weibo()->sentMessages().back();
             EXPECT_EQ(sent.text, "【12.5元包邮】夏装特卖（分享自@露米购物助手）" + link(1));
             EXPECT_TRUE(decoded(sent.imageData));
         }},
        {OpenOAuthManager::QZone, AppDelegate::QQPending,
         [&] {
             const auto& sent = qq()->sentMessages().back();
             EXPECT_EQ(sent.target, kit::QQTarget::QZone);
             EXPECT_EQ(sent.news.url, link(2));
             EXPECT_EQ(sent.news.title, "【12.5元包邮】夏装特卖");
             EXPECT_EQ(sent.news.description, "\n已售12件");
             EXPECT_EQ(sent.news.previewImageURL, serverBase() + "/static/goods.jpg");
         }},
        {OpenOAuthManager::QQFriend, AppDelegate::QQPending,
         [&] {
             EXPECT_EQ(qq()->sentMessages().back().target, kit::QQTarget::Friend);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shareType);
        // Each share closes the goods screen, so every round has to open a new one; otherwise the
        // check for a single remaining screen would pass without anything closing.
        openGoodsScreen();
        transition();
        auto item = goods();
        manager()->shareOneGoods(item, c.shareType);
        // Read right after the call and before waiting for the picture: the pending app, the share
        // flag and the goods must be set by the time shareOneGoods returns.
        EXPECT_EQ(pendingApp(), c.pending);
        EXPECT_TRUE(manager()->forShare());
        EXPECT_EQ(manager()->shareGoods(), item);
        // The cleaned title without the price mark, where the messages carry the mark as well.
        EXPECT_EQ(manager()->shareDescription(), "夏装特卖");
        transition();
        // Only the root is left. This is checked before the wait for the picture, since closing
        // the screen does not depend on the message having gone out.
        EXPECT_EQ(appNav()->viewControllers().size(), 1u) << "the goods screen closed";
        ASSERT_TRUE(pictureArrived());
        c.check();
    }
}

TEST_F(GoodsShareTest, AMissingAppIsToldAndTheGoodsScreenClosesAllTheSame) {
    // Only WeChat is installed, so both cases below meet a missing app. WeChat's own case follows
    // once it is removed.
    install({"weixin"});
    struct Case {
        int64_t shareType;
        const char* toast;
    } cases[] = {{OpenOAuthManager::Weibo, "尚未安装微博客户端"}, {OpenOAuthManager::QQFriend, "尚未安装QQ客户端"}};
    for (const Case& c : cases) {
        openGoodsScreen();
        transition();
        manager()->shareOneGoods(goods(), c.shareType);
        transition();
        EXPECT_TRUE(isShowing(c.toast)) << c.toast;
        EXPECT_EQ(appNav()->viewControllers().size(), 1u);
        advance(3);
    }
    kit::AppURLOpener::shared()->setInstalled("weixin", false);
    // No goods screen is open here, so the share starts from the root screen. The expected toast
    // ends in "!", unlike the one checked for an article share.
    manager()->shareOneGoods(goods(), OpenOAuthManager::WeChatChat);
    EXPECT_TRUE(isShowing("尚未安装微信客户端!"));

    // A type of no service sends nothing, yet the share is noted and the screen closes.
    installAll();
    openGoodsScreen();
    transition();
    auto item = goods();
    // The tests use 204 as a type that matches no target. It must still be stored as the share
    // type, together with the goods.
    manager()->shareOneGoods(item, 204);
    transition();
    EXPECT_EQ(manager()->shareGoods(), item);
    EXPECT_EQ(manager()->shareType(), 204);
    EXPECT_EQ(appNav()->viewControllers().size(), 1u);
    // This looks at everything the three clients were handed since the test began, so it also
    // confirms that the shares to missing apps above sent nothing.
    EXPECT_TRUE(nothingHandedOver());
}

TEST_F(GoodsShareTest, TheAppIsSharedWithItsDownloadPageAndPictures) {
    installAll();
    std::string download = AppConfig::shared()->value("app_download_url");
    manager()->shareAppWithDescription("好用的购物助手", OpenOAuthManager::WeChatMoments);
    // The wait is needed between two shares, because a later share drops one that is still waiting
    // for its picture. Without it the count of two messages below could not be relied on.
    ASSERT_TRUE(pictureArrived()) << "the thumbnail is made off the loop";
    manager()->shareAppWithDescription("好用的购物助手", OpenOAuthManager::WeChatChat);
    ASSERT_TRUE(pictureArrived());
    ASSERT_EQ(wechat()->sentRequests().size(), 2u);
    // In Moments the description also serves as the title, while a chat shows the app's name as
    // title and the description below it.
    EXPECT_EQ(wechat()->sentRequests()[0].message.title, "好用的购物助手");
    EXPECT_EQ(wechat()->sentRequests()[1].message.title, "露米购物助手");
    for (const auto& sent : wechat()->sentRequests()) {
        EXPECT_EQ(sent.message.description, "好用的购物助手");
        EXPECT_EQ(sent.message.webpageUrl, download);
        EXPECT_TRUE(decoded(sent.message.thumbData)) << "the app's code as thumbnail";
    }

    manager()->shareAppWithDescription("好用的购物助手", OpenOAuthManager::Weibo);
    ASSERT_TRUE(pictureArrived());
    ASSERT_EQ(weibo()->sentMessages().size(), 1u);
    EXPECT_EQ(weibo()->sentMessages()[0].text, "好用的购物助手（分享自@露米购物助手）" + download);
    EXPECT_EQ(decoded(weibo()->sentMessages()[0].imageData)->pixelWidth(), 600) << "the app's banner";

    manager()->shareAppWithDescription("好用的购物助手", OpenOAuthManager::QZone);
    ASSERT_TRUE(pictureArrived());
    ASSERT_EQ(qq()->sentMessages().size(), 1u);
    const auto& news = qq()->sentMessages()[0].news;
    EXPECT_EQ(news.url, download);
    EXPECT_EQ(news.title, "露米购物助手");
    EXPECT_EQ(news.description, "好用的购物助手");
    // The app's own picture goes to QQ as bytes; a goods share hands over the picture's web
    // address instead.
    EXPECT_TRUE(decoded(news.previewImageData));
    EXPECT_TRUE(manager()->forShare());
    // An app share sets the share flag like a goods share but has no goods, so the two can be told
    // apart by this pointer.
    EXPECT_FALSE(manager()->shareGoods());
}

TEST_F(GoodsShareTest, TheWeiboTextKeepsWithin140CharactersByCuttingTheTitle) {
    install({"sinaweibo"});
    // The suffix and a link of this base take 45 characters.
    AppConfig::shared()->setValue("share_link_base", "http://s.zorva.com/ab");
    std::string tail = std::string("（分享自@露米购物助手）") + "http://s.zorva.com/ab/s/31415/a/1";
    ASSERT_EQ(kit::utf16Length(tail), 45u);

    std::string title;
    for (int i = 0; i < 97; ++i) {
        // The two characters differ in size as UTF-8, one byte against three, but each is one
        // UTF-16 unit. A cut that counted bytes would therefore give another text than the
        // expected one.
        title += i % 2 ? "夏" : "x";
    }
    auto item = goods(title);
    item->price = 9; // "【9.0元包邮】" + 97 characters = 105: the text has 150
    manager()->shareOneGoods(item, OpenOAuthManager::Weibo);
    ASSERT_TRUE(pictureArrived());
    ASSERT_EQ(weibo()->sentMessages().size(), 1u);
    const std::string& text = weibo()->sentMessages()[0].text;
    EXPECT_EQ(kit::utf16Length(text), 140u);
    // Of the 105 characters before the tail the first 95 stay, so the title loses its last 10. The
    // suffix and the link must stay whole, or the link would no longer open.
    EXPECT_EQ(text, kit::utf16SubstringTo("【9.0元包邮】" + title, 95) + tail);

    // A link so long that suffix and link alone take 140 characters: nothing goes out.
    AppConfig::shared()->setValue("share_link_base", "http://s.zorva.com/" + std::string(110, 'a'));
    manager()->shareOneGoods(goods(), OpenOAuthManager::Weibo);
    EXPECT_TRUE(isShowing("分享失败"));
    EXPECT_FALSE(manager()->isFetchingPicture());
    // The one message is the shortened one from above; the refused share added none.
    EXPECT_EQ(weibo()->sentMessages().size(), 1u);
}

TEST_F(GoodsShareTest, LargePicturesAreBroughtWithinEachClientsLimits) {
    installAll();
    std::string large = noisyJpeg(480);
    // The picture must exceed the larger of the two limits, Weibo's 100000 bytes, for either check
    // below to show that it was reduced.
    ASSERT_GT(large.size(), 100000u);
    auto item = goods();
    item->goods_image = servePicture("/static/large.jpg", large);
    manager()->shareOneGoods(item, OpenOAuthManager::Weibo);
    // Waits before sharing the same goods again, since the second share would otherwise drop the
    // first one.
    ASSERT_TRUE(pictureArrived());
    manager()->shareOneGoods(item, OpenOAuthManager::WeChatMoments);
    ASSERT_TRUE(pictureArrived());

    ASSERT_EQ(weibo()->sentMessages().size(), 1u);
    const std::string& picture = weibo()->sentMessages()[0].imageData;
    EXPECT_LE(picture.size(), 100000u);
    EXPECT_EQ(picture.substr(0, 2), "\xff\xd8") << "encoded again as JPEG";
    ASSERT_TRUE(decoded(picture));
    ASSERT_EQ(wechat()->sentRequests().size(), 1u);
    const std::string& thumbnail = wechat()->sentRequests()[0].message.thumbData;
    EXPECT_LE(thumbnail.size(), 32000u);
    EXPECT_EQ(decoded(thumbnail)->pixelWidth(), 90);
}

TEST_F(GoodsShareTest, APictureIsFetchedWithoutHoldingUpTheAppAndOnlyFromTheWeb) {
    installAll();
    auto item = goods();
    holdReply("/static/goods.jpg");
    manager()->shareOneGoods(item, OpenOAuthManager::WeChatMoments);
    EXPECT_TRUE(manager()->isFetchingPicture());
    // Waits until the request has reached the server, so that the empty list checked next is seen
    // while the picture is really under way.
    ASSERT_TRUE(waitForRequests("/static/goods.jpg"));
    EXPECT_TRUE(wechat()->sentRequests().empty()) << "the message waits for its picture";
    releaseReplies();
    ASSERT_TRUE(pictureArrived());
    EXPECT_EQ(wechat()->sentRequests().size(), 1u);

    // A picture that does not come in time: the message goes out without a thumbnail.
    holdReply("/static/goods.jpg");
    manager()->shareOneGoods(item, OpenOAuthManager::WeChatChat);
    // Two requests in all: the one of the first share and this one.
    ASSERT_TRUE(waitForRequests("/static/goods.jpg", 2));
    // The reply is still held, so only the passing of time can end the wait. The message must then
    // go out with an empty thumbnail instead of being lost.
    advance(16);
    ASSERT_TRUE(pictureArrived());
    ASSERT_EQ(wechat()->sentRequests().size(), 2u);
    EXPECT_TRUE(wechat()->sentRequests()[1].message.thumbData.empty());
    releaseReplies();

    // Addresses other than http(s) are never fetched.
    item->goods_image = "file:///etc/passwd";
    // Counts the requests for all paths so far; the same number after the share shows that the
    // file address led to no request at all.
    size_t asked = received().size();
    manager()->shareOneGoods(item, OpenOAuthManager::Weibo);
    ASSERT_TRUE(pictureArrived()) << "the banner is made off the loop";
    ASSERT_EQ(weibo()->sentMessages().size(), 1u);
    EXPECT_EQ(decoded(weibo()->sentMessages()[0].imageData)->pixelWidth(), 600) << "the app's banner";
    EXPECT_EQ(received().size(), asked);

    // A later share drops the one still waiting for its picture.
    item->goods_image = serverBase() + "/static/goods.jpg";
    holdReply("/static/goods.jpg");
    manager()->shareOneGoods(item, OpenOAuthManager::WeChatChat);
    // The goods share is still held back when this one starts, so it has to give way. Releasing
    // the replies afterwards gives its picture the chance to arrive too late.
    manager()->shareAppWithDescription("好用", OpenOAuthManager::WeChatChat);
    releaseReplies();
    ASSERT_TRUE(pictureArrived());
    // Gives the dropped share time to send its message by mistake. The list must then hold three
    // entries, two from the steps above and the app's own; a fourth would be the dropped one.
    advance(1);
    ASSERT_EQ(wechat()->sentRequests().size(), 3u);
    EXPECT_EQ(wechat()->sentRequests()[2].message.title, "露米购物助手");
}

// A goods picture the app keeps already: its thumbnail is made off the loop, so the share returns
// at once and the thumbnail follows, whatever the picture is.
TEST_F(GoodsShareTest, AKeptPictureIsMadeIntoItsThumbnailOffTheLoop) {
    installAll();
    auto item = goods();
    // The kept picture is found by the MD5 of its address in the Caches folder, so this path must
    // match the one the app looks up, or the share would fetch the picture.
    const auto kept = std::filesystem::path(Utils::LibraryPath()) / "Caches" / MD5Hash(item->goods_image);
    ASSERT_TRUE(kit::writeFileAtomically(kept, noisyJpeg(1200)));
    manager()->shareOneGoods(item, OpenOAuthManager::WeChatChat);
    EXPECT_TRUE(wechat()->sentRequests().empty()) << "made on the loop";
    EXPECT_TRUE(manager()->isFetchingPicture());
    ASSERT_TRUE(pictureArrived());
    ASSERT_EQ(wechat()->sentRequests().size(), 1u);
    auto thumbnail = decoded(wechat()->sentRequests()[0].message.thumbData);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->pixelWidth(), 90);
    EXPECT_TRUE(received().empty()) << "the kept picture is not fetched again";
}

TEST_F(GoodsShareTest, StatisticsAreSharedWithTheirFixedTextsAndLeaveTheShareStateAlone) {
    installAll();
    const std::string page = "http://t.zorva.com/t/1-2-3-4-5-6-21:05/";
    manager()->shareGoodsData(page, OpenOAuthManager::Weibo);
    manager()->shareGoodsData(page, OpenOAuthManager::WeChatChat);
    // The three shares follow each other without a wait and are checked at once. That works
    // because each message has already been handed over when shareGoodsData returns.
    manager()->shareGoodsData(page, OpenOAuthManager::QQFriend);
    EXPECT_EQ(weibo()->sentMessages().back().text,
              "“打折”被玩坏之后，我们还能相信什么？（分享自@露米购物助手）" + page);
    const auto& sent = wechat()->sentRequests().back();
    EXPECT_EQ(sent.scene, kit::WeChatScene::Session);
    EXPECT_EQ(sent.message.title, "“打折”被玩坏之后，我们还能相信什么？");
    EXPECT_EQ(sent.message.description, "真实的价格！露米购物助手每天为你分析购物大数据...");
    EXPECT_EQ(qq()->sentMessages().back().news.url, page);
    EXPECT_TRUE(decoded(qq()->sentMessages().back().news.previewImageData));
    EXPECT_FALSE(manager()->forShare());
    // The share type does follow the last call, here the QQ friend, although the share flag stays
    // unset.
    EXPECT_EQ(manager()->shareType(), OpenOAuthManager::QQFriend);
}

} // namespace

} // namespace goods_share_test
