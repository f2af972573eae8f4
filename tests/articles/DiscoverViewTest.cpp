// The article list of one channel as a person uses it, against the local server's article feed:
// the row class and height of each picture count, a refresh merged in front without repeating an
// article, the next pages by the footer and by scrolling near the end, a tapped article read,
// opened and still drawn as read after a relaunch, its read counted there too, and each channel's
// cache after a relaunch.
#include "ArticleTesting.h"

#include "articles/DiscoverInfoVC.h"
#include "articles/DiscoverView.h"
#include "articles/DiscoverViewCell.h"
#include "articles/DiscoverViewCell3.h"
#include "articles/DiscoverviewCell2.h"

#include "store/ArticleModel.h"
#include "store/MMDBManager.h"
#include "store/MMJsonPaserManager.h"
#include "widgets/DreloFooterView.h"
#include "widgets/DreloHeaderView.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/ui/Label.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace discover_view_test {

namespace {

using article_testing::articlePage;
using namespace kit::ui;

// Used both to set the replies and to count the requests of the list. The counts run over the
// whole test, so checks compare against a count taken earlier or a known total.
constexpr const char* Route = article_testing::ListRoute;
constexpr const char* BannerRoute = "Fx/getLoopPictureList";
// The row heights expected below are worked out from this list width.
constexpr double Width = 320;

// The helpers act on one current list, m_feed: makeFeed() sets it, pull(), ids() and the drag
// helpers use it, and relaunch() clears it. A test makes a list again after a relaunch before it
// uses any of them.
class DiscoverViewTest : public article_testing::ArticleScreenTest {
protected:
    // A list of the channel on the screen, as a page of the channel pages.
    std::shared_ptr<DiscoverView> makeFeed(int64_t channel) {
        // Making a list and giving it a channel shows what is stored for that channel but sends no
        // request; reloadTableList() does that. The newest list becomes the current one.
        auto feed = addPage<DiscoverView>(DiscoverView::initWithFrame);
        feed->setChannel_id(channel);
        m_feed = feed;
        return feed;
    }
    // A list of the channel that has asked for its first page and shows `rows` articles.
    std::shared_ptr<DiscoverView> loadFeed(int64_t channel, size_t rows = 30) {
        // Counting from the requests already received lets a test load several channels one after
        // another.
        auto feed = makeFeed(channel);
        size_t before = received(Route).size();
        feed->reloadTableList();
        // EXPECT is used because a fatal assertion needs a function returning void; a failure here
        // is recorded and the test goes on.
        EXPECT_TRUE(waitForRequests(Route, before + 1));
        // The reply arrives some time after the request, so this waits for the rows. It tells a
        // loaded list from an empty one, not from a stored list of the same length.
        EXPECT_TRUE(waitUntil([&] { return feed->dataSource().size() == rows; }));
        return feed;
    }
    // `down` true pulls the header, a refresh, and false pulls the footer, the next page. The base
    // class is named because these overloads hide its pull() of the same name.
    void pull(bool down, const std::string& reply) {
        ArticleScreenTest::pull(*m_feed->headerView(), *m_feed->footerView(), down, reply);
    }
    // The server's own articles answer.
    void pull(bool down) { ArticleScreenTest::pull(*m_feed->headerView(), *m_feed->footerView(), down, std::nullopt); }
    std::vector<std::string> ids() const { return idsOf(m_feed->dataSource()); }
    // Null when no such text is on the screen or the view showing it is not a label.
    std::shared_ptr<Label> titleLabel(const std::string& title) const {
        return std::dynamic_pointer_cast<Label>(host().findText(title));
    }
    // The list is let go first so that it does not outlive the run of the app it belongs to. What
    // the next makeFeed() shows can then come only from storage.
    void relaunch() {
        m_feed.reset();
        ASSERT_TRUE(host().relaunch());
    }
    // The height of content still below the visible part: with 2000 points of content, an offset
    // of 1000 and a table 480 high, 520 are left.
    double distanceToEnd() const {
        auto& table = *m_feed->tableView();
        return table.contentSize().height - table.contentOffset().y - table.bounds().height();
    }
    // The finger drags the list up by `distance` points, slowly enough not to fling it past its
    // end, and lets it come to rest.
    void dragUp(double distance) {
        // A negative height moves the finger up, which scrolls towards the end of the list.
        host().drag(m_feed->tableView(), {0, -distance}, 1);
        advance(3);
    }

    // Null before the first makeFeed() and after a relaunch.
    std::shared_ptr<DiscoverView> m_feed;
};

// Rows 0, 1 and 2 have no picture, one and three, which covers the three row classes. The height
// is checked twice, as the list computes it and as the row is laid out, since the two could drift
// apart.
TEST_F(DiscoverViewTest, EachRowHasTheClassAndHeightOfItsPictureCount) {
    auto feed = loadFeed(1);
    expectListRequest(received(Route).back(), "1", "1");

    // The server's articles have in turn no picture, one and three.
    auto& table = *feed->tableView();
    // A row's picture is a third of the width less the margins, at a ratio of 1.43: (320 - 40) / 3
    // / 1.43 is about 65.27. The one-picture row is therefore about 115.27 high.
    double pictures = (Width - 40) / 3 / 1.43;
    // Measured with the same function the app has for titles, in a box 290 wide and at most 70
    // high, so the expectation follows the font rather than a fixed number.
    auto title = [&](int row) {
        return MMJsonPaserManager::sharedPaser()->heightForRowWithTitleString(
            feed->dataSource()[size_t(row)]->article_title, {Width - 30, 70});
    };
    struct Case {
        int row;
        size_t pictures;
        std::string identifier;
        double height;
    };
    for (const Case& c : {Case{0, 0, "cellID1", title(0) + 13 + 38}, Case{1, 1, "cellID2", pictures + 12 + 38},
                          Case{2, 3, "cellID3", title(2) + 12 + 7 + pictures + 38}}) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(feed->dataSource()[size_t(c.row)]->image_list.size(), c.pictures);
        auto row = table.cellForRow({0, c.row});
        ASSERT_TRUE(row);
        EXPECT_EQ(row->reuseIdentifier(), c.identifier);
        EXPECT_NEAR(feed->heightForRow(table, {0, c.row}), c.height, 1e-9);
        EXPECT_NEAR(row->frame().height(), c.height, 1e-9);
    }
    EXPECT_TRUE(std::dynamic_pointer_cast<DiscoverViewCell>(table.cellForRow({0, 0})));
    EXPECT_TRUE(std::dynamic_pointer_cast<DiscoverviewCell2>(table.cellForRow({0, 1})));
    EXPECT_TRUE(std::dynamic_pointer_cast<DiscoverViewCell3>(table.cellForRow({0, 2})));
    // The 30 rows have the indexes 0 to 29, so 30 is the first one outside; it gets a default
    // height instead of a read past the end.
    EXPECT_EQ(feed->heightForRow(table, {0, 30}), 44) << "a row beyond the list";
    EXPECT_TRUE(isShowing(feed->dataSource()[0]->article_title));
}

TEST_F(DiscoverViewTest, ARefreshPutsOnlyNewArticlesInFrontAndTellsWhenThereIsNothingNew) {
    setApiReply(Route, articlePage({3, 4}));
    loadFeed(1, 2);
    EXPECT_EQ(ids(), (std::vector<std::string>{"3", "4"}));

    pull(true, articlePage({3, 4}));
    EXPECT_EQ(lastPageAsked(), "1");
    EXPECT_TRUE(isShowing(ArticlePages::NothingNewTip));
    EXPECT_EQ(ids(), (std::vector<std::string>{"3", "4"}));

    // Articles 1 and 2 are new and go in front, 4 keeps its place, and 3 stays although the reply
    // does not name it: a refresh removes nothing here.
    pull(true, articlePage({1, 2, 4}));
    EXPECT_EQ(ids(), (std::vector<std::string>{"1", "2", "3", "4"})) << "an article shown already stays once";

    // An empty first page is reported as a network problem, not as "nothing new", and the list is
    // kept.
    pull(true, articlePage({}));
    EXPECT_TRUE(isShowing(ArticlePages::NetworkTip));
    EXPECT_EQ(ids().size(), 4u);

    // Every refresh asks for the banner too and keeps its entries of type 1.
    ASSERT_TRUE(waitForRequests(BannerRoute, 3));
    auto banners = received(BannerRoute);
    // Three pulls gave three banner requests, so the first load through reloadTableList() asked
    // for none.
    ASSERT_EQ(banners.size(), 3u);
    EXPECT_EQ(banners.back().pair("type"), "1");
    ASSERT_TRUE(waitUntil([&] { return m_feed->scrollArray().size() == 2; }));
    EXPECT_EQ(m_feed->scrollArray()[0]->loop_id, "301");
    EXPECT_EQ(m_feed->scrollArray()[1]->article_id, "3040");
}

// A pinned article stays first while new ones come under it.
TEST_F(DiscoverViewTest, NewArticlesUnderAnUnchangedFirstOneAreListedAndOnlyNothingUnseenTellsSo) {
    setApiReply(Route, articlePage({9, 3, 4}));
    loadFeed(1, 3);

    // Articles 1 and 2 are unseen although the first article is the same as before, so comparing
    // the first ids alone would miss them. They go in right after 9, as the reply has them, and 4
    // stays last.
    pull(true, articlePage({9, 1, 2, 3}));
    EXPECT_EQ(ids(), (std::vector<std::string>{"9", "1", "2", "3", "4"}));
    EXPECT_FALSE(isShowing(ArticlePages::NothingNewTip));
    // The refresh asked for page 1 but did not move the list's position, so the footer goes on
    // with page 2.
    pull(false, articlePage({5}));
    EXPECT_EQ(lastPageAsked(), "2") << "the list pages on where it stood";
    EXPECT_EQ(ids().back(), "5");

    // All three are listed already, whatever their order in the reply, so this time the tip
    // appears.
    pull(true, articlePage({9, 1, 2}));
    EXPECT_TRUE(isShowing(ArticlePages::NothingNewTip));
    EXPECT_EQ(ids(), (std::vector<std::string>{"9", "1", "2", "3", "4", "5"}));
}

// A refresh sends two requests, for the list and for the banner, and with the server stopped both
// fail. If either failure took a page off, curPage() would fall below 1.
TEST_F(DiscoverViewTest, AFailedRefreshKeepsTheListAndThePage) {
    loadFeed(1);
    stopServer();
    // Started directly on the header, since no reply is to be set up for this pull.
    m_feed->headerView()->beginRefreshing();
    ASSERT_TRUE(waitForPullsToEnd(*m_feed->headerView(), *m_feed->footerView()));
    EXPECT_TRUE(isShowing(ArticlePages::NetworkTip));
    EXPECT_EQ(m_feed->dataSource().size(), 30u);
    EXPECT_EQ(m_feed->curPage(), 1) << "neither the list's nor the banner's failure steps page 1 back";
}

// state() is the flag that keeps scrolling from loading. It is off after a page with new rows and
// stays on after an empty page, while a pull of the footer is still answered with the toast.
TEST_F(DiscoverViewTest, TheFooterLoadsTheNextPagesUntilAnEmptyOneAfterWhichEachPullSaysSo) {
    setApiReply(Route, articlePage({1, 2, 3}));
    loadFeed(1, 3);
    pull(false, articlePage({3, 4}));
    EXPECT_EQ(lastPageAsked(), "2");
    EXPECT_EQ(ids(), (std::vector<std::string>{"1", "2", "3", "4"})) << "a repeated article shows once";

    // The failed request is for page 3. The page number must not move on with it, or the articles
    // of page 3 would be skipped for good.
    stopServer();
    m_feed->footerView()->beginRefreshing();
    ASSERT_TRUE(waitForPullsToEnd(*m_feed->headerView(), *m_feed->footerView()));
    EXPECT_TRUE(isShowing(ArticlePages::NetworkTip));
    restartServer();
    pull(false, articlePage({5}));
    EXPECT_EQ(lastPageAsked(), "3") << "the failed page is asked for again";
    EXPECT_EQ(ids(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_FALSE(m_feed->state());

    pull(false, articlePage({}));
    EXPECT_EQ(lastPageAsked(), "4");
    EXPECT_TRUE(isShowing(ArticlePages::LastPageToast));
    EXPECT_TRUE(m_feed->state()) << "scrolling loads no more after an empty page";
    size_t asked = received(Route).size();
    // Waits until the last toast has gone before pulling again; otherwise the old toast could be
    // taken for the new one.
    auto pullPastTheEnd = [&] {
        advance(3);
        ASSERT_FALSE(toastShown(ArticlePages::LastPageToast));
        m_feed->footerView()->beginRefreshing();
        ASSERT_TRUE(waitForPullsToEnd(*m_feed->headerView(), *m_feed->footerView()));
        EXPECT_TRUE(toastShown(ArticlePages::LastPageToast)) << "each further pull says so";
    };
    pullPastTheEnd();
    pullPastTheEnd();
    // The toast comes without asking the server, because the list remembers that an empty page was
    // received.
    EXPECT_EQ(received(Route).size(), asked) << "the list has ended";

    // The newest article goes on top; below, the list is still at its end.
    pull(true, articlePage({0, 1}));
    EXPECT_EQ(lastPageAsked(), "1");
    EXPECT_EQ(ids(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
    pullPastTheEnd();
    // The one further request is the refresh. It put 0 on top but did not make the list forget its
    // end, so the pull after it asked for nothing.
    EXPECT_EQ(received(Route).size(), asked + 1);
}

// The server's articles, newest first, served 30 a page by the page asked for; new ones can come
// on top between two requests.
class ArticleServer {
public:
    // `lastPageBeyondTheEnd`: a page past the last is answered with the last one, as some servers do.
    explicit ArticleServer(int count, bool lastPageBeyondTheEnd = false)
        : m_lastPageBeyondTheEnd(lastPageBeyondTheEnd) {
        // The starting ids run upwards from 1, so with 40 articles page 1 is 1 to 30 and page 2 is
        // 31 to 40.
        for (int id = 1; id <= count; ++id) {
            m_ids.push_back(id);
        }
    }
    // Each id goes in at the very front, so publish(101, 105) leaves 105, 104, 103, 102, 101, 1, 2
    // and so on. Older articles move down by as many places, which is what makes later pages
    // overlap rows already shown.
    void publish(int first, int last) {
        // Requests can be answered while a test publishes, so every access after construction
        // takes the lock.
        std::lock_guard lock(m_mutex);
        for (int id = first; id <= last; ++id) {
            m_ids.insert(m_ids.begin(), id);
        }
    }
    size_t size() const {
        std::lock_guard lock(m_mutex);
        return m_ids.size();
    }
    devserver::Reply page(const devserver::ReceivedRequest& request) const {
        std::lock_guard lock(m_mutex);
        size_t page = std::stoul(request.pair("page").value_or("1"));
        // Pages count from 1, a missing number means 1, and 0 is treated as 1. The start is held
        // to the number of articles: with 40, page 3 would start at 60 and starts at 40, which
        // gives an empty page.
        size_t from = std::min(m_ids.size(), (std::max<size_t>(page, 1) - 1) * 30);
        if (m_lastPageBeyondTheEnd && from == m_ids.size() && from > 0) {
            // Steps back to the start of the last page: (40 - 1) / 30 * 30 is 30. Taking 1 off
            // first matters for full pages, since 60 must give 30 and not 60. The test for `from`
            // above zero keeps that subtraction from wrapping round when there are no articles.
            from = (from - 1) / 30 * 30;
        }
        size_t to = std::min(m_ids.size(), from + 30);
        return devserver::replyOf(
            200, articlePage({m_ids.begin() + std::ptrdiff_t(from), m_ids.begin() + std::ptrdiff_t(to)}));
    }

private:
    // Mutable because the const functions size() and page() lock it too.
    mutable std::mutex m_mutex;
    std::vector<int> m_ids;
    bool m_lastPageBeyondTheEnd;
};

// Past its end this server repeats page 2, so the list never gets the empty page that would end
// it. The limit of PagesPerPull requests is what stops a pull.
TEST_F(DiscoverViewTest, PagesOfOnlyShownArticlesBringThePageAfterThemAFewAtMostAPull) {
    auto articles = std::make_shared<ArticleServer>(40, true);
    // The route holds its own shared pointer to the articles, so they live as long as the route
    // may be called, while the test can still publish through the other one.
    server().addRoute(Route, [articles](const devserver::ReceivedRequest& request) { return articles->page(request); });
    loadFeed(1);
    pull(false);
    ASSERT_EQ(ids().size(), 40u);
    ASSERT_FALSE(m_feed->state());

    size_t before = received(Route).size();
    pull(false);
    EXPECT_EQ(received(Route).size(), before + size_t(ArticlePages::PagesPerPull));
    // Waits a little for one request too many; the count just checked could otherwise still be
    // growing.
    EXPECT_FALSE(waitUntil([&] { return received(Route).size() > before + size_t(ArticlePages::PagesPerPull); }, 0.3))
        << "the pull has ended";
    EXPECT_NE(m_feed->footerView()->state(), DreloBaseView::StateRefreshing);
    EXPECT_EQ(ids().size(), 40u);
    EXPECT_TRUE(m_feed->state()) << "scrolling near the end asks for nothing more";

    pull(false);
    // The end was not reached through an empty page, so a new pull may ask again, with the same
    // limit as the last one.
    EXPECT_EQ(received(Route).size(), before + 2 * size_t(ArticlePages::PagesPerPull)) << "each pull asks a few";
}

// More new articles than a page came on top since the list began: the next page holds only
// articles shown already, and the one after it brings the rest at once.
TEST_F(DiscoverViewTest, APageOfOnlyShownArticlesBringsTheNewOnesAfterItInTheSamePull) {
    // 60 of 100 articles are shown, 1 to 60, when 35 new ones push everything down. Page 3 is then
    // 26 to 55, all shown, and page 4 is 56 to 85, of which 61 to 85 are new: 60 + 25 makes 85
    // rows from two requests.
    auto articles = std::make_shared<ArticleServer>(100);
    server().addRoute(Route, [articles](const devserver::ReceivedRequest& request) { return articles->page(request); });
    loadFeed(1);
    pull(false);
    ASSERT_EQ(ids().size(), 60u);
    articles->publish(101, 135);

    size_t before = received(Route).size();
    pull(false);
    EXPECT_EQ(received(Route).size(), before + 2);
    EXPECT_EQ(lastPageAsked(), "4");
    EXPECT_EQ(ids().size(), 85u);
    EXPECT_EQ(ids().back(), "85");
    EXPECT_FALSE(m_feed->state());
}

TEST_F(DiscoverViewTest, APullDownShowsEachArticleOnceAndTheListPagesOnWhereItStood) {
    auto articles = std::make_shared<ArticleServer>(100);
    server().addRoute(Route, [articles](const devserver::ReceivedRequest& request) { return articles->page(request); });
    loadFeed(1);
    pull(false);
    ASSERT_EQ(ids().size(), 60u);

    // Sorts a copy, so that equal ids come to stand side by side and the order on the screen is
    // left alone.
    auto expectEachOnce = [&](size_t rows) {
        std::vector<std::string> shown = ids();
        EXPECT_EQ(shown.size(), rows);
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end()) << "an article shows twice";
    };
    // Five new articles: they go on top, and the next page is the one after the two shown.
    articles->publish(101, 105);
    pull(true);
    EXPECT_EQ(lastPageAsked(), "1");
    EXPECT_EQ(ids().front(), "105");
    expectEachOnce(65);
    pull(false);
    // After five new articles page 3 holds 56 to 85. The first five of them are shown already, so
    // 25 are added to the 65.
    EXPECT_EQ(lastPageAsked(), "3");
    expectEachOnce(90);

    // More new articles than a page: page 1 holds only new ones, so it replaces the list and the
    // pages start over, since more new ones wait beyond it.
    articles->publish(106, 140);
    // The 35 new articles are more than page 1 can hold, so it brings 140 down to 111, none of
    // them known. Putting these above the old rows would leave a gap where 110 to 106 belong, so
    // the list starts again with these 30.
    pull(true);
    EXPECT_EQ(ids().front(), "140");
    expectEachOnce(30);
    // Of the 140 articles, pages 2 to 5 have the remaining 110; the result is compared with the
    // server's own count.
    while (!m_feed->isOver()) {
        pull(false);
    }
    expectEachOnce(articles->size());
}

// Holding the reply keeps the refresh open while the footer is pulled. The pull must send nothing
// and must not end the refresh or leave the loading flag on.
TEST_F(DiscoverViewTest, APullUpWhileARefreshIsOnItsWayWaitsForIt) {
    std::vector<int> page(30);
    std::iota(page.begin(), page.end(), 1);
    setApiReply(Route, articlePage(page));
    loadFeed(1);
    setApiReply(Route, articlePage({0, 1}));
    holdReply(Route);
    m_feed->headerView()->beginRefreshing();
    ASSERT_TRUE(waitForRequests(Route, 2));
    m_feed->footerView()->beginRefreshing();
    advance(1);
    EXPECT_EQ(m_feed->headerView()->state(), DreloBaseView::StateRefreshing) << "the refresh still spins";
    EXPECT_FALSE(m_feed->state()) << "scrolling still loads more";
    EXPECT_EQ(received(Route).size(), 2u);

    releaseReplies();
    ASSERT_TRUE(waitForPullsToEnd(*m_feed->headerView(), *m_feed->footerView()));
    // 30 rows and the new article 0; article 1 in the refresh was listed already.
    EXPECT_EQ(ids().size(), 31u);
    EXPECT_EQ(ids().front(), "0");
}

TEST_F(DiscoverViewTest, ScrollingDownNearTheEndLoadsTheNextPageOnce) {
    loadFeed(1);
    std::vector<int> next;
    for (int id = 31; id <= 60; ++id) {
        next.push_back(id);
    }
    setApiReply(Route, articlePage(next));
    holdReply(Route);
    // Stops as soon as a drag has set the loading flag. The limit of 30 drags ends the loop with a
    // failed check, not an endless run, if that never happens.
    for (int drags = 0; !m_feed->state() && drags < 30; ++drags) {
        EXPECT_GT(distanceToEnd(), DiscoverView::LoadMoreDistance) << "nothing is asked for further from the end";
        dragUp(100);
    }
    ASSERT_TRUE(m_feed->state());
    EXPECT_LE(distanceToEnd(), DiscoverView::LoadMoreDistance);
    ASSERT_TRUE(waitForRequests(Route, 2));
    EXPECT_EQ(lastPageAsked(), "2");

    // While the page is on its way, more scrolling asks for nothing more.
    host().drag(m_feed->tableView(), {0, 100}, 1);
    // The list was moved back and now comes down again near the end, which would ask for page 3 or
    // for page 2 twice if the flag did not hold it off.
    dragUp(100);
    // The condition is never true, so this simply gives a stray request time to reach the server.
    waitUntil([] { return false; }, 0.2);
    EXPECT_EQ(received(Route).size(), 2u);

    releaseReplies();
    ASSERT_TRUE(waitUntil([&] { return m_feed->dataSource().size() == 60; }));
    // Index 30 is the first row after the first page, so the new page was added below and in
    // order.
    EXPECT_EQ(m_feed->dataSource()[30]->article_id, "31");
    EXPECT_FALSE(m_feed->state());
}

TEST_F(DiscoverViewTest, ScrollingBackUpNearTheEndLoadsNothing) {
    setApiReply(Route, articlePage({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    loadFeed(1, 10);
    // A next page of one short row, held while the drag that asked for it ends.
    setApiReply(Route, articlePage({11}));
    holdReply(Route);
    size_t before = received(Route).size();
    for (int drags = 0; !m_feed->state() && drags < 20; ++drags) {
        dragUp(100);
    }
    // A reply is released only once its request has reached the server: one arriving later waits
    // for the next release.
    ASSERT_TRUE(waitForRequests(Route, before + 1));
    releaseReplies();
    ASSERT_TRUE(waitUntil([&] { return m_feed->dataSource().size() == 11 && !m_feed->state(); }));
    server().clearReplies();
    // The one short row leaves the list still near its end. From here the direction of the scroll
    // alone can decide whether a page is asked for.
    ASSERT_LE(distanceToEnd(), DiscoverView::LoadMoreDistance);

    size_t asked = received(Route).size();
    // A positive height moves the finger down, back towards the top of the list.
    host().drag(m_feed->tableView(), {0, 60}, 1);
    advance(3);
    EXPECT_FALSE(m_feed->state()) << "going back up asks for nothing";
    dragUp(100);
    EXPECT_TRUE(waitForRequests(Route, asked + 1)) << "down again, near the end";
}

TEST_F(DiscoverViewTest, ATappedArticleIsReadAndOpenedAndStillDrawnAsReadAfterARelaunch) {
    loadFeed(3);
    auto article = m_feed->dataSource()[0];
    std::string title = article->article_title;
    int64_t reads = article->read_num;
    // Taken before the tap and compared later, to show that the title was not grey from the start.
    auto unread = titleLabel(title)->textColor();
    ASSERT_TRUE(tapText(title));
    transition();
    auto opened = std::dynamic_pointer_cast<DiscoverInfoVC>(appNav()->topViewController());
    ASSERT_TRUE(opened);
    // The page gets the very object the list holds, so the read count raised on it is the one the
    // list draws.
    EXPECT_EQ(opened->artModel(), article);
    EXPECT_EQ(opened->articleChannel(), 1) << "the page's requests carry qid 1";
    EXPECT_FALSE(opened->isLoop());
    EXPECT_EQ(article->article_url, serverBase() + "/index.php/AppWeb/FxArticle/articleDetail");
    EXPECT_EQ(article->read_num, reads + 1);
    EXPECT_TRUE(MMDBManager::sharedManager()->articleIsRead(article));

    appNav()->popViewController(false);
    transition();
    EXPECT_EQ(titleLabel(title)->textColor(), Color::fromRGB(162, 162, 162));
    EXPECT_NE(unread, Color::fromRGB(162, 162, 162));

    relaunch();
    // No reload follows, so both the row and its read mark come from storage.
    makeFeed(3);
    ASSERT_TRUE(titleLabel(title));
    EXPECT_EQ(titleLabel(title)->textColor(), Color::fromRGB(162, 162, 162));
}

TEST_F(DiscoverViewTest, TheReadCountTheListShowsAfterAReadStillCountsItAfterARelaunch) {
    loadFeed(3);
    const auto& rows = m_feed->dataSource();
    // Takes a row with fewer than 9999 reads, so that one more read is visible in the text checked
    // below.
    auto article = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row->read_num < 9999; });
    ASSERT_NE(article, rows.end()) << "an article whose count shows every read";
    std::string title = (*article)->article_title;
    int64_t reads = (*article)->read_num;
    ASSERT_TRUE(tapText(title));
    transition();
    // The server counts a read when the article's page is requested, so the request must have
    // arrived before the relaunch for the new count to include it.
    ASSERT_TRUE(waitForRequests("/index.php/AppWeb/FxArticle/articleDetail")) << "the article's page was read";
    appNav()->popViewController(false);
    transition();
    EXPECT_TRUE(isShowing(ArticleRowRules::readText(reads + 1))) << "the list counts the read at once";

    relaunch();
    auto feed = makeFeed(3);
    feed->reloadTableList();
    // The number of rows cannot tell the stored list from the reply; isFirst() turns false once
    // the first reply has replaced the stored rows.
    ASSERT_TRUE(waitUntil([&] { return !feed->isFirst(); })) << "the reply replaced the stored list";
    auto again = std::find_if(feed->dataSource().begin(), feed->dataSource().end(),
                              [&](const auto& row) { return row->article_title == title; });
    ASSERT_NE(again, feed->dataSource().end());
    EXPECT_EQ((*again)->read_num, reads + 1) << "the server counted the read";
    EXPECT_TRUE(isShowing(ArticleRowRules::readText(reads + 1)));
}

// Calls the list's opening function directly with an article made for the test, so no row with
// this id is needed.
TEST_F(DiscoverViewTest, AnArticleWithTheIdZeroDoesNotOpen) {
    auto feed = makeFeed(1);
    auto article = article_testing::makeArticle("0", "不打开", 0, host().clock().now());
    feed->gotoArticleInfo(article, false);
    transition();
    EXPECT_FALSE(std::dynamic_pointer_cast<DiscoverInfoVC>(appNav()->topViewController()));
}

TEST_F(DiscoverViewTest, EachChannelShowsItsOwnCacheAfterARelaunchUntilItsReplyReplacesIt) {
    loadFeed(1);
    std::string first = m_feed->dataSource()[0]->article_title;
    loadFeed(5, 12);
    std::string fifth = m_feed->dataSource()[0]->article_title;
    // With equal titles the checks below could not tell one channel's stored list from the
    // other's.
    ASSERT_NE(first, fifth);

    relaunch();
    size_t asked = received(Route).size();
    auto channel1 = makeFeed(1);
    EXPECT_EQ(channel1->dataSource().size(), 30u);
    EXPECT_EQ(channel1->dataSource()[0]->article_title, first);
    auto channel5 = makeFeed(5);
    EXPECT_EQ(channel5->dataSource().size(), 12u);
    EXPECT_EQ(channel5->dataSource()[0]->article_title, fifth);
    EXPECT_TRUE(makeFeed(0)->dataSource().empty()) << "the root page's list was never stored";
    // Gives a request time to go out, so that the unchanged count shows that making three lists
    // asked for nothing.
    advance(1);
    EXPECT_EQ(received(Route).size(), asked) << "made, a list asks for nothing";

    // The first reply replaces the cached list rather than adding to it.
    m_feed = channel5;
    setApiReply(Route, articlePage({7, 8}));
    channel5->reloadTableList();
    // Channel 5 showed 12 stored rows, so merging the reply into them would leave at least 12; two
    // rows mean they were replaced.
    ASSERT_TRUE(waitUntil([&] { return channel5->dataSource().size() == 2; }));
    EXPECT_FALSE(channel5->isFirst());
    relaunch();
    // The short list took the place of the 12 rows in storage as well.
    EXPECT_EQ(idsOf(makeFeed(5)->dataSource()), (std::vector<std::string>{"7", "8"}));
}

// The article is the list's own object, so its count on the screen is already changed; the
// notification is what makes the list write it down. After the relaunch the value can come from
// storage alone.
TEST_F(DiscoverViewTest, ACommentAddedToAListedArticleIsStored) {
    loadFeed(5, 12);
    auto article = m_feed->dataSource()[2];
    article->comment_num += 1;
    int64_t comments = article->comment_num;
    kit::AppContext::current().notifications().post("AddComment", article);
    relaunch();
    EXPECT_EQ(makeFeed(5)->dataSource()[2]->comment_num, comments);
}

// The list and the table inside it have different night colours, so both are checked after the one
// notification.
TEST_F(DiscoverViewTest, NightModeDarkensTheList) {
    auto feed = makeFeed(1);
    EXPECT_EQ(feed->backgroundColor(), Color::fromRGB(239, 239, 244));
    kit::AppContext::current().notifications().post("nightMode", true);
    EXPECT_EQ(feed->backgroundColor(), Color::fromRGB(43, 43, 43));
    EXPECT_EQ(feed->tableView()->backgroundColor(), Color::fromRGB(32, 32, 32));
}

} // namespace

} // namespace discover_view_test
