// The shared list as a person uses it: which items of the server's list show and how high their
// rows are, deleting each kind by a swipe (what the server is told, which rows stay, the guard
// kept against the next pages), the shop goods row's remove button, paging without duplicates while
// rows are deleted, failed pages, the placeholder, the countdown on the shared timer and where a
// tapped row goes.
#include "ArticleTesting.h"

#include "articles/AttentionListViewController.h"
#include "articles/AttentionPictureViewController.h"
#include "articles/AttentionShopGoodCell.h"
#include "articles/DiscoverInfoVC.h"

#include "account/OrderTryViewController.h"

#include "goods/GoodsLinkViewController.h"
#include "store/AttentionModel.h"
#include "store/GoodsModel.h"
#include "store/GroupModel.h"
#include "store/MMJsonPaserManager.h"
#include "widgets/DreloFooterView.h"
#include "widgets/DreloHeaderView.h"
#include "widgets/HasNotView.h"
#include "widgets/Utils.h"

#include "kit/base/Settings.h"
#include "kit/ui/Screen.h"

#include <set>

namespace attention_list_test {

namespace {

using namespace kit::ui;
using List = AttentionListViewController;
using nlohmann::json;

// The tests set replies and count requests by these routes. Articles, article goods and pictures
// are removed through RemoveRoute, shop goods through UncollectRoute, so a swipe shows up under
// one or the other by its kind.
constexpr const char* ListRoute = "Fx/getUserAttention";
constexpr const char* RemoveRoute = "Fx/doAttention";
constexpr const char* UncollectRoute = "Goods/removeCollection";

// Numbers travel as strings, and the end time loses its fraction of a second. The item arrives as
// collected (status 1), which the swipe test later sees fall to 0. `shop` decides whether the list
// keeps the item.
json shopGoods(int64_t id, int64_t shop, double endTime) {
    return {{"object_type", 0},
            {"object_id", std::to_string(id)},
            {"goods_info",
             {{"goods_id", std::to_string(id)},
              {"goods_name", "卫衣 " + std::to_string(id)},
              {"goods_image", ""},
              {"goods_min_image", ""},
              {"goods_url", "https://item.example.cn/" + std::to_string(id)},
              {"goods_url_for_ios", ""},
              {"goods_short_url", "https://s.example.cn/" + std::to_string(id)},
              {"price", "59.00"},
              {"market_price", "168.00"},
              {"collection_count", "0"},
              {"collection_status", "1"},
              {"stop_time", std::to_string(int64_t(endTime))},
              {"shop_id", std::to_string(shop)},
              {"shop", {{"shop_id", std::to_string(shop)}, {"shop_name", "天猫"}}}}}};
}
// `pictures` sets how many entries the content holds, which picks the row's height formula.
// `channel` becomes the channel_id; the tap test passes 33 and expects the group-buy page. The two
// prices differ so that a mix-up of them would show.
json article(const std::string& id, int pictures, const std::string& channel = "7") {
    json content = json::array();
    for (int i = 0; i < pictures; ++i) {
        content.push_back({{"type", 2}, {"image_min_url", "http://pictures/" + std::to_string(i)}});
    }
    return {{"object_type", 1},
            {"object_id", id},
            {"article_info",
             {{"article_id", id},
              {"article_title", "文章 " + id},
              {"attr", {{"attr_id", "1"}}},
              {"channel_list", {{{"channel_id", channel}, {"channel_name", "团购"}}}},
              {"content", content},
              {"goods_name", "羽绒服"},
              {"goods_image", "http://pictures/g"},
              {"price", "399"},
              {"new_price1", "199"},
              {"tg_user_count", "37"}}}};
}
// The same "goods_info" key as shop goods but other fields inside: title for goods_name, image_url
// for goods_image, and the shop as plain text instead of an object. No collection status is sent.
json articleGoods(int64_t id) {
    return {{"object_type", 2},
            {"object_id", std::to_string(id)},
            {"goods_info",
             {{"goods_id", std::to_string(id)},
              {"title", "围巾 " + std::to_string(id)},
              {"image_url", ""},
              {"url", "https://s.example.cn/g" + std::to_string(id)},
              {"price", "39.9"},
              {"shop", "淘宝"}}}};
}
// A picture has no nested info object; its fields stand beside object_type.
json picture(const std::string& id) {
    return {{"object_type", 3}, {"object_id", id}, {"article_id", "311"}, {"article_title", "图 " + id}};
}
std::string page(const json& items) {
    return devserver::envelope(0, "", items.dump());
}
// `count` pictures with ids from `first`.
json pictures(int first, int count) {
    json items = json::array();
    // The ids run from `first` to `first + count - 1`, so pictures(39, 40) gives 39 to 78.
    for (int i = first; i < first + count; ++i) {
        items.push_back(picture(std::to_string(i)));
    }
    return items;
}

// open() creates the list and the other helpers work on it, so it has to run first unless a test
// fills `list` itself. Each helper that asks for a page returns after the loading has ended, which
// makes dataSource() ready to compare.
class AttentionListTest : public article_testing::ArticleScreenTest {
protected:
    void SetUp() override {
        ArticleScreenTest::SetUp();
        // The requests' device_id is compared with Utils::getUUID(), so the id is made before any
        // list sends one.
        Utils::initUUID();
    }
    double now() { return host().clock().now(); }
    // Opened as the Mine page opens it, with the first page answering `items`.
    void open(const json& items) {
        // The reply must be in place before the push, because opening the screen already asks for
        // the first page.
        setApiReply(ListRoute, page(items));
        list = List::init();
        appNav()->pushViewController(list, false);
        host().settle();
        ASSERT_TRUE(waitForRequests(ListRoute));
        settle();
    }
    void settle() {
        // A page can be loading through the pull-down header, the pull-up footer or the opening of
        // the screen, so all three signs have to be quiet. The layout afterwards brings the
        // table's rows and visible cells in step with the data.
        waitUntil([&] {
            return list->header()->state() != DreloBaseView::StateRefreshing &&
                   list->footer()->state() != DreloBaseView::StateRefreshing && !list->isLoading();
        });
        list->tableView()->layoutIfNeeded();
    }
    // The finger pulls the list past its end (or its top) and lets go; the server answers `items`.
    void pull(bool down, const json& items) {
        setApiReply(ListRoute, page(items));
        // Earlier pages have left requests on this route, so the wait below asks for one more than
        // there were before the pull.
        size_t before = received(ListRoute).size();
        auto table = list->tableView();
        // With fewer rows than fill the table the difference is negative; 0 keeps the offset at
        // the top, and the direction of the drag alone tells the two pulls apart.
        double end = std::max(0.0, table->contentSize().height - table->bounds().height());
        table->setContentOffset({0, down ? 0 : end});
        ASSERT_TRUE(host().drag(table, {0, down ? 150.0 : -150.0}, 0.5));
        advance(0.5);
        ASSERT_TRUE(waitForRequests(ListRoute, before + 1));
        settle();
    }
    std::vector<std::string> ids() const {
        std::vector<std::string> shown;
        for (const auto& row : list->dataSource()) {
            // Writes a row as "kind:id", for example "3:71" for picture 71, and "3:" for a picture
            // without an id.
            shown.push_back(std::to_string(row.type) + ":" + List::keyOf(row).second);
        }
        return shown;
    }
    std::string lastPageAsked() const { return received(ListRoute).back().pair("page").value_or(""); }
    bool swipe(int row) { return host().swipeToDelete(*list->tableView(), {0, row}); }
    // After several pages the first rows are off the screen and cannot be swiped. The middle of
    // the visible ones is taken, for example the fifth of nine, away from rows cut off at the
    // edges.
    int aVisibleRow() const {
        auto rows = list->tableView()->indexPathsForVisibleRows();
        return rows.empty() ? 0 : rows[rows.size() / 2].row;
    }
    // The centred toast, laid on the window.
    bool placeholderShows() const { return list->hasNotView() && host().isVisible(*list->hasNotView()); }

    std::shared_ptr<List> list;
};

TEST_F(AttentionListTest, OnlyItemsOfTheFourKindsAndTheTwoShopsShow) {
    // Thirteen items go in and six come out, in the server's order. Dropped are the foreign shop,
    // missing or wrongly typed info objects, goods without an id, an unknown kind and the repeated
    // picture.
    json items = json::array({
        shopGoods(1, 441981, now() + 3600), // kept
        shopGoods(2, 337590, now() + 3600), // kept
        shopGoods(3, 3, now() + 3600),      // another shop
        {{"object_type", 0}, {"goods_info", nullptr}},
        {{"object_type", 1}, {"article_info", nullptr}},
        {{"object_type", 1}, {"article_info", "文章"}},
        article("51", 0), // kept
        {{"object_type", 2}, {"goods_info", {{"goods_id", nullptr}, {"title", "无编号"}}}},
        articleGoods(61),     // kept
        {{"object_type", 3}}, // a bare picture is kept
        picture("71"),        // kept
        {{"object_type", 7}, {"object_id", "81"}},
        picture("71"), // the same item again
    });
    open(items);
    EXPECT_EQ(ids(), (std::vector<std::string>{"0:1", "0:2", "1:51", "2:61", "3:", "3:71"}));
    EXPECT_EQ(list->title(), "我分享过的文章");
    const auto& rows = list->dataSource();
    // The server sent attr_id 1 for this article; the list replaces it.
    EXPECT_EQ(rows[2].article->attr_info->attr_id, -1) << "no hot, recommended or new mark";
    // articleGoods() sends no collection status, so the 1 is set by the list itself.
    EXPECT_EQ(rows[3].goods->collection_status, 1);
    auto sent = received(ListRoute).back();
    EXPECT_EQ(sent.pair("page"), "1");
    EXPECT_EQ(sent.pair("limit"), "40");
    EXPECT_EQ(sent.pair("qid"), "2");
    // The request names the same two shops the rows are filtered by. The filter still runs on the
    // answer, as the dropped item of shop 3 shows.
    EXPECT_EQ(sent.pair("shops"), "441981,337590");
    EXPECT_EQ(sent.pair("only_article"), "1");
    EXPECT_EQ(sent.pair("device_id"), Utils::getUUID().value_or("?"));
    EXPECT_TRUE(isShowing("卫衣 1"));
    EXPECT_TRUE(isShowing("文章 51"));
    EXPECT_TRUE(isShowing("围巾 61"));
    EXPECT_FALSE(placeholderShows());
}

TEST_F(AttentionListTest, RowHeightsGoByKind) {
    open(json::array({shopGoods(1, 441981, now() + 3600), article("50", 0), article("51", 2), article("52", 3),
                      articleGoods(61), picture("71")}));
    auto height = [&](int row) {
        return list->tableView()->rectForRow({0, row}).height();
    };
    double width = Screen::current().applicationFrame().width();
    double title = MMJsonPaserManager::sharedPaser()->heightForRowWithTitleString("文章 50", {290, 70});
    // Three pictures share the width less 40 points, each 1.43 times as wide as high. At a width
    // of 320 that is 280 / 3 = 93.3 wide and about 65.3 high.
    double picture = (width - 40) / 3 / 1.43;
    EXPECT_DOUBLE_EQ(height(0), AttentionShopGoodCell::heightForRowWithGoods(list->dataSource()[0].goods.get(), 1));
    EXPECT_DOUBLE_EQ(height(1), title + 13 + 37.5);
    EXPECT_DOUBLE_EQ(height(2), picture + 12 + 37.5) << "beside one or two pictures the title does not count";
    // From three pictures on, as tested here, title and pictures stack, so both heights are added.
    EXPECT_DOUBLE_EQ(height(3), title + 12 + 7 + picture + 37.5);
    EXPECT_DOUBLE_EQ(height(4), 106);
    EXPECT_DOUBLE_EQ(height(5), 87);
}

TEST_F(AttentionListTest, SwipingARowTellsTheServerByItsKindAndKeepsTheOtherRows) {
    open(json::array({shopGoods(1, 441981, now() + 3600), article("51", 0), articleGoods(61), picture("71")}));
    int collectChanges = 0;
    auto token = kit::AppContext::current().notifications().addObserver(
        "GoodsCollectChange", [&](const kit::Notification&) { ++collectChanges; });

    struct Case {
        int row;
        const char* type;
        const char* id;
        std::vector<std::string> left;
    } cases[] = {{3, "3", "71", {"0:1", "1:51", "2:61"}}, {2, "2", "61", {"0:1", "1:51"}}, {1, "1", "51", {"0:1"}}};
    // The cases go from the bottom row upwards, so a removal never shifts the index of the next
    // one. `sent` grows by one per case to make each wait look for its own request.
    size_t sent = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(swipe(c.row));
        ASSERT_TRUE(waitForRequests(RemoveRoute, ++sent));
        auto removal = received(RemoveRoute).back();
        EXPECT_EQ(removal.pair("object_type"), c.type);
        EXPECT_EQ(removal.pair("object_id"), c.id);
        EXPECT_EQ(removal.pair("qid"), "2");
        EXPECT_EQ(removal.pair("device_id"), Utils::getUUID().value_or("?"));
        EXPECT_EQ(ids(), c.left);
        // The stored count follows the rows left after each swipe; the guard test relies on that
        // number of rows to tell when the server has caught up.
        EXPECT_EQ(kit::AppContext::current().settings().integerForKey(List::CountSetting), int64_t(c.left.size()));
        // One guard is kept, for the item swiped last: each removal replaces the one before. It is
        // a pair of kind and id, since two kinds can share an id.
        EXPECT_EQ(List::storedGuard(), List::ItemKey(std::stoll(c.type), c.id));
    }

    // The last row, a shop goods item: uncollected on the server, and the lists told.
    auto goods = list->dataSource()[0].goods;
    ASSERT_TRUE(swipe(0));
    ASSERT_TRUE(waitForRequests(UncollectRoute));
    auto uncollect = received(UncollectRoute).back();
    EXPECT_EQ(uncollect.method, "POST");
    EXPECT_EQ(uncollect.body, "goods_id=1");
    EXPECT_EQ(goods->collection_status, 0);
    EXPECT_EQ(collectChanges, 1);
    EXPECT_EQ(MMJsonPaserManager::sharedPaser()->getRightGoods()->feed_id, 1);
    EXPECT_TRUE(list->dataSource().empty());
    EXPECT_TRUE(placeholderShows()) << "the last row gone, the placeholder at once";
    EXPECT_TRUE(isShowing("这里还没有任何东西哟"));
    EXPECT_EQ(kit::AppContext::current().settings().integerForKey(List::CountSetting), 0);
    // The three are those of the loop above; the fourth swipe went to UncollectRoute alone.
    EXPECT_EQ(received(RemoveRoute).size(), 3u) << "shop goods are not sent to the shared list's removal";
}

TEST_F(AttentionListTest, PicturesWithoutAnIdAreAllListedAndASwipeTakesTheOneSwiped) {
    auto withoutId = [](const std::string& title) {
        return json{{"object_type", 3}, {"article_id", "311"}, {"article_title", title}};
    };
    // Five items, four rows: an absent id is not treated as a shared key, so the first three stay
    // apart, while the second picture 71 is dropped as a repeat.
    open(json::array({withoutId("甲"), withoutId("乙"), withoutId("丙"), picture("71"), picture("71")}));
    auto titles = [&] {
        std::vector<std::string> shown;
        for (const auto& row : list->dataSource()) {
            // Titles are compared because ids() would give the same "3:" for each of the three.
            shown.push_back(row.picture ? row.picture->article_title : "?");
        }
        return shown;
    };
    EXPECT_EQ(titles(), (std::vector<std::string>{"甲", "乙", "丙", "图 71"}));

    ASSERT_TRUE(swipe(1));
    ASSERT_TRUE(waitForRequests(RemoveRoute));
    EXPECT_EQ(titles(), (std::vector<std::string>{"甲", "丙", "图 71"}));
    EXPECT_FALSE(List::storedGuard()) << "no guard can tell one of them from the others";

    // With no guard stored, the reload shows just what the server sends, and the two remaining
    // pictures without an id are not held back.
    pull(true, json::array({withoutId("甲"), withoutId("丙"), picture("71")}));
    EXPECT_EQ(titles(), (std::vector<std::string>{"甲", "丙", "图 71"}));
}

TEST_F(AttentionListTest, TheItemSwipedLastStaysOutUntilTheServersListHasCaughtUp) {
    open(pictures(1, 4));
    // Row 1 is picture 2. Three rows stay, and that number is what later ends the guard.
    ASSERT_TRUE(swipe(1));
    EXPECT_EQ(ids(), (std::vector<std::string>{"3:1", "3:3", "3:4"}));

    // The server still lists it (the removal not yet through): it stays out, wherever it stands.
    json stillThere = json::array({picture("0"), picture("1"), picture("2"), picture("3"), picture("4")});
    // Five items are not the three left after the swipe, so the guard holds and drops picture 2,
    // which now stands at another index.
    pull(true, stillThere);
    EXPECT_EQ(ids(), (std::vector<std::string>{"3:0", "3:1", "3:3", "3:4"}));

    // The list survives a new start of the screen with its guard.
    appNav()->popViewController(false);
    // Drops the test's own reference as well, so open() starts with a new list and the guard can
    // only come from what was stored.
    list.reset();
    open(stillThere);
    EXPECT_EQ(ids(), (std::vector<std::string>{"3:0", "3:1", "3:3", "3:4"}));

    // As many rows as were left after the swipe: the server has caught up and the guard ends.
    pull(true, json::array({picture("1"), picture("2"), picture("4")}));
    // Picture 2 is in this answer and shows again: the guard ends because the number of items
    // matches, not because the item is gone from the server's list.
    EXPECT_EQ(ids(), (std::vector<std::string>{"3:1", "3:2", "3:4"}));
    EXPECT_FALSE(List::storedGuard());
}

TEST_F(AttentionListTest, PagesAppendWithoutDuplicatesWhileRowsAreDeleted) {
    open(pictures(1, 40));
    // The second page brings 39 to 78 while 39 and 40 are already listed, so 80 items make 78
    // rows.
    pull(false, pictures(39, 40));
    EXPECT_EQ(lastPageAsked(), "2");
    EXPECT_EQ(list->dataSource().size(), 78u) << "the two items the second page repeats show once";

    // A swipe while the third page is on its way neither cancels nor replaces it.
    setApiReply(ListRoute, page(pictures(79, 10)));
    // Holding the answer keeps the third page under way while the row is swiped; without it the
    // page could arrive first and the overlap would go untested.
    holdReply(ListRoute);
    // Started directly instead of through pull(), which would wait for the loading to end and so
    // never return to the swipe while the reply is held.
    list->footer()->beginRefreshing();
    ASSERT_TRUE(waitForRequests(ListRoute, 3));
    ASSERT_TRUE(swipe(aVisibleRow()));
    ASSERT_TRUE(waitForRequests(RemoveRoute));
    releaseReplies();
    settle();
    // 78 rows, less the one swiped, plus the ten of the third page.
    EXPECT_EQ(list->dataSource().size(), 87u);
    std::set<std::string> unique;
    for (const std::string& id : ids()) {
        // insert() reports false for an id already in the set, so a repeated row fails with its
        // own id named.
        EXPECT_TRUE(unique.insert(id).second) << id;
    }

    // A failed removal leaves the paging alone; the next page is the fourth.
    setReply(RemoveRoute, devserver::replyOf(500, "busy"));
    // The server answers this removal with an error, yet the row does not come back: the count
    // below is 87 - 1 = 86.
    ASSERT_TRUE(swipe(aVisibleRow()));
    ASSERT_TRUE(waitForRequests(RemoveRoute, 2));
    host().settle();
    pull(false, json::array());
    // Pages 1 to 3 were loaded, and neither swipe moved the counter.
    EXPECT_EQ(lastPageAsked(), "4");
    EXPECT_TRUE(waitUntil([&] { return toastShown(List::NoMoreToast); })) << "an empty page only says so";
    EXPECT_EQ(list->dataSource().size(), 86u);
    EXPECT_TRUE(list->isOver()) << "an empty page ends the list";
    // Taken after the empty page so that the loop can show that further pulls stay local: each
    // gives the toast, and the number of requests does not change.
    size_t asked = received(ListRoute).size();
    for (int pulls = 0; pulls < 2; ++pulls) {
        // Time for the last toast to go away; otherwise the one found after the pull could be the
        // old one.
        advance(3);
        ASSERT_FALSE(toastShown(List::NoMoreToast));
        list->footer()->beginRefreshing();
        settle();
        EXPECT_TRUE(toastShown(List::NoMoreToast)) << "each further pull says so";
    }
    EXPECT_EQ(received(ListRoute).size(), asked);
    // A pull from the top still asks the server after the list has ended, and it clears that end:
    // the next pull from the bottom sends page 2 instead of just the toast.
    pull(true, pictures(89, 1));
    EXPECT_EQ(lastPageAsked(), "1");
    pull(false, pictures(90, 1));
    EXPECT_EQ(lastPageAsked(), "2") << "a pull-down starts the pages over";
}

TEST_F(AttentionListTest, AnEmptyFirstPageShowsThePlaceholderUntilRowsCome) {
    open(json::array());
    EXPECT_TRUE(placeholderShows());
    EXPECT_TRUE(isShowing("这里还没有任何东西哟"));
    // The rows arrive through a pull on the empty list, so the placeholder must let the drag work
    // and then make way.
    pull(true, pictures(1, 2));
    EXPECT_EQ(list->dataSource().size(), 2u);
    EXPECT_FALSE(placeholderShows()) << "rows are never hidden under the placeholder";
    EXPECT_TRUE(isShowing("图 1"));
}

TEST_F(AttentionListTest, AFailedFirstPageIsAskedForAgainByTheNextPull) {
    // open() would set a good answer for the route, so the screen is pushed by hand here with the
    // failing one.
    setReply(ListRoute, devserver::replyOf(500, "busy"));
    list = List::init();
    appNav()->pushViewController(list, false);
    ASSERT_TRUE(waitForRequests(ListRoute));
    settle();
    EXPECT_TRUE(isShowing(List::NetworkTip));
    EXPECT_TRUE(placeholderShows());
    // A failed page is not counted. The next pull asks for curPage + 1, which is page 1 again,
    // even though it is the pull at the end of the list.
    EXPECT_EQ(list->curPage(), 0);
    pull(false, pictures(1, 3));
    EXPECT_EQ(lastPageAsked(), "1");
    EXPECT_EQ(list->dataSource().size(), 3u);
    EXPECT_FALSE(placeholderShows());
}

TEST_F(AttentionListTest, TheShopGoodsRemoveButtonTakesItsOwnRowWhereverItStands) {
    open(json::array({picture("70"), shopGoods(1, 441981, now() + 3600), shopGoods(2, 337590, now() + 3600)}));
    // The cell is fetched while it is row 2; after the swipe its goods stand at row 1. A button
    // that remembered its index would miss them, so the removal has to go by the goods record.
    auto row = std::dynamic_pointer_cast<AttentionShopGoodCell>(list->tableView()->cellForRow({0, 2}));
    ASSERT_TRUE(row);
    // A row above it goes first: the button still takes its own goods.
    ASSERT_TRUE(swipe(0));
    ASSERT_TRUE(host().tap(row->rightButton()));
    ASSERT_TRUE(waitForRequests(UncollectRoute));
    // Goods 2 and not goods 1, the neighbour that a stale index could confuse it with.
    EXPECT_EQ(received(UncollectRoute).back().body, "goods_id=2");
    EXPECT_EQ(ids(), (std::vector<std::string>{"0:1"}));
}

TEST_F(AttentionListTest, ASaleEndingInTheListSwitchesAtTheNextTickOfTheSharedTimer) {
    open(json::array({shopGoods(1, 441981, now() + 90)}));
    // From here the test never calls setCountDown() itself: moving the clock is enough to change
    // the row's text, so the ticks come from the timer. The sale has 90 seconds, and the second
    // step of 60 passes its end.
    list->viewDidAppear(false);
    auto row = std::dynamic_pointer_cast<AttentionShopGoodCell>(list->tableView()->cellForRow({0, 0}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->timeLabel()->text(), "仅剩 1分30秒");
    advance(60);
    EXPECT_EQ(row->timeLabel()->text(), "仅剩 0分30秒");
    advance(60);
    EXPECT_TRUE(row->actEnd());
    EXPECT_EQ(row->timeLabel()->textColor(), Color::fromRGB(166, 166, 166));
    std::string ended = row->timeLabel()->text();
    // Only the word for "published" is looked for, since the item built by shopGoods() carries no
    // publish time from which an exact text could be expected.
    EXPECT_NE(ended.find("发布"), std::string::npos) << ended;
    advance(60);
    EXPECT_EQ(row->timeLabel()->text(), ended);
}

TEST_F(AttentionListTest, ATappedRowOpensItsPage) {
    // One row of each kind that opens a different page. The article is given channel 33, which the
    // checks below expect to be taken as group-buy.
    open(json::array({picture("71"), article("51", 0, "33"), shopGoods(1, 441981, now() + 3600)}));
    ASSERT_TRUE(tapText("图 71"));
    transition();
    // The cast gives null when another page is on top, so the check after it also tells that the
    // right kind of page opened.
    auto viewer = std::dynamic_pointer_cast<AttentionPictureViewController>(appNav()->topViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->picture()->object_id, "71");
    EXPECT_TRUE(viewer->fromCollection());
    // Back without animation, so the list is on top again and the next text can be tapped at once.
    appNav()->popViewController(false);

    ASSERT_TRUE(tapText("文章 51"));
    transition();
    auto articlePage = std::dynamic_pointer_cast<DiscoverInfoVC>(appNav()->topViewController());
    ASSERT_TRUE(articlePage);
    EXPECT_EQ(articlePage->articleChannel(), 2);
    EXPECT_TRUE(articlePage->isGroup()) << "an article of the group-buy channel";
    ASSERT_TRUE(articlePage->groupModel());
    // The group price comes from the article's new_price1 and the market price from its price, 199
    // and 399 in article(); both arrive as text and are compared as numbers.
    EXPECT_DOUBLE_EQ(articlePage->groupModel()->group_price, 199);
    EXPECT_DOUBLE_EQ(articlePage->groupModel()->market_price, 399);
    EXPECT_DOUBLE_EQ(articlePage->groupModel()->tg_user_count, 37);
    EXPECT_EQ(articlePage->groupModel()->goods_name, "羽绒服");
    appNav()->popViewController(false);

    ASSERT_TRUE(tapText("卫衣 1"));
    transition();
    auto link = std::dynamic_pointer_cast<GoodsLinkViewController>(appNav()->topViewController());
    ASSERT_TRUE(link);
    // Goods opened from this list carry the type of collected goods.
    EXPECT_EQ(link->typeString(), GoodsLinkViewController::CollectionGoods);
    appNav()->popViewController(false);

    // Called directly instead of through a tap; what is checked is that the order page opens in
    // its cart form.
    list->gotoShopCar();
    transition();
    auto cart = std::dynamic_pointer_cast<OrderTryViewController>(appNav()->topViewController());
    ASSERT_TRUE(cart);
    EXPECT_EQ(cart->viewType(), OrderTryViewController::Cart);
}

} // namespace

} // namespace attention_list_test
