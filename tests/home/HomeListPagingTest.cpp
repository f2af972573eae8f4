// Paging of the home page's goods lists against the local API server, one table over the channel,
// reminder, hot and recommend lists: a page load that the user's action cancels (a style change,
// the top bar, coming back to the tab) is asked for again, and a reply that is an error (a
// refusal, an unreadable body, an HTTP 500) leaves the list where it was, with the tip, and the
// next load asks for the same page of the same stage; a page whose reply comes after a logout is
// asked for again as well; a page of goods listed already adds none of them again.
#include "HomeListHost.h"
#include "ScreenTest.h"

#include "home/FeaturelistView.h"
#include "home/HotListView.h"
#include "home/RecommendListView.h"
#include "home/RemindListView.h"

#include "goods/ListStyleSet.h"
#include "store/StoredCurrentUser.h"
#include "widgets/DreloFooterView.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace home_list_paging_test {

namespace {

constexpr const char* GoodsRoute = "Goods/getTagGoodsList_v1";

using ListAction = std::function<void(FirstGoodsListView&)>;

struct HomeList {
    const char* name;
    const char* route;
    std::function<std::shared_ptr<FirstGoodsListView>(const kit::ui::Rect&)> make;
    // What the user does that stops a load in flight.
    ListAction cancel;
};

void changeStyle(FirstGoodsListView& list) {
    ListStyleSet::nextStyleFromStyle(ListStyleSet::currentStyle());
    list.toRefreshShowStyleAnimation(true);
}

const HomeList Lists[] = {
    {"channel", GoodsRoute,
     [](const kit::ui::Rect& frame) {
         return FeaturelistView::initWithFrame(frame, home_testing::channel(15, "鞋包"));
     },
     changeStyle},
    {"reminder", GoodsRoute,
     [](const kit::ui::Rect& frame) { return RemindListView::initWithFrame(frame, home_testing::channel(55, "提醒")); },
     [](FirstGoodsListView& list) {
         list.scrollToTop();
     }},
    {"hot", GoodsRoute,
     [](const kit::ui::Rect& frame) { return HotListView::initWithFrame(frame, home_testing::channel(76, "热门")); },
     [](FirstGoodsListView& list) {
         list.tableViewReloadDataForce(false);
     }},
    {"recommend", RecommendListView::RecommendPath,
     [](const kit::ui::Rect& frame) {
         return RecommendListView::initWithFrame(frame, home_testing::channel(66, "推荐"));
     },
     changeStyle},
};

std::string routeOf(const HomeList& homeList) {
    std::string route = homeList.route;
    return route.back() == '/' ? route.substr(0, route.size() - 1) : route;
}

class HomeListPaging : public testing_support::ScreenTest {
protected:
    void open(const HomeList& homeList) {
        route = routeOf(homeList);
        auto make = homeList.make;
        showScreen([make] {
            return std::make_shared<home_testing::ListScreen>([make](const kit::ui::Rect& frame) {
                kit::AppContext::current().settings().setInteger(ListStyleSet::SettingKey, ListStyleSet::Small);
                return make(frame);
            });
        });
        auto screen = std::dynamic_pointer_cast<home_testing::ListScreen>(nav()->topViewController());
        ASSERT_TRUE(screen);
        list = std::dynamic_pointer_cast<FirstGoodsListView>(screen->list);
        ASSERT_TRUE(list);
        list->tableViewReloadDataForce(false);
        settle();
        ASSERT_FALSE(list->goodsArray().empty());
    }
    void settle() {
        ASSERT_TRUE(waitUntil([&] { return !list->isRequesting(); }));
        ASSERT_TRUE(waitForQuiet());
        list->collectionView()->layoutIfNeeded();
    }
    devserver::ReceivedRequest lastRequest() const { return received(route).back(); }

    // Asks the list for more and checks that it asks for the page it asked for earlier.
    devserver::ReceivedRequest expectSamePageAskedAgain(size_t before, const devserver::ReceivedRequest& earlier) {
        list->autoRequestGoods();
        EXPECT_TRUE(waitForRequests(route, before + 2));
        settle();
        auto again = received(route).at(before + 1);
        EXPECT_EQ(again.pair("page"), earlier.pair("page"));
        EXPECT_EQ(again.pair("status"), earlier.pair("status"));
        EXPECT_EQ(again.pair("is_recommend"), earlier.pair("is_recommend"));
        return again;
    }

    std::string route;
    std::shared_ptr<FirstGoodsListView> list;
};

class HomeListPagingTable : public HomeListPaging, public testing::WithParamInterface<HomeList> {};

TEST_P(HomeListPagingTable, ACancelledPageIsAskedForAgain) {
    open(GetParam());
    size_t before = received(route).size();
    holdReply(route);
    list->autoRequestGoods();
    ASSERT_TRUE(waitForRequests(route, before + 1));
    auto cancelled = lastRequest();
    GetParam().cancel(*list);
    EXPECT_FALSE(list->isRequesting());
    server().clearReplies();
    releaseReplies();

    expectSamePageAskedAgain(before, cancelled);
}

// A page whose reply comes after a logout is dropped unread and ends as a cancelled one: the list
// is free to load again (the recommend list's auto-load too), and asks for the same page.
TEST_P(HomeListPagingTable, APageDroppedAtALogoutIsAskedForAgain) {
    open(GetParam());
    storeCurrentUser({{"uid", 10001}, {"isActived", true}, {"user_sign", "a3f1c9d27e4b8f60"}});
    size_t before = received(route).size();
    size_t goods = list->goodsArray().size();
    holdReply(route);
    list->autoRequestGoods();
    ASSERT_TRUE(waitForRequests(route, before + 1));
    auto dropped = lastRequest();
    ASSERT_EQ(dropped.header("usersign"), "a3f1c9d27e4b8f60");
    kit::AppContext::current().settings().removeObjectForKey("CurrentUser");
    server().clearReplies();
    releaseReplies();
    ASSERT_TRUE(waitUntil([&] { return !list->isRequesting(); }));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(list->goodsArray().size(), goods);
    if (list->footer()) {
        EXPECT_NE(list->footer()->state(), DreloBaseView::StateRefreshing);
    }
    EXPECT_FALSE(Utils::shareUtils()->isShowingTip()) << "nothing failed";

    auto again = expectSamePageAskedAgain(before, dropped);
    EXPECT_EQ(again.header("usersign").value_or(""), "");
    EXPECT_GT(list->goodsArray().size(), goods);
}

// From the second page on the server answers with the first page again, as a live feed does whose
// new goods push the listed ones onto the next page, or a server asked past its end: no goods item
// shows twice, and the paging ends as after an empty page (the channel and reminder lists move on
// through their stages first, which repeat the page too).
TEST_P(HomeListPagingTable, ARepeatedPageListsNothingAgainAndEndsThePaging) {
    open(GetParam());
    size_t shown = list->goodsArray().size();
    setApiReply(route, replyToLastRequest(route));

    for (int pull = 0; pull < 3; ++pull) {
        list->autoRequestGoods();
        settle();
        EXPECT_EQ(list->goodsArray().size(), shown) << "pull " << pull;
    }
    EXPECT_TRUE(list->isOver());
    size_t asked = received(route).size();
    list->autoRequestGoods();
    settle();
    EXPECT_EQ(received(route).size(), asked) << "the paging has ended";
}

INSTANTIATE_TEST_SUITE_P(HomeLists, HomeListPagingTable, testing::ValuesIn(Lists),
                         [](const testing::TestParamInfo<HomeList>& info) { return std::string(info.param.name); });

struct ErrorReply {
    const char* name;
    devserver::Reply reply;
};

devserver::Reply replyWith(int status, std::string body) {
    devserver::Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

const ErrorReply Errors[] = {
    {"refusal", replyWith(200, devserver::envelope(1002, "系统繁忙", "[]"))},
    {"unreadable", replyWith(200, "<html>bad gateway</html>")},
    {"http500", replyWith(500, "<html><body>Internal Server Error</body></html>")},
};

class HomeListErrorTable : public HomeListPaging,
                           public testing::WithParamInterface<std::tuple<HomeList, ErrorReply>> {};

TEST_P(HomeListErrorTable, AnErrorReplyLeavesTheListWhereItWasWithTheTip) {
    const auto& [homeList, error] = GetParam();
    open(homeList);
    size_t goods = list->goodsArray().size();
    int64_t page = list->currentPage();
    setReply(route, error.reply);
    list->autoRequestGoods();
    settle();
    auto failed = lastRequest();
    EXPECT_EQ(list->goodsArray().size(), goods);
    EXPECT_EQ(list->currentPage(), page);
    EXPECT_FALSE(list->isOver());
    EXPECT_TRUE(isShowing(FirstGoodsListView::WeakNetworkTip));

    server().clearReplies();
    size_t before = received(route).size();
    list->autoRequestGoods();
    ASSERT_TRUE(waitForRequests(route, before + 1));
    settle();
    auto again = received(route)[before];
    EXPECT_EQ(again.pair("page"), failed.pair("page"));
    EXPECT_EQ(again.pair("status"), failed.pair("status"));
    EXPECT_EQ(again.pair("is_recommend"), failed.pair("is_recommend"));
    EXPECT_GT(list->goodsArray().size(), goods);
}

INSTANTIATE_TEST_SUITE_P(HomeLists, HomeListErrorTable,
                         testing::Combine(testing::ValuesIn(Lists), testing::ValuesIn(Errors)),
                         [](const testing::TestParamInfo<std::tuple<HomeList, ErrorReply>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST_F(HomeListPaging, AChannelOfEightyGoodsShowsAllOfThemAfterAStyleChangeInTheMiddleOfItsLoading) {
    open(Lists[0]);
    ASSERT_EQ(list->goodsArray().size(), 40u);
    holdReply(route);
    list->autoRequestGoods();
    ASSERT_TRUE(waitForRequests(route, 2));
    changeStyle(*list);
    server().clearReplies();
    releaseReplies();
    for (int i = 0; i < 5 && !list->isOver(); ++i) {
        list->autoRequestGoods();
        settle();
    }
    EXPECT_TRUE(list->isOver());
    EXPECT_EQ(list->goodsArray().size(), 80u);
}

} // namespace

} // namespace home_list_paging_test
