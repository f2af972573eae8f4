// Paging of the app's paged lists beyond the home lists, tables over them against the local
// server: a page load that a reload drops is asked for again by the next pull-up; a page that
// fails (a refusal, an unreadable body, an HTTP 500) leaves the rows where they were, shows the
// network tip (still showing once the list has sprung back from its footer), and the next pull-up
// asks for the same page; and a page whose reply comes after a logout ends as a cancelled one; the
// goods feeds included in both; and a page of rows already listed adds none of them again and ends
// the paging as an empty page does.
#include "ListScreenFixture.h"

#include "activities/ActivityListView.h"
#include "articles/AttentionListViewController.h"
#include "articles/DiscoverView.h"
#include "articles/GroupView.h"
#include "articles/GroupViewController.h"
#include "credits/CreditViewController.h"
#include "credits/ExchRecodViewController.h"
#include "credits/ScoreNotes.h"
#include "feeds/query/GoodsFeedViews.h"
#include "feeds/search/SearchListViewController.h"
#include "feeds/sift/TagListController.h"
#include "goods/TagListViewController.h"
#include "store/FootprintsModel.h"
#include "store/NoticeModel.h"
#include "store/TagModel.h"
#include "store/WeiXinModel.h"
#include "union/MicroBusiness.h"
#include "union/MyShareView.h"
#include "watch/notices/NoticeFeedListViewController.h"
#include "watch/stare/StareViewController.h"

#include "widgets/DreloFooterView.h"
#include "widgets/DreloHeaderView.h"

#include "kit/base/Settings.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace paged_lists_test {

namespace {

constexpr const char* NetworkTip = "哎呀，网络不给力，稍后试试吧";

// A list on the screen as the table drives it: its pull views, its rows and its paging state.
struct ShownList {
    std::shared_ptr<DreloBaseView> header; // null: the list has no pull-down
    std::shared_ptr<DreloBaseView> footer;
    std::function<size_t()> rows;
    std::function<bool()> isOver;
    // The stage the list reads (a retry stage, a goods status); null for lists of one stage.
    std::function<int64_t()> stage;
    // Whether a page without new rows ends the list, as an empty page does. Others move on to their
    // next stage or ask the page again at the next pull; the article feed, whose new articles push
    // the listed ones down, asks a few pages on in one pull.
    bool nothingNewEnds = true;
};

class PagedListsTest;

struct PagedList {
    const char* name;
    const char* route;
    std::function<ShownList(PagedListsTest&)> open;
};

class PagedListsTest : public list_screens::ListScreenFixture {
protected:
    void open(const PagedList& paged) {
        route = paged.route;
        list = paged.open(*this);
        ASSERT_TRUE(waitForRequests(route));
        settle();
        ASSERT_GT(list.rows(), 0u) << "the first page shows";
    }
    void settle() {
        ASSERT_TRUE(waitForQuiet());
        ASSERT_TRUE(waitUntil([&] {
            return list.footer->state() != DreloBaseView::StateRefreshing &&
                   (!list.header || list.header->state() != DreloBaseView::StateRefreshing);
        }));
    }
    // The finger pulls the list up past its end; the list asks for its next page.
    void pullUp() {
        size_t before = received(route).size();
        list.footer->beginRefreshing();
        ASSERT_TRUE(waitForRequests(route, before + 1));
        settle();
    }
    std::string lastPage() const { return received(route).back().pair("page").value_or(""); }
    // The finger pulls the list up, whether or not the list asks for anything.
    void pullUpOnce() {
        list.footer->beginRefreshing();
        settle();
    }
    std::string route;
    ShownList list;
};

template <class View> ShownList shownView(const std::shared_ptr<View>& view, std::function<size_t()> rows) {
    return {view->header(), view->footer(), std::move(rows), [view] { return view->isOver(); }, {}};
}

constexpr const char* SellersRoute = "WsApp/getWeixinList";

const PagedList Sellers = {"sellers", SellersRoute, [](PagedListsTest& test) {
                               auto sellers = test.addView<MicroBusiness>(MicroBusiness::initWithFrame);
                               return shownView(sellers, [sellers] { return sellers->dataSource().size(); });
                           }};

const PagedList Lists[] = {
    {"articleFeed", article_testing::ListRoute,
     [](PagedListsTest& test) {
         auto feed = test.addView<DiscoverView>(DiscoverView::initWithFrame);
         feed->setChannel_id(1);
         feed->reloadTableList();
         return ShownList{feed->headerView(),
                          feed->footerView(),
                          [feed] { return feed->dataSource().size(); },
                          [feed] { return feed->isOver(); },
                          {},
                          false};
     }},
    Sellers,
    {"sharedArticles", MyShareView::ListPath,
     [](PagedListsTest& test) {
         auto shared = test.addView<MyShareView>(MyShareView::initWithFrame);
         return shownView(shared, [shared] { return shared->dataSource().size(); });
     }},
    {"activities", "Weijson/getZuListForWs",
     [](PagedListsTest& test) {
         auto activities = test.addView<ActivityListView>(ActivityListView::initWithFrame);
         activities->setStatus(1);
         return shownView(activities, [activities] { return activities->dataSource().size(); });
     }},
    {"attention", AttentionListViewController::ListPath,
     [](PagedListsTest& test) {
         auto screen = test.push(AttentionListViewController::init());
         return shownView(screen, [screen] { return screen->dataSource().size(); });
     }},
    {"groupBuys", GroupViewController::ListPath,
     [](PagedListsTest& test) {
         auto screen = test.push(std::make_shared<GroupViewController>());
         return ShownList{nullptr,
                          screen->footer(),
                          [screen] { return screen->dataSource().size(); },
                          [screen] { return screen->isOver(); },
                          {}};
     }},
    {"creditRecords", ScoreNotes::Path,
     [](PagedListsTest& test) {
         auto screen = test.push(std::make_shared<CreditViewController>());
         return shownView(screen, [screen] { return screen->creditArray().size(); });
     }},
    {"exchangeRecords", ScoreNotes::Path,
     [](PagedListsTest& test) {
         auto screen = test.push(std::make_shared<ExchRecodViewController>());
         return shownView(screen, [screen] { return screen->creditArray().size(); });
     }},
    {"watchedGoods", StareViewController::ListPath,
     [](PagedListsTest& test) {
         auto screen = test.push(std::make_shared<StareViewController>());
         return shownView(screen, [screen] { return screen->goodsArray().size(); });
     }},
};

// A list that never ends by itself.
bool neverOver() {
    return false;
}

ShownList shownTagList(PagedListsTest& test, int64_t type) {
    auto screen = std::make_shared<TagListViewController>();
    screen->setType(type);
    // The local server's related goods of this item fill a page.
    screen->setGoods_id(31);
    test.push(screen);
    return {nullptr,
            screen->footer(),
            [screen] { return screen->goodsArray().size(); },
            neverOver,
            [screen] { return screen->feedListState(); },
            false};
}

// The sale slot of 10:00 today, whose goods the local server pages by status.
// The early sale slot, whose goods fill more than two pages.
std::shared_ptr<NoticeModel> earlySlot() {
    std::time_t now = std::time_t(kit::AppContext::current().now());
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = 8;
    local.tm_min = 0;
    local.tm_sec = 0;
    auto slot = std::make_shared<NoticeModel>();
    slot->hour = 8;
    slot->nAnnounceTime = "8:10";
    slot->startTime = double(std::mktime(&local));
    slot->stopTime = slot->startTime + 2 * 3600;
    return slot;
}

ShownList shownSaleSlotFeed(PagedListsTest& test) {
    auto screen = std::make_shared<NoticeFeedListViewController>();
    screen->setCurNotice(earlySlot());
    test.push(screen);
    return {screen->header(),
            screen->footer(),
            [screen] { return screen->goodsArray().size(); },
            neverOver,
            [screen] { return int64_t(screen->goodStatus()); },
            false};
}

const PagedList SaleSlotFeed = {"saleSlotFeed", NoticeFeedListViewController::GoodsPath, shownSaleSlotFeed};

// The lists whose pages nothing else drops: no pull-down, or one that waits for the page on its way.
const PagedList ListsWithoutReload[] = {
    {"bestSellers", TagListViewController::BestSellersPath,
     [](PagedListsTest& test) {
         return shownTagList(test, TagListViewController::BestSellers);
     }},
    {"relatedGoods", TagListViewController::RelatedPath,
     [](PagedListsTest& test) {
         return shownTagList(test, TagListViewController::RelatedGoods);
     }},
    SaleSlotFeed,
};

std::string routeName(const char* route) {
    std::string name = route;
    return name.back() == '/' ? name.substr(0, name.size() - 1) : name;
}

class PagedListsCancelTable : public PagedListsTest, public testing::WithParamInterface<PagedList> {};

TEST_P(PagedListsCancelTable, APageDroppedByAReloadIsAskedForAgain) {
    std::string name = routeName(GetParam().route);
    open({GetParam().name, name.c_str(), GetParam().open});
    ASSERT_TRUE(list.header);
    size_t shown = list.rows();
    size_t before = received(route).size();
    list.footer->beginRefreshing();
    list.header->beginRefreshing();
    ASSERT_TRUE(waitForRequests(route, before + 1));
    settle();
    EXPECT_EQ(received(route).back().pair("page"), "1") << "the reload was asked for last";
    EXPECT_EQ(list.rows(), shown) << "the dropped page added nothing";

    pullUp();
    EXPECT_EQ(lastPage(), "2");
    EXPECT_FALSE(waitUntil([&] { return received(route).size() > before + 3; }, 0.3)) << "nothing else is asked";
}

// The group-buy list has no pull-down, and nothing else drops its pages.
std::vector<PagedList> listsWithPullDown() {
    std::vector<PagedList> lists;
    std::copy_if(std::begin(Lists), std::end(Lists), std::back_inserter(lists),
                 [](const PagedList& list) { return std::string(list.name) != "groupBuys"; });
    return lists;
}

INSTANTIATE_TEST_SUITE_P(Lists, PagedListsCancelTable, testing::ValuesIn(listsWithPullDown()),
                         [](const testing::TestParamInfo<PagedList>& info) { return std::string(info.param.name); });

struct ErrorReply {
    const char* name;
    devserver::Reply reply;
};

const ErrorReply Errors[] = {
    {"refusal", devserver::replyOf(200, devserver::envelope(1002, "系统繁忙", "[]"))},
    {"unreadable", devserver::replyOf(200, "<html>bad gateway</html>")},
    {"http500", devserver::replyOf(500, "<html><body>Internal Server Error</body></html>")},
};

class PagedListsErrorTable : public PagedListsTest,
                             public testing::WithParamInterface<std::tuple<PagedList, ErrorReply>> {};

TEST_P(PagedListsErrorTable, AFailedPageKeepsTheRowsShowsTheTipAndIsAskedForAgain) {
    const auto& [paged, error] = GetParam();
    std::string name = routeName(paged.route);
    open({paged.name, name.c_str(), paged.open});
    size_t shown = list.rows();
    Utils::shareUtils()->hideTipeAnimated(false);

    int64_t stage = list.stage ? list.stage() : 0;

    setReply(route, error.reply);
    pullUp();
    std::string failedPage = lastPage();
    EXPECT_EQ(list.rows(), shown);
    EXPECT_FALSE(list.isOver());
    if (list.stage) {
        EXPECT_EQ(list.stage(), stage) << "the stage stays";
    }
    EXPECT_TRUE(isShowing(NetworkTip));

    server().clearReplies();
    size_t asked = received(route).size();
    pullUp();
    EXPECT_EQ(received(route).at(asked).pair("page").value_or(""), failedPage) << "the failed page is asked for again";
    EXPECT_GE(list.rows(), shown);
}

std::vector<PagedList> allLists() {
    std::vector<PagedList> lists(std::begin(Lists), std::end(Lists));
    lists.insert(lists.end(), std::begin(ListsWithoutReload), std::end(ListsWithoutReload));
    return lists;
}

// The goods feeds of a tag and of a search page through the goods feed pager.
ShownList shownGoodsFeed(const std::shared_ptr<GoodsFeedViews>& feed) {
    return {nullptr, feed->footer(), [feed] { return feed->goodsArray().size(); }, [feed] { return feed->isOver(); },
            [feed] {
                return feed->query().feedListState;
            }};
}

std::shared_ptr<FootprintsModel> footprint(int64_t kind, int64_t id, std::string name) {
    auto entry = FootprintsModel::initFootprintsModel();
    entry->fpCat = kind;
    entry->fpID = id;
    entry->fpName = std::move(name);
    return entry;
}

const PagedList GoodsFeeds[] = {
    {"tagFeed", "Goods/getTagGoodsList_v1",
     [](PagedListsTest& test) {
         auto screen = std::make_shared<TagListController>();
         auto tag = TagModel::initTag();
         tag->tag_id = 32;
         tag->tagName = "秒杀";
         screen->setTagModel(tag);
         return shownGoodsFeed(test.push(screen));
     }},
    {"searchResults", "Goods/getSearchKeywordsGoodsList_v2",
     [](PagedListsTest& test) {
         auto screen = std::make_shared<SearchListViewController>();
         screen->setFpModel(footprint(FootprintsModel::KindSearchText, -1, "毛衣"));
         return shownGoodsFeed(test.push(screen));
     }},
};

// The page a list asks for again on its own once a drop has stopped its footer, before the next
// pull (the search results' second page): the server fails it, so the rows stay where the drop
// left them.
std::optional<devserver::FailingPage> askedAgainOnItsOwn(const PagedList& list) {
    if (std::string(list.name) != "searchResults") {
        return std::nullopt;
    }
    return devserver::FailingPage{list.route, {{"keyword_name", "毛衣"}, {"status", "1"}}, 2};
}

class PagedListsDropTable : public PagedListsTest, public testing::WithParamInterface<PagedList> {};

// A page whose reply arrives after a logout is dropped unread and ends as a cancelled one: the
// footer stops, the rows stay, no failure is told, and the next pull asks for the same page of
// the same stage.
TEST_P(PagedListsDropTable, APageDroppedByALogoutStopsTheFooterAndIsAskedForAgain) {
    if (auto failing = askedAgainOnItsOwn(GetParam())) {
        failPage(*failing);
    }
    std::string name = routeName(GetParam().route);
    open({GetParam().name, name.c_str(), GetParam().open});
    size_t shown = list.rows();
    size_t before = received(route).size();
    int64_t stage = list.stage ? list.stage() : 0;
    Utils::shareUtils()->hideTipeAnimated(false);

    holdServerReply(route);
    list.footer->beginRefreshing();
    ASSERT_TRUE(waitForRequests(route, before + 1));
    std::string droppedPage = lastPage();
    kit::AppContext::current().settings().removeObjectForKey("CurrentUser");
    releaseReplies();
    server().clearReplies();
    settle();
    EXPECT_EQ(list.rows(), shown);
    EXPECT_FALSE(list.isOver());
    // A list that asked again on its own (the search results, whose page 2 fails here) may tell of
    // that request's failure; the drop itself tells nothing.
    if (received(route).size() == before + 1) {
        EXPECT_FALSE(Utils::shareUtils()->isShowingTip()) << "nothing failed";
        EXPECT_FALSE(isShowing(NetworkTip));
    }

    pullUp();
    EXPECT_EQ(lastPage(), droppedPage);
    if (list.stage) {
        EXPECT_EQ(list.stage(), stage) << "the stage stays";
    }
}

std::vector<PagedList> listsAndGoodsFeeds() {
    std::vector<PagedList> lists = allLists();
    lists.insert(lists.end(), std::begin(GoodsFeeds), std::end(GoodsFeeds));
    return lists;
}

INSTANTIATE_TEST_SUITE_P(Lists, PagedListsErrorTable,
                         testing::Combine(testing::ValuesIn(listsAndGoodsFeeds()), testing::ValuesIn(Errors)),
                         [](const testing::TestParamInfo<std::tuple<PagedList, ErrorReply>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

INSTANTIATE_TEST_SUITE_P(Lists, PagedListsDropTable, testing::ValuesIn(listsAndGoodsFeeds()),
                         [](const testing::TestParamInfo<PagedList>& info) { return std::string(info.param.name); });

class PagedListsRepeatTable : public PagedListsTest, public testing::WithParamInterface<PagedList> {};

// From the second page on the server answers with the first one again, as a live feed does whose
// new rows push the listed ones onto the next page, or a server asked past its end: no row shows
// twice, and the paging ends as after an empty page (a list that moves on from an empty page still
// lists nothing again).
TEST_P(PagedListsRepeatTable, ARepeatedPageListsNothingAgainAndEndsThePaging) {
    std::string name = routeName(GetParam().route);
    open({GetParam().name, name.c_str(), GetParam().open});
    size_t shown = list.rows();
    setApiReply(route, replyToLastRequest(route));

    for (int pull = 0; pull < 3; ++pull) {
        pullUpOnce();
        EXPECT_EQ(list.rows(), shown) << "pull " << pull;
    }
    if (!list.nothingNewEnds) {
        return;
    }
    EXPECT_TRUE(list.isOver());
    size_t asked = received(route).size();
    pullUpOnce();
    EXPECT_EQ(received(route).size(), asked) << "the paging has ended";
}

INSTANTIATE_TEST_SUITE_P(Lists, PagedListsRepeatTable, testing::ValuesIn(listsAndGoodsFeeds()),
                         [](const testing::TestParamInfo<PagedList>& info) { return std::string(info.param.name); });

std::string sellersPage(std::initializer_list<int> ids) {
    nlohmann::json sellers = nlohmann::json::array();
    for (int id : ids) {
        sellers.push_back({{"id", std::to_string(id)}, {"weixin_name", "微商" + std::to_string(id)}});
    }
    return devserver::envelope(0, "", sellers.dump());
}

std::vector<std::string> sellerIds(const MicroBusiness& sellers) {
    std::vector<std::string> ids;
    for (const auto& seller : sellers.dataSource()) {
        ids.push_back(seller->object_id);
    }
    return ids;
}

using Ids = std::vector<std::string>;

// New sellers push listed ones onto the next page: a page adds only the rows not listed yet, in its
// order and once each; a page without any ends the paging; a pull-down lists afresh and pages on.
TEST_F(PagedListsTest, APageAddsOnlyItsRowsNotListedYetAndOneWithoutAnyEndsThePaging) {
    setApiReply(SellersRoute, sellersPage({101, 102, 103}));
    open(Sellers);
    auto sellers = host().find<MicroBusiness>();
    ASSERT_TRUE(sellers);
    EXPECT_EQ(sellerIds(*sellers), (Ids{"101", "102", "103"}));

    setApiReply(SellersRoute, sellersPage({102, 103, 104, 104, 105}));
    pullUp();
    EXPECT_EQ(sellerIds(*sellers), (Ids{"101", "102", "103", "104", "105"}));
    EXPECT_FALSE(sellers->isOver());

    setApiReply(SellersRoute, sellersPage({104, 105}));
    pullUp();
    EXPECT_EQ(lastPage(), "3");
    EXPECT_EQ(sellerIds(*sellers), (Ids{"101", "102", "103", "104", "105"}));
    EXPECT_TRUE(sellers->isOver());
    size_t asked = received(route).size();
    pullUpOnce();
    EXPECT_EQ(received(route).size(), asked) << "nothing more is asked";

    setApiReply(SellersRoute, sellersPage({106, 101}));
    list.header->beginRefreshing();
    ASSERT_TRUE(waitForRequests(route, asked + 1));
    settle();
    EXPECT_EQ(sellerIds(*sellers), (Ids{"106", "101"}));
    setApiReply(SellersRoute, sellersPage({101, 102}));
    pullUp();
    EXPECT_EQ(lastPage(), "2");
    EXPECT_EQ(sellerIds(*sellers), (Ids{"106", "101", "102"}));
}

} // namespace

} // namespace paged_lists_test
