// The article channels as a person uses them: the server's channels as a strip over one list per
// channel, each list asking for its own channel at once; choosing a name or swiping the pages;
// the seller union's channels; a channel list that cannot be had, with its tip and a tap to ask
// again; and no network.
#include "ArticleTesting.h"

#include "articles/ArticleMainView.h"
#include "articles/ArticlePages.h"
#include "articles/DiscoverView.h"

#include "net/state/MMNetworkNotifcator.h"
#include "net/state/MMUserInfoManager.h"
#include "store/TagModel.h"
#include "widgets/MMIndicatorView.h"

#include "kit/base/KeyedArchive.h"
#include "kit/base/Settings.h"
#include "kit/net/Reachability.h"

#include <set>
#include <string>
#include <vector>

namespace article_main_view_test {

namespace {

using namespace kit::ui;

// The tests work against the test server with two routes: this one gives the channels, the other
// the articles of one channel. A test first prepares the stored user or the reply, then
// showChannels puts up a new view, which asks for its channels by itself, and waitForChannels
// returns once the loading view has gone. After that the view's channels, pages and strip are
// compared with the requests the server received. Those requests add up over a test, so where
// earlier ones may be there the count is taken before the step and compared after it.
constexpr const char* ChannelRoute = "WsApp/getArticleChannelList";
constexpr const char* Route = article_testing::ListRoute;

class ArticleMainViewTest : public article_testing::ArticleScreenTest {
protected:
    // The channel pages on the screen, in place of those shown before; `waitForRequest`: until the
    // server has the channel request.
    std::shared_ptr<ArticleMainView> showChannels(bool waitForRequest = true) {
        // A test may call this several times. The earlier view has to leave the window first, or
        // its tip and retry button could be taken for those of the new one.
        if (m_main) {
            m_main->removeFromSuperview();
        }
        // Counted before the view is made, because making it sends the request; counted
        // afterwards, the wait below could ask for one request too many.
        size_t asked = received(ChannelRoute).size();
        m_main = addPage<ArticleMainView>(ArticleMainView::initWithFrame);
        // Callers pass false to look at the loading view before waiting for anything, or when the
        // server is stopped and no request can arrive.
        if (waitForRequest) {
            EXPECT_TRUE(waitForRequests(ChannelRoute, asked + 1));
        }
        return m_main;
    }
    // Until the channel reply was taken in: the loading view is gone.
    bool waitForChannels() {
        // The loading view also goes after a reply that cannot be used, so true does not mean that
        // there are channels. Callers still have to check the pages or the retry button.
        return waitUntil([&] { return !m_main->indicatorView(); });
    }
    std::vector<std::string> names() const {
        std::vector<std::string> shown;
        for (const auto& channel : m_main->array()) {
            shown.push_back(channel->tagName);
        }
        return shown;
    }
    // Each request becomes "channel/page", so channel 5 asking for its first page gives "5/1". A
    // set drops order and repeats: the lists may ask in any order, but a test that cares how often
    // they ask has to count the requests themselves.
    std::set<std::string> channelsAsked() const {
        std::set<std::string> asked;
        for (const auto& request : received(Route)) {
            asked.insert(request.pair("channel_id").value_or("") + "/" + request.pair("page").value_or(""));
        }
        return asked;
    }

    std::shared_ptr<ArticleMainView> m_main;
};

TEST_F(ArticleMainViewTest, TheChannelsMakeAStripOverOneListPerChannelEachAskingForItsChannel) {
    showChannels(false);
    EXPECT_TRUE(m_main->indicatorView() && host().isVisible(*m_main->indicatorView())) << "loading";
    ASSERT_TRUE(waitForRequests(ChannelRoute));
    ASSERT_TRUE(waitForChannels());
    // Without a stored seller the channels are asked for with "2"; the seller test below expects
    // "1".
    EXPECT_EQ(received(ChannelRoute).back().pair("is_ws"), "2");
    EXPECT_EQ(names(), (std::vector<std::string>{"攻略", "穿搭", "美食", "福利"}));
    EXPECT_EQ(m_main->topScrollView()->btnArray().size(), 4u);
    EXPECT_EQ(m_main->topScrollView()->selectedIndex(), 0);

    auto& pages = *m_main->scrollView();
    double width = pages.bounds().width();
    EXPECT_EQ(pages.frame().y(), 36);
    // The pages lie side by side, page i starting at i times the width. With a width of 320, page
    // 2 would start at 640 and the whole content would be 1280 wide.
    EXPECT_EQ(pages.contentSize().width, 4 * width);
    ASSERT_EQ(m_main->pages().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(m_main->pages()[i]->frame(), Rect(double(i) * width, 0, width, pages.bounds().height()));
        EXPECT_EQ(m_main->pages()[i]->channel_id(), m_main->array()[i]->tag_id);
    }
    ASSERT_TRUE(waitForRequests(Route, 4));
    // The first numbers are channel ids, not places in the strip, and each list asks for its page
    // 1 without having been swiped to.
    EXPECT_EQ(channelsAsked(), (std::set<std::string>{"1/1", "3/1", "5/1", "7/1"}));
    ASSERT_TRUE(waitUntil([&] { return m_main->pages()[2]->dataSource().size() == 12; }));
    EXPECT_EQ(m_main->pages()[2]->dataSource()[0]->article_id, "5012");
}

TEST_F(ArticleMainViewTest, ChoosingANameScrollsToItsPageAndSwipingMovesTheStrip) {
    showChannels();
    ASSERT_TRUE(waitForChannels());
    auto& pages = *m_main->scrollView();
    double width = pages.bounds().width();

    ASSERT_EQ(m_main->topScrollView()->lbArray()[2]->text(), "美食");
    ASSERT_TRUE(host().tap(m_main->topScrollView()->btnArray()[2]));
    // The index changes with the tap itself, while the offset is compared only after the switch
    // has had its time to run.
    EXPECT_EQ(m_main->curIndex(), 2);
    advance(ArticleMainView::SwitchDuration);
    EXPECT_EQ(pages.contentOffset().x, 2 * width);
    EXPECT_EQ(m_main->topScrollView()->selectedIndex(), 2);

    // A finger moving right goes back a page. From 2 widths the drag leads to 1.4, nearer to page
    // 1 than to page 2, and the time that follows lets the scroll come to rest there.
    host().drag(m_main->scrollView(), {width * 0.6, 0});
    advance(2);
    EXPECT_EQ(pages.contentOffset().x, width);
    EXPECT_EQ(m_main->curIndex(), 1);
    EXPECT_EQ(m_main->topScrollView()->selectedIndex(), 1);

    // A swipe that comes back to the page shown changes nothing.
    host().drag(m_main->scrollView(), {width * 0.2, 0});
    // This drag leads only from 1 width to 0.8, still nearest to page 1, so the scroll returns to
    // where it was.
    advance(2);
    EXPECT_EQ(pages.contentOffset().x, width);
    EXPECT_EQ(m_main->curIndex(), 1);
}

TEST_F(ArticleMainViewTest, ASellerUnionMemberGetsTheSellersChannelsToo) {
    // The user has to be stored before the view is made, since the channel request goes out then
    // and says whether a seller asks.
    kit::ArchiveWriter root;
    root.encodeValue("CurrentUser", kit::Value{{"uid", "9"}, {"is_weishang", "1"}});
    host().context().settings().setData("CurrentUser", *kit::archivedDataWithTopLevel(root));
    showChannels();
    ASSERT_TRUE(waitForChannels());
    EXPECT_EQ(received(ChannelRoute).back().pair("is_ws"), "1");
    EXPECT_EQ(names(), (std::vector<std::string>{"攻略", "穿搭", "美食", "福利", "微商公告", "妙文加友"}));
}

TEST_F(ArticleMainViewTest, AChannelListThatCannotBeReadShowsTheTipAndATapAsksAgain) {
    struct Case {
        const char* what;
        devserver::Reply reply;
    };
    // The failures come at different depths: a refusal inside a well-formed reply, a body that
    // does not parse, an object where a list is expected, and an HTTP error. All have to end the
    // same way, with the tip, no pages and a button to try again.
    for (const Case& c : {Case{"refused", devserver::replyOf(200, devserver::envelope(3, "busy"))},
                          Case{"not JSON", devserver::replyOf(200, "<html>busy</html>", "text/html")},
                          Case{"no list", devserver::replyOf(200, devserver::envelope(0, "", "{}"))},
                          Case{"server error", devserver::replyOf(500, "")}}) {
        SCOPED_TRACE(c.what);
        setReply(ChannelRoute, c.reply);
        showChannels();
        ASSERT_TRUE(waitForChannels());
        EXPECT_TRUE(isShowing(ArticlePages::NetworkTip));
        EXPECT_TRUE(m_main->array().empty());
        EXPECT_TRUE(m_main->pages().empty());
        ASSERT_TRUE(m_main->retryButton());
        EXPECT_TRUE(isShowing(ArticleMainView::RetryTitle));
    }

    // The good reply replaces the error of the last case, whose view is still on screen with its
    // retry button. The tap below therefore has to fill that same view.
    setApiReply(ChannelRoute, devserver::envelope(0, "", R"([{"channel_id": "5", "channel_name": "美食"}])"));
    // The cases above have already left requests in the log, so only one beyond this count proves
    // that the tap asked again.
    size_t asked = received(ChannelRoute).size();
    ASSERT_TRUE(tapText(ArticleMainView::RetryTitle));
    ASSERT_TRUE(waitForRequests(ChannelRoute, asked + 1));
    ASSERT_TRUE(waitUntil([&] { return m_main->pages().size() == 1; }));
    EXPECT_FALSE(m_main->retryButton());
    EXPECT_FALSE(isShowing(ArticleMainView::RetryTitle));
    EXPECT_EQ(names(), (std::vector<std::string>{"美食"}));
}

// Channels asked for a user who has left by the time they come are asked again for the user there
// now, under the same loading view: nothing failed, so nothing is told.
TEST_F(ArticleMainViewTest, AChannelListDroppedAtALogoutIsAskedAgainForTheUserThereNow) {
    MMUserInfoManager::sharedPaser()->storeUserInfo(
        {{"uid", "10001"}, {"user_sign", "a3f1c9d27e4b8f60"}, {"isActived", true}});
    // The reply is held so that the user can leave between request and answer. The order matters:
    // the request goes out with the first user's sign, then the stored user is removed, and only
    // then is the reply let through.
    holdServerReply(ChannelRoute);
    showChannels();
    ASSERT_EQ(received(ChannelRoute).back().header("usersign"), "a3f1c9d27e4b8f60");
    kit::AppContext::current().settings().removeObjectForKey("CurrentUser");
    releaseReplies();
    server().clearReplies();

    // The first of the two is the request whose reply was dropped, the second the one the view
    // sends by itself, with no tap on a retry button.
    ASSERT_TRUE(waitForRequests(ChannelRoute, 2));
    // A header that is missing and one that is empty both pass: what counts is that the first
    // user's sign is not sent again.
    EXPECT_EQ(received(ChannelRoute).back().header("usersign").value_or(""), "");
    ASSERT_TRUE(waitForChannels()) << "the loading view goes";
    EXPECT_FALSE(m_main->array().empty());
    EXPECT_FALSE(m_main->retryButton());
    EXPECT_FALSE(isShowing(ArticleMainView::RetryTitle));
    EXPECT_FALSE(Utils::shareUtils()->isShowingTip());
}

TEST_F(ArticleMainViewTest, AHugeChannelListAsksForAFewListsAtOnceAndTheOthersWhenShown) {
    // Ids run from 1 in list order, so the page at index i belongs to channel i + 1. That lets a
    // request be matched to its page further down.
    kit::Value channels = kit::Value::array();
    for (int i = 1; i <= 5000; ++i) {
        channels.push_back({{"channel_id", std::to_string(i)}, {"channel_name", "频道" + std::to_string(i)}});
    }
    setApiReply(ChannelRoute, devserver::envelope(0, "", channels.dump()));
    size_t before = received(Route).size();
    showChannels();
    ASSERT_TRUE(waitForChannels());
    EXPECT_EQ(m_main->pages().size(), ArticleMainView::MaxChannels);
    // Waiting for quiet before counting lets a surplus request show up; waiting only for the
    // expected number would miss one that came later.
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(received(Route).size() - before, ArticleMainView::PagesAskedAtOnce);

    double width = m_main->scrollView()->bounds().width();
    // Pages 0 to PagesAskedAtOnce - 1 have asked already. That many swipes to the left end on the
    // first page that has not, and showing it adds exactly one request.
    for (size_t page = 1; page <= ArticleMainView::PagesAskedAtOnce; ++page) {
        host().drag(m_main->scrollView(), {-width * 0.6, 0});
        advance(2);
    }
    ASSERT_EQ(m_main->curIndex(), int64_t(ArticleMainView::PagesAskedAtOnce));
    ASSERT_TRUE(waitForRequests(Route, before + ArticleMainView::PagesAskedAtOnce + 1));
    // Index 4 holds channel 5, so with four lists asked at once "5/1" is the request of the page
    // just reached.
    EXPECT_TRUE(channelsAsked().count("5/1")) << "the page shown asks for its list";
    // Going back shows a page that asked at the start, so the count has to stay where it was.
    host().drag(m_main->scrollView(), {width * 0.6, 0});
    advance(2);
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(received(Route).size() - before, ArticleMainView::PagesAskedAtOnce + 1) << "a page asks once";
}

TEST_F(ArticleMainViewTest, AnEmptyChannelListLeavesAnEmptyGreyPageArea) {
    // An empty list is still a readable answer, unlike the failures above, so no retry button is
    // offered.
    setApiReply(ChannelRoute, devserver::envelope(0, "", "[]"));
    showChannels();
    ASSERT_TRUE(waitForChannels());
    EXPECT_TRUE(m_main->pages().empty());
    EXPECT_TRUE(m_main->topScrollView()->btnArray().empty());
    EXPECT_FALSE(m_main->retryButton());
    EXPECT_EQ(m_main->scrollView()->backgroundColor(), Color::fromRGB(242, 242, 242));
}

TEST_F(ArticleMainViewTest, WithoutANetworkTheLoadingViewStays) {
    // The status is set and the server stopped before the view is made, so its very first request
    // already meets the missing network.
    kit::Reachability::shared()->setStatusForTesting(kit::NetworkStatus::NotReachable);
    stopServer();
    showChannels(false);
    ASSERT_TRUE(waitForText(MMNetworkNotifcator::NoNetworkTip));
    // This differs from a reply that cannot be read: there the loading view goes and a retry
    // button comes, here the loading view stays and there is no button.
    EXPECT_TRUE(m_main->indicatorView());
    EXPECT_FALSE(m_main->retryButton());
    EXPECT_TRUE(m_main->pages().empty());
}

} // namespace

} // namespace article_main_view_test
