// Every list with the pull-down header, pulled as a person does: the finger drags the list down past
// the header's 60 points and lets go, the refresh runs and ends (the server's reply, an error reply,
// or no network at all), and once the app is idle the list is back at its top with the header out of
// sight above it. A finger that catches the list while it springs back moves it from where it shows.
#include "ListScreenFixture.h"
#include "home/HomeListHost.h"

#include "account/address/AddressCalls.h"
#include "account/address/AddressManageViewController.h"
#include "activities/ActivityListView.h"
#include "articles/AttentionListViewController.h"
#include "articles/ChannelViewController.h"
#include "articles/DiscoverView.h"
#include "credits/CreditMallView.h"
#include "credits/CreditMallViewVC.h"
#include "credits/CreditViewController.h"
#include "credits/ExchRecodViewController.h"
#include "credits/ScoreNotes.h"
#include "feeds/optag/OperatTagListViewController.h"
#include "home/HotListView.h"
#include "store/FootprintsModel.h"
#include "union/MicroBusiness.h"
#include "union/MyShareView.h"
#include "watch/notices/NoticeFeedListViewController.h"
#include "watch/notices/NoticeViewController.h"
#include "watch/stare/StareViewController.h"

#include "widgets/DreloHeaderView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

namespace pull_down_lists_test {

namespace {

class PullDownListsTest;

struct PullDownList {
    const char* name;
    // What the refresh asks the server for; null where the pull asks for nothing it answers.
    const char* route;
    // Puts the list on the screen.
    std::function<void(PullDownListsTest&)> open;
};

class PullDownListsTest : public list_screens::ListScreenFixture {
public:
    bool idle() { return waitForQuiet(); }

protected:
    void SetUp() override {
        ListScreenFixture::SetUp();
        m_refreshovers = kit::AppContext::current().notifications().addObserver(
            "refreshover", [this](const kit::Notification&) { ++refreshovers; });
    }
    // The list on the screen, its first load in and its first pictures drawn.
    void open(const PullDownList& list) {
        list.open(*this);
        ASSERT_TRUE(waitForQuiet());
        advance(1);
        header = headerOfShownList(host().window());
        ASSERT_TRUE(header) << "a pull-down header above a list on the screen";
        scroll = header->scrollView();
        top = scroll->contentOffset();
        refreshovers = 0;
    }
    // The finger drags the list 200 points down, far past the header, and lets go; the list glides
    // back and the header begins its refresh.
    void pullDown() {
        ASSERT_TRUE(host().drag(scroll, {0, 200}));
        advance(0.05);
    }
    // Until the header has gone back to idle after its refresh and the app has nothing left to do.
    void waitForTheRefreshToEnd() {
        ASSERT_TRUE(waitUntil([&] { return refreshovers > 0; })) << "the refresh ends";
        ASSERT_TRUE(waitForQuiet());
    }
    bool headerShows() const { return host().isVisible(*header->statusLabel()); }

    std::shared_ptr<DreloHeaderView> header;
    std::shared_ptr<kit::ui::ScrollView> scroll;
    kit::ui::Point top;
    int refreshovers = 0;

private:
    // The header whose list shows (a screen of several pages has one per page); the header itself
    // hides above its list.
    std::shared_ptr<DreloHeaderView> headerOfShownList(const std::shared_ptr<kit::ui::View>& view) const {
        if (auto found = std::dynamic_pointer_cast<DreloHeaderView>(view)) {
            auto list = found->scrollView();
            return list && host().isVisible(*list) ? found : nullptr;
        }
        for (const auto& subview : view->subviews()) {
            if (auto found = headerOfShownList(subview)) {
                return found;
            }
        }
        return nullptr;
    }

    kit::ObserverToken m_refreshovers;
};

const PullDownList WatchedGoods = {"watchedGoods", "Goods/getUserAttentionGoods", [](PullDownListsTest& test) {
                                       test.push(std::make_shared<StareViewController>());
                                   }};

const PullDownList Lists[] = {
    WatchedGoods,
    {"addresses", address_calls::GetAddress,
     [](PullDownListsTest& test) {
         test.push(std::make_shared<AddressManageViewController>());
     }},
    {"notices", "Basis/getPredictionList",
     [](PullDownListsTest& test) {
         test.push(std::make_shared<NoticeViewController>());
     }},
    {"noticeFeed", "Goods/getPridictionGoodsList",
     [](PullDownListsTest& test) {
         // The goods of the day's first sale slot, opened from the advance notices.
         auto notices = test.push(std::make_shared<NoticeViewController>());
         ASSERT_TRUE(test.idle());
         ASSERT_FALSE(notices->noticeArray().empty());
         auto feed = std::make_shared<NoticeFeedListViewController>();
         feed->setCurNotice(notices->noticeArray().front());
         test.push(feed);
     }},
    {"articleFeed", article_testing::ListRoute,
     [](PullDownListsTest& test) {
         auto feed = test.addView<DiscoverView>(DiscoverView::initWithFrame);
         feed->setChannel_id(1);
         feed->reloadTableList();
     }},
    {"articleChannel", article_testing::ListRoute,
     [](PullDownListsTest& test) {
         auto channel = std::make_shared<ChannelViewController>();
         channel->setChannel_name("微商公告");
         channel->setChannel_id(41);
         test.push(channel);
     }},
    {"attention", AttentionListViewController::ListPath,
     [](PullDownListsTest& test) {
         test.push(AttentionListViewController::init());
     }},
    {"activities", "Weijson/getZuListForWs",
     [](PullDownListsTest& test) {
         test.addView<ActivityListView>(ActivityListView::initWithFrame)->setStatus(1);
     }},
    {"creditMall", CreditMallView::GiftListPath,
     [](PullDownListsTest& test) {
         test.push(std::make_shared<CreditMallViewVC>());
     }},
    {"creditRecords", ScoreNotes::Path,
     [](PullDownListsTest& test) {
         test.push(std::make_shared<CreditViewController>());
     }},
    {"exchangeRecords", ScoreNotes::Path,
     [](PullDownListsTest& test) {
         test.push(std::make_shared<ExchRecodViewController>());
     }},
    {"sharedArticles", MyShareView::ListPath,
     [](PullDownListsTest& test) {
         test.addView<MyShareView>(MyShareView::initWithFrame);
     }},
    {"sellers", "WsApp/getWeixinList",
     [](PullDownListsTest& test) {
         test.addView<MicroBusiness>(MicroBusiness::initWithFrame);
     }},
    {"operationTags", "Goods/getTagGoodsList_v1",
     [](PullDownListsTest& test) {
         auto entry = FootprintsModel::initFootprintsModel();
         entry->fpCat = 9;
         entry->fpID = 32;
         entry->fpName = "秒杀";
         auto screen = std::make_shared<OperatTagListViewController>();
         screen->setFpModel(entry);
         test.push(screen);
     }},
    // Its pull asks only for the channel editor.
    {"hotList", nullptr,
     [](PullDownListsTest& test) {
         auto screen = test.push(std::make_shared<home_testing::ListScreen>([](const kit::ui::Rect& frame) {
             return HotListView::initWithFrame(frame, home_testing::channel(76, "热门", "大家都在买"));
         }));
         screen->list->tableViewReloadDataForce(false);
     }},
};

// Names a list of the table where a case fails.
void PrintTo(const PullDownList& list, std::ostream* out) {
    *out << list.name;
}

enum class Ending { Reply, ErrorReply, NoNetwork };

const char* nameOf(Ending ending) {
    switch (ending) {
    case Ending::Reply:
        return "reply";
    case Ending::ErrorReply:
        return "errorReply";
    case Ending::NoNetwork:
        return "noNetwork";
    }
    return "";
}

class PullDownListsTable : public PullDownListsTest,
                           public testing::WithParamInterface<std::tuple<PullDownList, Ending>> {};

TEST_P(PullDownListsTable, OnceItsRefreshEndsTheListIsBackAtItsTop) {
    const auto& [list, ending] = GetParam();
    open(list);
    ASSERT_FALSE(headerShows());
    size_t asked = list.route ? received(list.route).size() : 0;
    if (ending == Ending::ErrorReply && list.route) {
        setReply(list.route, devserver::replyOf(200, devserver::envelope(1002, "系统繁忙", "[]")));
    }
    if (ending == Ending::NoNetwork) {
        stopServer();
    }

    pullDown();
    waitForTheRefreshToEnd();
    if (list.route && ending != Ending::NoNetwork) {
        EXPECT_EQ(received(list.route).size(), asked + 1) << "the pull refreshed the list";
    }
    advance(1);
    EXPECT_EQ(header->state(), DreloBaseView::StateNormal);
    EXPECT_EQ(scroll->contentOffset().y, top.y);
    EXPECT_EQ(scroll->presentation().bounds.y(), top.y);
    EXPECT_EQ(scroll->contentInset().top, 0);
    EXPECT_FALSE(headerShows());
    EXPECT_FALSE(isShowing("下拉刷新"));
}

INSTANTIATE_TEST_SUITE_P(Lists, PullDownListsTable,
                         testing::Combine(testing::ValuesIn(Lists),
                                          testing::Values(Ending::Reply, Ending::ErrorReply, Ending::NoNetwork)),
                         [](const testing::TestParamInfo<std::tuple<PullDownList, Ending>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + nameOf(std::get<1>(info.param));
                         });

TEST_F(PullDownListsTest, AFingerThatCatchesTheListAsItSpringsBackMovesItFromWhereItShows) {
    open(WatchedGoods);
    size_t asked = received(WatchedGoods.route).size();
    pullDown();
    waitForTheRefreshToEnd();
    advance(0.05);
    double shown = scroll->presentation().bounds.y();
    ASSERT_LT(shown, top.y - 20) << "on its way back up";

    // Caught and pushed up: it moves with the finger and comes to rest in range, the header idle.
    ASSERT_TRUE(host().drag(scroll, {0, -100}));
    advance(3);
    EXPECT_EQ(header->state(), DreloBaseView::StateNormal);
    EXPECT_EQ(received(WatchedGoods.route).size(), asked + 1) << "nothing is refreshed again";
    EXPECT_GE(scroll->contentOffset().y, top.y);
    EXPECT_LE(scroll->contentOffset().y, scroll->maximumContentOffset().y);
    EXPECT_FALSE(headerShows());

    // Caught on its way back and pulled past the header again: it refreshes again, and springs back.
    scroll->setContentOffset(top);
    refreshovers = 0;
    pullDown();
    waitForTheRefreshToEnd();
    advance(0.05);
    ASSERT_LT(scroll->presentation().bounds.y(), top.y - 20);
    refreshovers = 0;
    pullDown();
    waitForTheRefreshToEnd();
    EXPECT_EQ(received(WatchedGoods.route).size(), asked + 3);
    advance(1);
    EXPECT_EQ(scroll->contentOffset().y, top.y);
    EXPECT_FALSE(headerShows());
}

} // namespace

} // namespace pull_down_lists_test
