// The article page: its request logged in and out, the page from the local server, the comment
// badge, what each bridge message makes the screen do (and that another host's page is not
// obeyed), collecting with its roll-back, the share count and a comment written from the page.
#include "ArticleTesting.h"

#include "articles/AttentionPictureViewController.h"
#include "articles/ChannelViewController.h"
#include "articles/CommentVC.h"
#include "articles/DisWebViewController.h"
#include "articles/DiscoverInfoVC.h"
#include "articles/GroupViewController.h"

#include "account/OpenOAuthManager.h"
#include "net/state/MMUserInfoManager.h"
#include "store/AttentionModel.h"
#include "store/GroupModel.h"
#include "store/MMDBManager.h"
#include "widgets/Utils.h"

#include "kit/net/UrlCache.h"
#include "kit/services/AppURLOpener.h"
#include "kit/services/QQClient.h"
#include "kit/services/WeChatClient.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"

#include <optional>

namespace discover_info_vc_test {

namespace {

using article_testing::ArticleScreenTest;

// An article of the server's catalogue, which keeps collections and comments of no other.
constexpr const char* HeldArticle = "7033";

// Every test here works through this fixture: it builds an article, pushes its page on the
// navigation stack, speaks to the page as its script would and reads back what the app told the
// script. The session set by logIn() is shared state, so a test that starts logged out checks that
// part before calling it.
class DiscoverInfoVCTest : public ArticleScreenTest {
protected:
    // The address is the app's own article page, so requests for it may carry the user's sign and
    // its bridge messages are obeyed. Comments are allowed, since without that flag the page has
    // no look-comment button and no badge to check.
    std::shared_ptr<ArticleModel> article(const std::string& id = "77", int64_t comments = 0) {
        auto item = std::make_shared<ArticleModel>();
        item->article_id = id;
        item->article_title = "夏日穿搭";
        item->article_url = DiscoverInfoVC::articleDetailURL();
        item->article_share_url = serverBase() + "/share";
        item->comment_num = comments;
        item->is_allow_comment = true;
        return item;
    }
    // The article and channel are set before the push, so the first request already has them;
    // channel 1 is what the tests see as qid=1. By default it returns after loading has ended, so
    // a request read right afterwards is this page's. With `loaded` false the page may still be
    // loading.
    std::shared_ptr<DiscoverInfoVC> open(std::shared_ptr<ArticleModel> item, bool loaded = true) {
        auto page = std::make_shared<DiscoverInfoVC>();
        page->setArtModel(std::move(item));
        page->setArticleChannel(1);
        appNav()->pushViewController(page, false);
        transition();
        if (loaded) {
            EXPECT_TRUE(waitUntil([&] { return !page->isPageLoading(); }));
        }
        return page;
    }
    // The page sends one bridge message, as the article page's script does.
    static void pageSays(DiscoverInfoVC& page, const std::string& message) {
        // The message travels as text under the key "data", even when that text is JSON, so a test
        // can also send broken JSON or a bare word.
        page.webView()->postMessageFromPage(kit::Value{{"data", message}});
    }
    // The list holds every word sent since the page was made, oldest first, and is not emptied by
    // reading. Tests therefore compare the whole list or look at its last entry.
    static std::vector<std::string> wordsToPage(DiscoverInfoVC& page) {
        std::vector<std::string> words;
        for (const auto& message : page.webView()->messagesToPage()) {
            words.push_back(kit::readText(message, "data"));
        }
        return words;
    }
    // The sign "s8" is the value the request checks expect in both the header and the query.
    static void logIn() {
        MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "8"}, {"user_sign", "s8"}, {"isActived", 1}});
    }
    // Null when the screen on top is of another class, so callers assert the result before using
    // it.
    template <class Screen> std::shared_ptr<Screen> top() {
        return std::dynamic_pointer_cast<Screen>(appNav()->topViewController());
    }
};

// The request is built by a static function from the article, channel, device id and sign, so no
// screen is opened and the login state plays no part.
TEST_F(DiscoverInfoVCTest, ThePageRequestCarriesTheSignOnlyForALoggedInUserOnTheAppsHostsAndNotThroughTheCache) {
    auto item = article();
    struct Case {
        // No value stands for a logged-out user.
        std::optional<std::string> sign;
        std::string url;
        std::string query;
        std::string header;
    };
    std::string own = DiscoverInfoVC::articleDetailURL();
    const Case cases[] = {
        {std::nullopt, own, "?article_id=77&device_id=D1&qid=1&degenerate=1", ""},
        {std::string("s8"), own, "?article_id=77&device_id=D1&usersign=s8&qid=1&degenerate=1", "s8"},
        // A page on another host never gets the user's sign.
        {std::string("s8"), "http://pages.example.com/a", "?article_id=77&device_id=D1&qid=1&degenerate=1", ""},
    };
    for (const auto& each : cases) {
        item->article_url = each.url;
        auto request = DiscoverInfoVC::pageRequest(*item, 1, "D1", each.sign);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->url, each.url + each.query);
        // The user_sign header is there in all three cases; without a sign to send its value is
        // empty rather than the header being left out.
        ASSERT_EQ(request->headers.size(), 1u);
        EXPECT_EQ(request->headers[0], std::make_pair(std::string("user_sign"), each.header));
        // Whether the request is personal follows the header sent, not the sign passed in: the
        // third case passes "s8", but its header is empty, so the request counts as shareable.
        EXPECT_EQ(kit::UrlCache::isPersonal(*request), !each.header.empty())
            << "a page for the user stays out of the shared cache";
    }
    item->article_url.clear();
    EXPECT_FALSE(DiscoverInfoVC::pageRequest(*item, 1, "D1", std::nullopt)) << "no page, and no sample article";
}

// The badge shows the article's comment count less the count stored at the last look: 5 stored and
// 7 now gives "2", while 5 and 5 gives no badge.
TEST_F(DiscoverInfoVCTest, TheServersPageLoadsWithTheUsersSignAndTheBadgeCountsNewComments) {
    logIn();
    struct Case {
        int64_t stored;
        int64_t comments;
        std::string badge; // empty: none shown
    };
    const Case cases[] = {{5, 5, ""}, {5, 7, "2"}, {0, 0, ""}, {0, 3, "3"}};
    int number = 0;
    for (const auto& each : cases) {
        // The ids run from 90 to 93, so a count stored for one case cannot affect the badge of the
        // next.
        std::string id = "9" + std::to_string(number++);
        auto seen = article(id, each.stored);
        // Stores the earlier count under the article's id. It has to be there before the page
        // opens, because the badge is worked out against it.
        MMDBManager::sharedManager()->insertOneArtCommemnt(seen);
        auto page = open(article(id, each.comments));
        auto request = received("/index.php/AppWeb/FxArticle/articleDetail").back();
        EXPECT_EQ(request.header("user_sign"), "s8");
        // The closing "&" makes the match exact: without it, id 90 would also be found in a longer
        // id such as 901.
        EXPECT_NE(request.target.find("article_id=" + id + "&"), std::string::npos) << request.target;
        EXPECT_NE(request.target.find("usersign=s8"), std::string::npos);
        EXPECT_EQ(page->title(), "夏日穿搭");
        // The badge object exists either way, so being shown is judged by whether it is attached
        // to the look-comment button.
        bool shown = page->commentBadge()->superview() == page->lookCommentButton();
        EXPECT_EQ(shown, !each.badge.empty()) << each.comments;
        if (shown) {
            EXPECT_EQ(page->commentBadge()->currentTitle(), each.badge);
        }
        appNav()->popViewController(false);
    }
}

// With comments off, the bar has a "more" button in place of the comment ones. Where it leads
// depends on the group flag: the channel 福利 with id 0 by default, the group-buy list once
// setIsGroup(true) is called.
TEST_F(DiscoverInfoVCTest, ThePlainBarOfAnArticleWithoutCommentsOpensTheChannelOrTheGroupBuyList) {
    auto item = article();
    item->is_allow_comment = false;
    auto page = open(item);
    EXPECT_FALSE(page->lookCommentButton());
    EXPECT_TRUE(isShowing(" 更多"));
    page->btnClicked(DiscoverInfoVC::MoreTag);
    transition();
    auto channel = top<ChannelViewController>();
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->channel_name(), "福利");
    EXPECT_EQ(channel->channel_id(), 0);
    // Returns to the article page, so the second half starts from the same screen and a later
    // top() cannot find the channel again.
    appNav()->popViewController(false);

    page->setIsGroup(true);
    page->rightTapAction();
    transition();
    EXPECT_TRUE(top<GroupViewController>());
}

// One page handles all the messages in turn: first those that open a screen, then those that must
// do nothing, then the shares. The order matters for the shares, whose checks count the requests
// sent to WeChat from zero.
TEST_F(DiscoverInfoVCTest, EachPageMessageOpensOrSharesWhatItAsksFor) {
    kit::AppURLOpener::shared()->setInstalled("weixin", true);
    auto wechat = kit::WeChatClient::shared();
    ASSERT_TRUE(wechat->registerApp(kit::WeChatClient::configuredAppId(), "zorva"));
    auto page = open(article());

    // Pairs a message with a check of the screen it should bring up, including the values that
    // screen took from the message.
    struct Opening {
        std::string message;
        std::function<bool()> opened;
    };
    const Opening openings[] = {
        {R"({"type":"goAbsPage","site":"https://news.example.com/a.html"})",
         [&] {
             auto web = top<DisWebViewController>();
             return web && web->urlString() == "https://news.example.com/a.html";
         }},
        {R"({"type":"goArtPage","site":")" + DiscoverInfoVC::articleDetailURL() +
             R"(?article_id=31&x=1","title":"下一篇"})",
         [&] {
             // The next article has the same class as the current page, so `next != page` is
             // needed: without it, a message that opened nothing would pass the cast. The id 31
             // comes out of the query of `site`, and the channel is 0 although the page below was
             // opened with 1.
             auto next = top<DiscoverInfoVC>();
             return next && next != page && next->isPush() && next->artModel()->article_id == "31" &&
                    next->artModel()->article_title == "下一篇" && next->articleChannel() == 0;
         }},
        {R"({"type":"goClassify","info":{"channel_id":7,"channel_name":"穿搭"}})",
         [&] {
             auto list = top<ChannelViewController>();
             return list && list->channel_name() == "穿搭" && list->channel_id() == 7;
         }},
        {R"({"type":"img","site":"zoom","info":{"url":"http://p/1.jpg","desc":"图一"}})",
         [&] {
             auto viewer = top<AttentionPictureViewController>();
             return viewer && viewer->picture()->image_url == "http://p/1.jpg" &&
                    viewer->picture()->image_desc == "图一";
         }},
    };
    for (const auto& each : openings) {
        pageSays(*page, each.message);
        transition();
        EXPECT_TRUE(each.opened()) << each.message;
        // Goes back to the article page, so that the next check cannot be met by a screen left
        // from the message before.
        appNav()->popToViewController(page, false);
    }

    // Messages that open nothing: no article id, a script address, broken or unknown texts.
    for (const std::string message :
         {R"({"type":"goArtPage","site":"x","title":"短"})", R"x({"type":"goAbsPage","site":"javascript:alert(1)"})x",
          R"({"type":"goAbsPage","site":"file:///etc/passwd"})", "{broken", R"({"type":"dance"})", R"({"site":"x"})"}) {
        pageSays(*page, message);
        transition();
        EXPECT_EQ(appNav()->topViewController(), page) << message;
    }
    // Nothing has been shared so far, which makes the counts of 1 and 2 below belong to the two
    // share messages.
    EXPECT_TRUE(wechat->sentRequests().empty());

    // Shares by target word: WeChat chat and timeline.
    pageSays(*page, R"({"type":"art","site":"weixin"})");
    // The share does not have to be sent by the time the message returns, so the test waits for
    // the request to turn up before reading it.
    ASSERT_TRUE(waitUntil([&] { return wechat->sentRequests().size() == 1; }));
    EXPECT_EQ(wechat->sentRequests().back().scene, kit::WeChatScene::Session);
    EXPECT_EQ(wechat->sentRequests().back().message.title, "夏日穿搭");
    pageSays(*page, R"({"type":"goods","site":"friend","info":{"src":")" + serverBase() +
                        R"(/p/g.jpg","title":"羊羔绒卫衣","shop":"小鹿家"}})");
    ASSERT_TRUE(waitUntil([&] { return wechat->sentRequests().size() == 2; }));
    EXPECT_EQ(wechat->sentRequests().back().scene, kit::WeChatScene::Timeline);
    EXPECT_EQ(wechat->sentRequests().back().message.title, "羊羔绒卫衣");
    // The description is the shop's name followed directly by the title: "小鹿家" and "羊羔绒卫衣".
    EXPECT_EQ(wechat->sentRequests().back().message.description, "小鹿家羊羔绒卫衣");

    struct Code {
        std::string target;
        int64_t code;
    };
    // The words are those the page sends as `site`. An empty word gets the same code as "qq", 202.
    for (const Code& each :
         {Code{"weibo", 201}, Code{"weixin", 205}, Code{"friend", 200}, Code{"qq", 202}, Code{"", 202}}) {
        EXPECT_EQ(DiscoverInfoVC::shareCodeOfTarget(each.target), each.code) << each.target;
    }
}

// The bridge judges a message by the address of the page now in the web view, not by the article
// the screen was opened with.
TEST_F(DiscoverInfoVCTest, APageOfAnotherHostIsNotObeyed) {
    auto page = open(article());
    page->webView()->loadHTMLString("<html><body>外站</body></html>", "http://evil.example.com/x.html");
    // The messages must come after the address has changed; sent earlier, they would still count
    // as coming from the app's own page.
    EXPECT_TRUE(waitUntil([&] { return page->webView()->currentURL() == "http://evil.example.com/x.html"; }));
    pageSays(*page, R"({"type":"goAbsPage","site":"https://news.example.com/a.html"})");
    pageSays(*page, "unlogin");
    transition();
    EXPECT_EQ(appNav()->topViewController(), page);
    // Both are counted, the JSON message and the bare word "unlogin", so the refusal does not
    // depend on the message's form.
    EXPECT_EQ(page->bridge()->refusedMessageCount(), 2);
}

// The same message means two things. On a page opened from a list, which has its article, only the
// text is copied into the existing object; on a page marked as pushed, the record replaces the
// title, counts and collection state.
TEST_F(DiscoverInfoVCTest, LoadedPageGivesTheTextOrTheWholeRecordAndReachingTheCommentsClearsTheBadge) {
    auto item = article("77", 4);
    auto page = open(item);
    ASSERT_EQ(page->commentBadge()->superview(), page->lookCommentButton());
    pageSays(*page, R"({"type":"jsonloaded","info":{"text":"正文","article_title":"别的","comment_num":99}})");
    EXPECT_EQ(page->artModel(), item);
    EXPECT_EQ(item->content, "正文");
    EXPECT_EQ(item->comment_num, 4) << "only the text is taken";
    pageSays(*page, R"({"type":"reachToComments"})");
    EXPECT_FALSE(page->commentBadge()->superview());
    // Reaching the comments stores the present count, 4, as the last one seen, so later badges
    // count from there.
    EXPECT_EQ(MMDBManager::sharedManager()->getLastCommentNumWithArtID("77"), 4);

    // Built by hand instead of with open(), since the push flag has to be set before the page goes
    // on the stack.
    auto pushed = std::make_shared<DiscoverInfoVC>();
    pushed->setIsPush(true);
    pushed->setArtModel(article("78"));
    appNav()->pushViewController(pushed, false);
    transition();
    // Waits for the address rather than for loading to end: the address is what gets the message
    // accepted, and the end of loading is checked after the record has come.
    ASSERT_TRUE(waitUntil([&] { return !pushed->webView()->currentURL().empty(); }));
    pageSays(
        *pushed,
        R"({"type":"jsonloaded","info":{"article_id":"78","article_title":"整篇文章","comment_num":2,"collection_status":1}})");
    EXPECT_EQ(pushed->artModel()->article_title, "整篇文章");
    EXPECT_EQ(pushed->title(), "整篇文章");
    EXPECT_TRUE(pushed->artModel()->collection_status);
    EXPECT_FALSE(pushed->isPageLoading());
}

// The share manager reports to one delegate at a time, the page on top. The page turns a
// successful answer into a doShare request holding the article, the target and the source.
TEST_F(DiscoverInfoVCTest, ASuccessfulShareIsReportedWithItsTargetAndTheSourceOnly) {
    logIn();
    auto page = open(article());
    EXPECT_EQ(OpenOAuthManager::sharedManager()->delegate(), page);
    OpenOAuthManager::sharedManager()->shareOneArticle(page->artModel(), "", OpenOAuthManager::QZone);
    // Stands for the user finishing the share in QQ; the report goes out after this answer.
    kit::QQClient::shared()->answerMessage(kit::OutsideAnswer::Success);
    ASSERT_TRUE(waitForRequests("Fx/doShare"));
    auto report = received("Fx/doShare").back();
    EXPECT_EQ(report.pair("article_id"), "77");
    EXPECT_EQ(report.pair("share_type"), "2");
    EXPECT_EQ(report.pair("qid"), "1");
    // Leaves time for a stray collection request to go out, so that the empty list checked next
    // means something.
    advance(1);
    EXPECT_TRUE(received("Fx/doAttention").empty()) << "a share leaves the reader's collection alone";
    EXPECT_FALSE(page->artModel()->collection_status);

    // A page opened over it counts its own shares; back on top, this one counts again.
    auto over = open(article("78"));
    EXPECT_EQ(OpenOAuthManager::sharedManager()->delegate(), over);
    appNav()->popViewController(false);
    transition();
    EXPECT_EQ(OpenOAuthManager::sharedManager()->delegate(), page);
}

// The flag is flipped before the reply and put back if the server does not confirm. The article is
// one from the server's catalogue, since the server must be able to keep the collection for the
// first, confirmed call.
TEST_F(DiscoverInfoVCTest, CollectingFlipsAtOnceAndRollsBackUnlessTheServerConfirms) {
    auto page = open(article(HeldArticle));
    page->collectAction(DiscoverInfoVC::ArticleObjectType);
    EXPECT_TRUE(isShowing("这个功能需要登录才能使用哦"));
    EXPECT_TRUE(received("Fx/doAttention").empty());

    logIn();
    page->collectAction(DiscoverInfoVC::ArticleObjectType);
    // Read straight after the call, with no waiting in between, which is what proves the flip does
    // not depend on the reply.
    EXPECT_TRUE(page->artModel()->collection_status) << "flipped before the reply";
    ASSERT_TRUE(waitForText("成功添加到“我的收藏”"));
    EXPECT_EQ(received("Fx/doAttention").back().pair("object_type"), "1");
    EXPECT_TRUE(page->artModel()->collection_status);

    // The three ways a reply can fail to confirm: a well-formed refusal with status 200, a body
    // that is not JSON, and an error status.
    struct Failure {
        std::string name;
        devserver::Reply reply;
    };
    const Failure failures[] = {{"refused", devserver::replyOf(200, devserver::envelope(1, "失败"))},
                                {"unreadable", devserver::replyOf(200, "<html>oops</html>", "text/html")},
                                {"server error", devserver::replyOf(500, "")}};
    // The count is cumulative. With one request so far, the loop waits for 2, 3 and 4 in turn.
    size_t sent = received("Fx/doAttention").size();
    for (const auto& each : failures) {
        setReply("Fx/doAttention", each.reply);
        page->collectAction(DiscoverInfoVC::ArticleObjectType);
        // Each round starts collected, so the tap takes the collection away at once and the
        // roll-back restores it, which leaves the right start for the next round.
        EXPECT_FALSE(page->artModel()->collection_status);
        ASSERT_TRUE(waitForRequests("Fx/doAttention", ++sent));
        EXPECT_TRUE(waitUntil([&] { return page->artModel()->collection_status; })) << each.name;
    }
}

// Follows a comment from the composer to the page: the count goes from 0 to 1, the badge shows it
// and the script is told "comment".
TEST_F(DiscoverInfoVCTest, ACommentWrittenFromThePageRaisesTheBadgeAndTellsThePage) {
    auto page = open(article(HeldArticle, 0));
    page->btnClicked(DiscoverInfoVC::WriteCommentTag);
    transition();
    EXPECT_EQ(appNav()->topViewController(), page) << "logged out: the login prompt only";

    logIn();
    page->btnClicked(DiscoverInfoVC::WriteCommentTag);
    transition();
    auto composer = top<CommentVC>();
    ASSERT_TRUE(composer);
    composer->textView()->setText("很实用");
    composer->sendAction();
    ASSERT_TRUE(waitUntil([&] { return page->artModel()->comment_num == 1; }));
    EXPECT_EQ(page->commentBadge()->superview(), page->lookCommentButton());
    EXPECT_EQ(page->commentBadge()->currentTitle(), "1");
    EXPECT_EQ(wordsToPage(*page), std::vector<std::string>{"comment"});
    // The composer stays up for a moment after sending and then closes by itself, so the clock
    // must pass that delay before the article page is on top again.
    advance(CommentVC::CloseDelay);
    transition();
    EXPECT_EQ(appNav()->topViewController(), page);

    page->btnClicked(DiscoverInfoVC::LookCommentTag);
    // Going to the comments sends "down" and takes the badge off, just as the page's own
    // reachToComments message does.
    EXPECT_EQ(wordsToPage(*page), (std::vector<std::string>{"comment", "down"}));
    EXPECT_FALSE(page->commentBadge()->superview());
    kit::AppContext::current().notifications().post("ArticleGoodsCollectChange");
    EXPECT_EQ(wordsToPage(*page).back(), "collect");
}

// A price of 9 is written "￥9" and 9.9 is written "￥9.90"; the market price 129 follows the
// whole-number form.
TEST_F(DiscoverInfoVCTest, TheGroupBuyShareRecordShowsWholePricesPlainAndOthersWithTwoDecimals) {
    GroupModel group;
    group.article_id = "12";
    group.goods_name = "羊羔绒卫衣";
    group.goods_image = "http://p/g.jpg";
    group.market_price = 129;
    group.tg_user_count = 35;
    struct Case {
        double price;
        std::string title;
    };
    for (const Case& each : {Case{9, "【团购 ￥9元包邮】羊羔绒卫衣"}, Case{9.9, "【团购 ￥9.90元包邮】羊羔绒卫衣"}}) {
        group.group_price = each.price;
        auto record = DiscoverInfoVC::groupShareRecord(group);
        EXPECT_EQ(kit::readText(record, "title"), each.title);
        EXPECT_EQ(kit::readText(record, "description"), "原价: ￥129 已有,35人参团");
        // The share address is the article page's with "/AppWeb/", eight characters, replaced by
        // "/Share/", so .../index.php/AppWeb/FxArticle/articleDetail becomes
        // .../index.php/Share/FxArticle/articleDetail?article_id=12.
        EXPECT_EQ(kit::readText(record, "share_url"),
                  DiscoverInfoVC::articleDetailURL().replace(DiscoverInfoVC::articleDetailURL().find("/AppWeb/"), 8,
                                                             "/Share/") +
                      "?article_id=12");
    }
}

} // namespace

} // namespace discover_info_vc_test
