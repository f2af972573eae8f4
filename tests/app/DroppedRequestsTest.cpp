// Requests whose reply comes after a logout, as a person meets them on the screens that wait for
// them: the reply is dropped, whatever waited stops waiting (a spinner, a pull view, a loading
// view, a toggle shown ahead of its answer), no failure is told, and asking again works.
#include "articles/ArticleTesting.h"

#include "StatisGoodsCountView.h"
#include "articles/ArticleMainView.h"
#include "articles/DiscoverView.h"
#include "feeds/footprints/GoodsListViewController.h"
#include "goods/CollectGoodsView.h"
#include "goods/GoodsCell.h"
#include "goods/GoodsListHost.h"
#include "goods/NavUniPush.h"

#include "net/state/MMNetworkNotifcator.h"
#include "net/state/MMUserInfoManager.h"
#include "store/FootprintsModel.h"
#include "widgets/DreloHeaderView.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dropped_requests_test {

namespace {

// Runs one scenario over a table of request owners: the server's reply is held, the user is logged
// out, the reply is released, and the screen must settle silently and be able to ask again. Each
// table row builds its own view or screen on the fixture and hands back three closures, so the
// test body knows nothing of the row beyond them, its route and its failure texts. The order
// matters: the request must leave while the user is logged in, and the logout must come before the
// reply is released.
class DroppedRequestsTest;

// An owner of a request on the screen: what the user does to send it, whether something waits for
// its answer, and whether its answer shows.
struct Owner {
    // Called twice in a test, before the logout and after it, so it must be repeatable on the same
    // opened owner.
    std::function<void()> ask;
    std::function<bool()> waiting;
    // Must read something the answer alone changes, because it is expected false after the drop
    // and true after the second ask.
    std::function<bool()> answered;
};

struct OwnerCase {
    // Becomes the test's name suffix, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    const char* route;
    // The texts the owner tells at a failure.
    std::vector<const char*> failureTexts;
    // Runs inside the test body, after SetUp has logged in. The closures it returns may hold a
    // reference to the fixture, so they must not outlive the test.
    std::function<Owner(DroppedRequestsTest&)> open;
};

class DroppedRequestsTest : public article_testing::ArticleScreenTest {
public:
    // The hands the owners' table uses.
    using ArticleScreenTest::host;
    using ArticleScreenTest::isShowing;
    using ArticleScreenTest::setApiReply;
    using ArticleScreenTest::transition;
    using ArticleScreenTest::waitUntil;
    template <class View> std::shared_ptr<View> addView(std::function<std::shared_ptr<View>(kit::ui::Rect)> make) {
        return addPage<View>(std::move(make));
    }
    // Layout is forced here because the goodsWatchToggle row takes cell 0 right after the push.
    void push(const std::shared_ptr<kit::ui::ViewController>& screen) {
        appNav()->pushViewController(screen, false);
        transition();
        screen->view()->layoutIfNeeded();
    }
    void pass(double seconds) { advance(seconds); }
    // Null when the top screen is of another class, which the footprintTags closures check before
    // they read it.
    std::shared_ptr<GoodsListViewController> topGoodsList() const {
        return std::dynamic_pointer_cast<GoodsListViewController>(appNav()->topViewController());
    }
    // The test compares this user_sign with the usersign header of the request, so the two
    // literals must change together.
    static void logIn() {
        MMUserInfoManager::sharedPaser()->storeUserInfo(
            {{"uid", "10001"}, {"user_sign", "a3f1c9d27e4b8f60"}, {"isActived", true}});
    }

protected:
    void SetUp() override {
        ArticleScreenTest::SetUp();
        Utils::initUUID();
        goods_testing::setNetwork(kit::NetworkStatus::WiFi);
        logIn();
    }
    static void logOut() { kit::AppContext::current().settings().removeObjectForKey("CurrentUser"); }
    // A tip bar or a toast shows.
    bool somethingTold() const {
        if (Utils::shareUtils()->isShowingTip()) {
            return true;
        }
        // Only labels lying directly on the window count as toasts; text inside a screen's own
        // views is not looked at.
        for (const auto& view : host().window()->subviews()) {
            if (std::dynamic_pointer_cast<kit::ui::Label>(view)) {
                return true;
            }
        }
        return false;
    }
};

const OwnerCase Owners[] = {
    {"goodsStatistics",
     "AppFunc/statisGoods",
     {"网络不给力"},
     [](DroppedRequestsTest& test) {
         auto panel = StatisGoodsCountView::initWithFrame(test.host().window()->bounds());
         test.host().window()->addSubview(panel);
         return Owner{[panel] { panel->getStatisGoods(); },
                      [&test, panel] { return test.host().isVisible(*panel->loadingView()); },
                      [panel] {
                          return panel->totalLabel()->text() == "1,234,567 件";
                      }};
     }},
    {"goodsWatchToggle",
     "Goods/addCollection",
     {GoodsCell::NoNetworkToast, GoodsCell::RefusedToast},
     [](DroppedRequestsTest& test) {
         auto goods = goods_testing::makeGoods(900001, "韩版宽松加厚羊羔绒连帽卫衣", test.host().clock().now());
         auto list = std::make_shared<goods_testing::GoodsList>(goods_testing::GoodsItems{goods}, ListStyleSet::Small);
         auto screen = std::make_shared<goods_testing::GoodsListScreen>(list);
         test.push(screen);
         auto cell = screen->cellAt(0);
         // Watching shows at once; a watch that did not happen is taken back.
         auto tapWatch = [&test, cell] {
             // The second tap comes after the logout, so the user is stored again first; the other
             // rows ask again without logging in.
             DroppedRequestsTest::logIn();
             test.host().tap(cell->gRightBtn());
             test.pass(0.3);
             test.host().tap(cell->collectView()->likeBtn());
         };
         // A status of 1 alone can't tell waiting from done, as it is set ahead of the answer.
         // Status 1 without the toast is waiting, status 1 with it is answered, and a status taken
         // back is neither.
         return Owner{
             tapWatch,
             [&test, goods] { return goods->collection_status == 1 && !test.isShowing(GoodsCell::WatchedToast); },
             [&test] {
                 return test.isShowing(GoodsCell::WatchedToast);
             }};
     }},
    {"articleFeedRefresh",
     article_testing::ListRoute,
     {ArticlePages::NetworkTip, ArticlePages::NothingNewTip},
     [](DroppedRequestsTest& test) {
         auto feed = test.addView<DiscoverView>(DiscoverView::initWithFrame);
         feed->setChannel_id(1);
         feed->reloadTableList();
         // The first page of 30 must be in before the refresh, so that the front article tells the
         // old list from the refreshed one, which starts with id "0".
         test.waitUntil([feed] { return feed->dataSource().size() == 30; });
         auto header = feed->headerView();
         return Owner{[&test, header] {
                          // Set at each ask rather than once at opening, since the test clears the
                          // server's replies between the two asks.
                          test.setApiReply(article_testing::ListRoute, article_testing::articlePage({0, 1, 2}));
                          header->beginRefreshing();
                      },
                      [header] { return header->state() == DreloBaseView::StateRefreshing; },
                      [feed] {
                          return !feed->dataSource().empty() && feed->dataSource().front()->article_id == "0";
                      }};
     }},
    {"footprintTags",
     "Subscribe/getTagListByType",
     {GoodsListViewController::WeakNetworkTip},
     [](DroppedRequestsTest& test) {
         return Owner{[&test] {
                          auto footprint = FootprintsModel::initFootprintsModel();
                          footprint->fpCat = FootprintsModel::KindShop;
                          footprint->fpID = 10086;
                          footprint->fpName = "小鹿家";
                          NavUniPush::sharedUniPush()->gotoGoodsListWithFPModel(footprint, "店铺");
                          test.transition();
                      },
                      [&test] {
                          // Looked up at each call rather than captured, because each ask goes
                          // through NavUniPush again and the screen to watch is the one then on
                          // top.
                          auto screen = test.topGoodsList();
                          return screen && screen->indicator();
                      },
                      [&test] {
                          auto screen = test.topGoodsList();
                          return screen && !screen->tagsArray().empty();
                      }};
     }},
};

class DroppedRequestsTable : public DroppedRequestsTest, public testing::WithParamInterface<OwnerCase> {};

TEST_P(DroppedRequestsTable, ARequestDroppedAtALogoutStopsTheWaitingTellsNothingAndMayBeAskedAgain) {
    const OwnerCase& owner = GetParam();
    Owner shown = owner.open(*this);
    ASSERT_TRUE(waitForQuiet());
    // Clears whatever opening the owner told, so that anything seen later comes from the dropped
    // request.
    Utils::shareUtils()->hideTipeAnimated(false);
    advance(3);
    ASSERT_FALSE(somethingTold());

    // Opening may already have used this route, as the article feed's first load does, so requests
    // are counted from here: with 1 before, the first ask makes 2 and the second 3.
    size_t before = received(owner.route).size();
    holdServerReply(owner.route);
    shown.ask();
    ASSERT_TRUE(waitForRequests(owner.route, before + 1));
    // Proves the request went out under the user who is about to log out.
    ASSERT_EQ(received(owner.route).back().header("usersign"), "a3f1c9d27e4b8f60");
    EXPECT_TRUE(shown.waiting());
    logOut();
    releaseReplies();
    server().clearReplies();
    // Waiting must end by itself, with no second request made to end it.
    ASSERT_TRUE(waitUntil([&] { return !shown.waiting(); })) << "what waited for the answer stops";
    ASSERT_TRUE(waitForQuiet());
    for (const char* text : owner.failureTexts) {
        EXPECT_FALSE(isShowing(text)) << text;
    }
    EXPECT_FALSE(somethingTold());
    EXPECT_FALSE(shown.answered()) << "nothing of the dropped reply shows";

    shown.ask();
    ASSERT_TRUE(waitForRequests(owner.route, before + 2));
    // Both are checked in the same poll, as the watch toggle's answer is a toast that may be gone
    // by a later check.
    EXPECT_TRUE(waitUntil([&] { return !shown.waiting() && shown.answered(); })) << "asked again, it is answered";
}

INSTANTIATE_TEST_SUITE_P(Owners, DroppedRequestsTable, testing::ValuesIn(Owners),
                         [](const testing::TestParamInfo<OwnerCase>& info) { return std::string(info.param.name); });

} // namespace

} // namespace dropped_requests_test
