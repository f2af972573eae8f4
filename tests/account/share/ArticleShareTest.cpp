// Shares of an article and of a picture from an article page: the marked links with the target
// numbers, the texts for each target, the micro-business user's title and avatar, and the counting
// of the shares that succeeded.
#include "account/share/ShareFixture.h"

#include "ArticleModel.h"
#include "CountShareArticleDelegate.h"
#include "GoodsModel.h"
#include "MMUserInfoManager.h"

#include "kit/base/Text.h"

#include <functional>
#include <string>
#include <vector>

namespace article_share_test {

namespace {

using share_tests::ShareFixture;

// Records every code the manager reports, in order, so a test can check both which share was
// counted and how many times.
class Counter : public CountShareArticleDelegate {
public:
    void countShare(int64_t code) override { codes.push_back(code); }
    std::vector<int64_t> codes;
};

class ArticleShareTest : public ShareFixture {
protected:
    void SetUp() override {
        ShareFixture::SetUp();
        // The fixture keeps its own reference to this object, so the tests read the codes from the
        // same counter that the manager reports to.
        manager()->setDelegate(counter);
    }
    // Builds a new item on each call, so a test that compares the manager's article with its own
    // compares two pointers to one object and not two equal articles.
    std::shared_ptr<ArticleModel> article() {
        auto item = std::make_shared<ArticleModel>();
        item->article_id = "77";
        item->article_title = "夏日穿搭";
        // Sixty characters in two halves, so that a cut shows where it fell: the expected
        // description is the 30 a's and the first 20 b's, 50 characters in all.
        item->content = std::string(30, 'a') + std::string(30, 'b');
        item->image_list = {servePicture("/static/article.jpg", noisyJpeg(64))};
        // This address already has a query (from=app), so the share marks must be joined to it
        // with "&" and not with a second "?".
        item->article_share_url = shareAddress();
        return item;
    }
    std::string shareAddress() const { return serverBase() + "/index.php/Share/FxArticle/articleDetail?from=app"; }
    // Stores a user whose values come back in the links: user_sign "s8" becomes feedback=is_s8,
    // and for a micro-business user uid "8" becomes wid=8.
    static void logIn(kit::Value extra = kit::Value::object()) {
        kit::Value user = {{"uid", "8"}, {"user_sign", "s8"}, {"isActived", 1}};
        // The keys of extra are laid over the defaults, so a test names only what differs, such as
        // is_weishang.
        user.update(extra);
        MMUserInfoManager::sharedPaser()->storeUserInfo(user);
    }
    // The outside app the share went to answers, reopening the app.
    static void answerFrom(int64_t shareType, kit::OutsideAnswer outcome) {
        // Moments and chat are two targets of one client, so both are answered through WeChat.
        if (shareType == OpenOAuthManager::WeChatMoments || shareType == OpenOAuthManager::WeChatChat) {
            EXPECT_TRUE(wechat()->answer(outcome));
        } else if (shareType == OpenOAuthManager::Weibo) {
            EXPECT_TRUE(weibo()->answerMessage(outcome));
        } else {
            // The app answers QQ's reopening for its login object only; the share answer is heard all the same.
            qq()->answerMessage(outcome);
        }
    }
    // A success report, also for a share no outside app took.
    static void answer(bool succeeded) { manager()->hideShareStateLabelWithState(succeeded); }

    std::shared_ptr<Counter> counter = std::make_shared<Counter>();
};

TEST_F(ArticleShareTest, EachTargetGetsTheMarkedLinkWithItsNumberAndIsCountedWhenItSucceeds) {
    installAll();
    logIn();
    // The link ends in an open qid= that each case completes with its own target number: 11 for
    // Moments, 10 for a WeChat chat, 9 for Weibo, 8 for QZone and 7 for a QQ friend.
    const std::string marked = shareAddress() + "&feedback=is_s8&article_id=77&device_id=0&qid=";
    const std::string description(30, 'a');
    struct Case {
        int64_t shareType;
        int64_t code;
        // Each check reads the last entry of its client's list, so it has to run after that case's
        // share went out and before another share to the same client.
        std::function<void()> check;
    } cases[] = {
        {OpenOAuthManager::WeChatMoments, OpenOAuthManager::CountWeChatMoments,
         [&] {
             const auto& sent = wechat()->sentRequests().back();
             EXPECT_EQ(sent.scene, kit::WeChatScene::Timeline);
             EXPECT_EQ(sent.message.webpageUrl, marked + "11");
             EXPECT_EQ(sent.message.title, "夏日穿搭");
             EXPECT_EQ(sent.message.description, description + std::string(20, 'b'));
             EXPECT_TRUE(decoded(sent.message.thumbData));
         }},
        {OpenOAuthManager::WeChatChat, OpenOAuthManager::CountWeChatChat,
         [&] {
             EXPECT_EQ(wechat()->sentRequests().back().scene, kit::WeChatScene::Session);
             EXPECT_EQ(wechat()->sentRequests().back().message.webpageUrl, marked + "10");
         }},
        {OpenOAuthManager::Weibo, OpenOAuthManager::CountWeibo,
         [&] {
             // Two spaces stand between title and suffix here, while the text of a shared picture
             // has one. The link follows the suffix directly.
             EXPECT_EQ(weibo()->sentMessages().back().text, "夏日穿搭  (分享自 @露米购物助手)" + marked + "9");
             EXPECT_TRUE(decoded(weibo()->sentMessages().back().imageData));
         }},
        {OpenOAuthManager::QZone, OpenOAuthManager::CountQZone,
         [&] {
             const auto& sent = qq()->sentMessages().back();
             EXPECT_EQ(sent.target, kit::QQTarget::QZone);
             EXPECT_EQ(sent.news.url, marked + "8");
             // QZone is handed the address of the picture, where WeChat and Weibo are handed its
             // bytes.
             EXPECT_EQ(sent.news.previewImageURL, serverBase() + "/static/article.jpg");
         }},
        {OpenOAuthManager::QQFriend, OpenOAuthManager::CountQQFriend,
         [&] {
             EXPECT_EQ(qq()->sentMessages().back().target, kit::QQTarget::Friend);
             EXPECT_EQ(qq()->sentMessages().back().news.url, marked + "7");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shareType);
        // The counter lives through all five cases. Without clearing it, the checks for an empty
        // list and for exactly one code would fail from the second case on.
        counter->codes.clear();
        auto item = article();
        manager()->shareOneArticle(item, "", c.shareType);
        EXPECT_EQ(manager()->articleModel(), item);
        // The message goes out only once the picture is settled. The assertion ends the test on a
        // timeout, before c.check() can call back() on a list that may be empty.
        ASSERT_TRUE(pictureArrived());
        c.check();
        EXPECT_TRUE(counter->codes.empty()) << "nothing counts before the answer";
        answerFrom(c.shareType, kit::OutsideAnswer::Success);
        EXPECT_TRUE(isShowing(" 分享成功！"));
        EXPECT_EQ(counter->codes, std::vector<int64_t>{c.code});
        // A second success report for the same share must find nothing left to count, so the list
        // stays at one code.
        answer(true);
        EXPECT_EQ(counter->codes.size(), 1u) << "one share counts once";
    }
}

TEST_F(ArticleShareTest, ASharesThatFailedOrWasNeverHandedOverCountsNothing) {
    installAll();
    manager()->shareOneArticle(article(), "", OpenOAuthManager::QZone);
    // The codes are not checked after each step. The counter is never cleared in this test, so the
    // one check at the end covers all the steps.
    answerFrom(OpenOAuthManager::QZone, kit::OutsideAnswer::Failure);
    EXPECT_TRUE(isShowing(" 分享失败！"));

    // WeChat went away while the picture came in: WeChat refuses the message.
    holdReply("/static/article.jpg");
    // WeChat is still installed when the share starts, and the held reply keeps the message back.
    // Only this order reaches the refusal at sending time; removing the app first would test the
    // check at the start instead.
    manager()->shareOneArticle(article(), "", OpenOAuthManager::WeChatChat);
    kit::AppURLOpener::shared()->setInstalled("weixin", false);
    releaseReplies();
    ASSERT_TRUE(pictureArrived());
    EXPECT_TRUE(isShowing("尚未安装微信客户端"));
    // Even a success report must not count now, because the refused share may leave no code
    // behind.
    answer(true);

    // QQ missing for a friend share.
    kit::AppURLOpener::shared()->setInstalled("mqq", false);
    manager()->shareOneArticle(article(), "", OpenOAuthManager::QQFriend);
    EXPECT_TRUE(isShowing("尚未安装QQ客户端"));
    answer(true);

    // A goods share after an article share is not counted with the article's code.
    manager()->shareOneArticle(article(), "", OpenOAuthManager::QZone);
    // The goods share takes the place of the article share before any answer came, so the success
    // that follows belongs to the goods and must not use up the article's code.
    manager()->shareOneGoods(std::make_shared<GoodsModel>(), OpenOAuthManager::QZone);
    answer(true);
    EXPECT_TRUE(counter->codes.empty());
}

TEST_F(ArticleShareTest, AMicroBusinessUserSharesUnderTheirNameWithTheirAvatar) {
    installAll();
    std::string avatar = servePicture("/static/avatar.jpg", noisyJpeg(32));
    // The name has eight characters and the expected title holds only the first six, so this also
    // covers the shortening of long names.
    logIn({{"is_weishang", 1}, {"weishang_info", {{"weixin_name", "一二三四五六七八"}, {"wx_avatar_img", avatar}}}});
    auto item = article();

    manager()->shareOneArticle(item, "", OpenOAuthManager::WeChatMoments);
    ASSERT_TRUE(pictureArrived());
    const auto& sent = wechat()->sentRequests().back();
    EXPECT_EQ(sent.message.title, "【一二三四五六每日推荐】夏日穿搭");
    // The user's wid stands between the feedback mark and the article number; the rest of the link
    // is the same as for an ordinary user.
    EXPECT_EQ(sent.message.webpageUrl, shareAddress() + "&feedback=is_s8&wid=8&article_id=77&device_id=0&qid=11");
    EXPECT_EQ(received("/static/avatar.jpg").size(), 1u);
    // Both request counts are read before the QZone share below, so they speak for the WeChat
    // share alone.
    EXPECT_TRUE(received("/static/article.jpg").empty()) << "the avatar stands for the article's picture";
    EXPECT_EQ(item->article_title, "夏日穿搭") << "the caller's article keeps its title";

    manager()->shareOneArticle(item, "", OpenOAuthManager::QZone);
    ASSERT_TRUE(pictureArrived());
    EXPECT_EQ(qq()->sentMessages().back().news.previewImageURL, avatar);
    // The same item is shared a second time. A single name prefix shows that the first share did
    // not write its title back into the article.
    EXPECT_EQ(qq()->sentMessages().back().news.title, "【一二三四五六每日推荐】夏日穿搭");

    // The server's default avatar is nobody's own picture.
    logIn({{"is_weishang", 1},
           {"weishang_info",
            {{"weixin_name", "小店"}, {"wx_avatar_img", "http://img.zorva.com/avatar/default/100.jpg"}}}});
    // The new login replaced the stored user, whose avatar is now the default one, so the preview
    // must fall back to the article's first picture.
    manager()->shareOneArticle(item, "", OpenOAuthManager::QZone);
    ASSERT_TRUE(pictureArrived());
    EXPECT_EQ(qq()->sentMessages().back().news.previewImageURL, serverBase() + "/static/article.jpg");
}

TEST_F(ArticleShareTest, AnArticleWithoutContentIsDescribedByItsTitleAndStaysWithoutContent) {
    installAll();
    auto item = article();
    item->content.clear();
    // Sixty characters again, so that the title standing in for the content is seen to be cut to
    // 50 as well.
    item->article_title = std::string(60, 't');
    item->image_list.clear();
    manager()->shareOneArticle(item, "", OpenOAuthManager::WeChatChat);
    ASSERT_TRUE(pictureArrived());
    const auto& sent = wechat()->sentRequests().back();
    EXPECT_EQ(sent.message.description, std::string(50, 't'));
    EXPECT_TRUE(decoded(sent.message.thumbData)) << "the app's code stands for a missing picture";
    // The title may stand in for the content only in the message; the caller's item must not be
    // filled in.
    EXPECT_TRUE(item->content.empty());
}

TEST_F(ArticleShareTest, SharedAddressesCarryTheSignOnlyToTheAppsOwnHosts) {
    // An address without a query, so the first mark has to open one with "?"; the variant with
    // "?x=1" below must continue it with "&".
    const std::string own = serverBase() + "/a";
    EXPECT_EQ(OpenOAuthManager::appendUDID(own), own + "?feedback=is_-1") << "nobody logged in";
    logIn();
    EXPECT_EQ(OpenOAuthManager::appendUDID(own), own + "?feedback=is_s8");
    EXPECT_EQ(OpenOAuthManager::appendUDID(own + "?x=1"), own + "?x=1&feedback=is_s8");
    // The user is logged in here, yet a foreign host gets is_-1, the same mark as when nobody is
    // logged in. The sign s8 must not leave the app's own hosts.
    EXPECT_EQ(OpenOAuthManager::appendUDID("http://other.example/a?x=1"), "http://other.example/a?x=1&feedback=is_-1");
    logIn({{"is_weishang", 1}});
    EXPECT_EQ(OpenOAuthManager::appendUDID(own), own + "?feedback=is_s8&wid=8");
}

TEST_F(ArticleShareTest, APictureIsSharedUnderItsDescriptionWhenItHasNoTitle) {
    installAll();
    std::string large = noisyJpeg(400);
    // Makes sure that the picture is over the thumbnail limit to begin with; otherwise the check
    // for at most 32000 bytes below would prove nothing.
    ASSERT_GT(large.size(), 32000u);
    kit::Value picture = {{"image_url", servePicture("/static/picture.jpg", large)},
                          {"description", "好物推荐"},
                          {"share_url", serverBase() + "/p"}};
    // No test user is logged in here, so the link carries is_-1. The address has no query of its
    // own, hence the "?".
    const std::string link = serverBase() + "/p?feedback=is_-1";

    manager()->shareOnePicture(picture, OpenOAuthManager::QZone);
    ASSERT_TRUE(pictureArrived());
    EXPECT_EQ(qq()->sentMessages().back().news.title, "好物推荐");
    EXPECT_EQ(qq()->sentMessages().back().news.url, link);
    answer(true);

    manager()->shareOnePicture(picture, OpenOAuthManager::WeChatMoments);
    ASSERT_TRUE(pictureArrived());
    const auto& sent = wechat()->sentRequests().back();
    EXPECT_EQ(sent.message.title, "好物推荐");
    EXPECT_EQ(sent.message.description, "好物推荐");
    EXPECT_EQ(sent.message.webpageUrl, link);
    EXPECT_LE(sent.message.thumbData.size(), 32000u);
    EXPECT_TRUE(decoded(sent.message.thumbData));
    answer(true);

    manager()->shareOnePicture(picture, OpenOAuthManager::Weibo);
    ASSERT_TRUE(pictureArrived());
    EXPECT_EQ(weibo()->sentMessages().back().text, "好物推荐 (分享自 @露米购物助手)" + link);
    answer(true);
    // The counter is not cleared between the shares, so this checks one code for each of the
    // three, in the order they were made.
    EXPECT_EQ(counter->codes, (std::vector<int64_t>{OpenOAuthManager::CountQZone, OpenOAuthManager::CountWeChatMoments,
                                                    OpenOAuthManager::CountWeibo}));
}

} // namespace

} // namespace article_share_test
