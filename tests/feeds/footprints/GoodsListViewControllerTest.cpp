// The footprint goods screen against the local API server: the tag-list request of each kind of
// entry, one tab per tag with its page loaded when first shown and kept for 600 s, the staged
// paging of a page, the page-view ids and entrance texts of a tapped goods item, the sort pop-up,
// the empty state of an "all" tag without goods, and a failed tag list.
#include "net/state/ServerAppFixture.h"

#include "feeds/SiftFeedListViewController.h"
#include "feeds/footprints/GoodsListViewController.h"
#include "feeds/footprints/SiftDefListView.h"
#include "feeds/sift/SiftView.h"
#include "goods/GoodsCell.h"
#include "goods/GoodsCell04.h"
#include "goods/GoodsCell08.h"
#include "goods/ListStyleSet.h"
#include "goods/NavUniPush.h"
#include "store/FootprintsModel.h"
#include "store/GoodsModel.h"
#include "store/TagModel.h"
#include "store/UserBrowseCache.h"
#include "widgets/DreloFooterView.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/Utils.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace goods_list_view_controller_test {

namespace {

// The same string picks the recorded requests and names the route whose reply a test replaces, so
// both always speak of the same call.
constexpr const char* GoodsRoute = "Goods/getTagGoodsList_v1";

// Each test first fills screen, through open or by hand when the tag list is to fail. The other
// helpers then act on that screen and return only once its pages have stopped requesting, so a
// test may read requests, goods and cells straight after a helper call.
class GoodsListViewControllerTest : public net_tests::ServerAppFixture {
protected:
    void SetUp() override {
        net_tests::ServerAppFixture::SetUp();
        // The list style is a stored setting, so it is fixed before a screen opens. Otherwise the
        // cells would depend on whatever the settings held.
        kit::AppContext::current().settings().setInteger(ListStyleSet::SettingKey, ListStyleSet::Small);
    }

    // The id is -1 for entries that are known by their text alone, such as a keyword. The name
    // still matters for the others, since it becomes the title and part of the entrance text.
    static std::shared_ptr<FootprintsModel> entry(int64_t kind, int64_t id, const std::string& name) {
        auto footprint = FootprintsModel::initFootprintsModel();
        footprint->fpCat = kind;
        footprint->fpID = id;
        footprint->fpName = name;
        return footprint;
    }

    // Opens the screen the way the goods router does and waits for its tabs and first page.
    void open(std::shared_ptr<FootprintsModel> footprint, const std::string& entrance = "店铺") {
        // The router builds and pushes the screen itself and does not hand it back here, so the
        // screen is picked up from the top of the navigation stack after the transition.
        NavUniPush::sharedUniPush()->gotoGoodsListWithFPModel(std::move(footprint), entrance);
        transition();
        screen = std::dynamic_pointer_cast<GoodsListViewController>(appNav()->topViewController());
        // ASSERT macros compile only in functions that return void, so the helper passes its
        // result on through the screen member.
        ASSERT_NE(screen, nullptr);
        // The indicator goes away once the tag list has been answered, and also when it has
        // failed. The pages send their own requests after that, which is what settle waits for.
        ASSERT_TRUE(waitUntil([&] { return screen->indicator() == nullptr; }));
        settle();
    }
    // Polls until no page is requesting. A screen without pages passes at once.
    void settle() {
        ASSERT_TRUE(waitUntil([&] {
            for (const auto& page : screen->subViewArray()) {
                if (page->isRequesting()) {
                    return false;
                }
            }
            return true;
        }));
        // Goods that have arrived are not yet cells: the layout pass brings visibleCells,
        // cellForItem and the content size up to date before a test reads them.
        for (const auto& page : screen->subViewArray()) {
            page->collectionView()->layoutIfNeeded();
        }
    }
    // at() throws on an index without a page, so a missing tab shows up as a test failure and not
    // as a stray read.
    std::shared_ptr<SiftDefListView> page(size_t index) const { return screen->subViewArray().at(index); }
    // A person drags the page's list up past its end until the footer loads the next page.
    void pullUp(const std::shared_ptr<SiftDefListView>& list) {
        auto view = list->collectionView();
        // The furthest offset that still shows content: a 1000 pt list in a 400 pt view ends at
        // 600. A list shorter than its view would give a negative number, hence the floor of 0.
        double end = std::max(0.0, view->contentSize().height - view->bounds().height());
        view->setContentOffset({0, end});
        // Starting from the very end, 150 pt of upward drag all go past the content, which is what
        // sets off the footer. One pull can lead to several requests, because a page may run on
        // into its next stages.
        ASSERT_TRUE(host().drag(view, {0, -150}, 0.5));
        advance(0.5);
        settle();
    }
    // "tag/status/is_recommend/page" of every goods request, oldest first.
    std::vector<std::string> pagesAsked() const {
        std::vector<std::string> pages;
        for (const auto& request : received(GoodsRoute)) {
            // A missing is_recommend shows as "-" while other missing pairs show as nothing, so
            // "3411/1/-/1" cannot be mistaken for a request that sent the flag.
            pages.push_back(request.pair("tag_id").value_or("") + "/" + request.pair("status").value_or("") + "/" +
                            request.pair("is_recommend").value_or("-") + "/" + request.pair("page").value_or(""));
        }
        return pages;
    }
    // A tap on the strip's tab of that name.
    void chooseTab(const std::string& name) {
        // The strip's tags and buttons stand in the same order, so the position of the name among
        // the tags is also the index of its button.
        const auto& tags = screen->topScrollView()->tagsArray();
        auto tag = std::find_if(tags.begin(), tags.end(), [&](const auto& item) { return item->tagName == name; });
        // Stops here for an unknown name, since the end position must not be used as a button
        // index.
        ASSERT_NE(tag, tags.end()) << name;
        ASSERT_TRUE(host().tap(screen->topScrollView()->btnArray().at(size_t(tag - tags.begin()))));
        // The extra 0.1 s lets the slide finish before the checks, so the pager's offset and the
        // current index are final.
        advance(GoodsListViewController::PageSlideSeconds + 0.1);
        settle();
    }

    // Each open replaces it. Holding the pointer keeps the screen usable in a test even after
    // another one has been pushed over it.
    std::shared_ptr<GoodsListViewController> screen;
};

// A channel has a GET route of its own, while the other kinds share one POST route and differ in
// its type and object pairs.
TEST_F(GoodsListViewControllerTest, TheTagListIsAskedByTheKindOfTheEntry) {
    open(entry(FootprintsModel::KindChannel, 3, "女装"));
    ASSERT_EQ(received("Subscribe/getTagListByChannel").size(), 1u);
    auto channel = received("Subscribe/getTagListByChannel").front();
    EXPECT_EQ(channel.method, "GET");
    EXPECT_EQ(channel.pair("channel_id"), "3");
    EXPECT_TRUE(channel.signatureValid);
    EXPECT_EQ(screen->title(), "女装");
    // The null tag of the reply is left out.
    EXPECT_EQ(screen->tagsArray().size(), 3u);

    struct Case {
        std::shared_ptr<FootprintsModel> footprint;
        std::string type;
        std::string object;
    };
    // A shop is sent by its id. A keyword has no id, so its name is the object. A search text
    // sends an empty type and the bare -1, not its words.
    for (const auto& [footprint, type, object] : std::vector<Case>{
             {entry(FootprintsModel::KindShop, 10086, "小鹿家"), "2", "10086"},
             {entry(FootprintsModel::KindKeyword, -1, "羽绒服"), "4", "羽绒服"},
             {entry(FootprintsModel::KindSearchText, -1, "围巾 男"), "", "-1"},
         }) {
        open(footprint);
        // The requests of earlier rounds stay recorded, so the last one belongs to the screen just
        // opened.
        auto request = received("Subscribe/getTagListByType").back();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.pair("type"), type) << footprint->fpName;
        EXPECT_EQ(request.pair("object"), object) << footprint->fpName;
        EXPECT_EQ(request.pair("shops"), "441981,337590");
    }
    EXPECT_EQ(received("Subscribe/getTagListByChannel").size(), 1u) << "each screen asks once";
    // The newest footprint stands first, so after four opens the front is the last case of the
    // loop.
    EXPECT_EQ(UserBrowseCache::shareUserBrowseCache()->footMarkArray().front()->fpName, "围巾 男")
        << "the entry is recorded as a footprint";
}

TEST_F(GoodsListViewControllerTest, EachTagIsATabWhosePageLoadsWhenFirstShownAndKeepsItsGoodsFor600Seconds) {
    open(entry(FootprintsModel::KindShop, 3410, "优选小铺"));
    ASSERT_EQ(screen->subViewArray().size(), 3u);
    EXPECT_EQ(screen->topScrollView()->btnArray().size(), 3u);
    // The pager is as wide as all its pages side by side: with a width of 320 the content is 960
    // wide and the third page starts at 640.
    EXPECT_DOUBLE_EQ(screen->scrollView()->contentSize().width, 3 * screen->scrollView()->bounds().width());
    EXPECT_DOUBLE_EQ(page(2)->frame().x(), 2 * screen->scrollView()->bounds().width());
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"3411/1/1/1"})) << "only the first tab loads";

    // The page's request: its pairs in the server's order, no footprint part for a shop.
    auto first = received(GoodsRoute).front();
    // Comparing the whole list checks the order of the pairs as well, and that nothing extra, such
    // as a channels pair, is sent.
    std::vector<std::pair<std::string, std::string>> expected{
        {"tag_id", "3411"},           {"status", "1"},   {"sort_type", "1"},
        {"sort_rule", "1"},           {"page", "1"},     {"limit", "40"},
        {"shops", "441981,337590"},   {"is_total", "1"}, {"is_recommend", "1"},
        {"last_create_time_gid", "0"}};
    EXPECT_EQ(first.pairs, expected);
    EXPECT_TRUE(first.signatureValid);
    EXPECT_EQ(page(0)->goodsArray().size(), 40u);
    EXPECT_TRUE(page(0)->indicatior()->isHidden());

    chooseTab("新品");
    EXPECT_EQ(screen->curIndex(), 1);
    EXPECT_DOUBLE_EQ(screen->scrollView()->contentOffset().x, screen->scrollView()->bounds().width());
    // Guards the index below. More than two requests are fine, as the new tab may already have
    // gone on to a later stage; only its first one is compared.
    ASSERT_GE(pagesAsked().size(), 2u);
    EXPECT_EQ(pagesAsked()[1], "3412/1/1/1");
    ASSERT_FALSE(page(1)->collectionView()->visibleCells().empty());
    EXPECT_NE(std::dynamic_pointer_cast<GoodsCell04>(page(1)->collectionView()->visibleCells().front()), nullptr)
        << "the tag's template picks the cells";

    // Back within 600 s: the goods stay; after them the tab loads anew.
    advance(300);
    // Counted just before the return to the first tab, so that any request the return causes shows
    // as a difference.
    size_t asked = received(GoodsRoute).size();
    chooseTab("精选");
    EXPECT_EQ(received(GoodsRoute).size(), asked);
    EXPECT_EQ(page(0)->goodsArray().size(), 40u);
    chooseTab("新品");
    // 300 s and 301 s add up to 601 s since the first tab loaded. The visit in between did not
    // restart the time, or only 301 s would have passed and the goods would still be kept.
    advance(301);
    chooseTab("精选");
    // Exactly one more: the second tab, chosen again after about 300 s, has not loaded anew
    // either.
    EXPECT_EQ(received(GoodsRoute).size(), asked + 1);
    EXPECT_EQ(pagesAsked().back(), "3411/1/1/1");

    // The tab already shown only goes back to the top of its list.
    page(0)->collectionView()->setContentOffset({0, 400});
    asked = received(GoodsRoute).size();
    chooseTab("精选");
    EXPECT_DOUBLE_EQ(page(0)->collectionView()->contentOffset().y, 0);
    EXPECT_EQ(received(GoodsRoute).size(), asked);
    EXPECT_EQ(screen->curIndex(), 0);
}

// A stage is a pair of status and is_recommend, walked in the order 1/1, 1/2, 2/1, 2/2. Each stage
// starts again at page 1.
TEST_F(GoodsListViewControllerTest, APageWalksTheFourStagesAndEnds) {
    open(entry(FootprintsModel::KindShop, 3410, "优选小铺"));
    // One pull is enough for the rest of the feed: it asks for page 2 of the first stage, and the
    // three further stages follow without another drag.
    pullUp(page(0));
    EXPECT_EQ(pagesAsked(),
              (std::vector<std::string>{"3411/1/1/1", "3411/1/1/2", "3411/1/2/1", "3411/2/1/1", "3411/2/2/1"}));
    // The first page brought 40 goods, so the four later replies add 20 between them.
    EXPECT_EQ(page(0)->goodsArray().size(), 60u);
    EXPECT_TRUE(page(0)->isOver());
    // Index 39 is the last of the 40 goods on page 1. Its last_create_time_gid is the point from
    // which page 2 continues.
    EXPECT_EQ(received(GoodsRoute)[1].pair("last_create_time_gid"),
              std::to_string(page(0)->goodsArray()[39]->last_create_time_gid))
        << "page 2 goes on after page 1's last goods";
    EXPECT_EQ(received(GoodsRoute)[2].pair("last_create_time_gid"), "0") << "a stage starts from the top";
    pullUp(page(0));
    EXPECT_EQ(received(GoodsRoute).size(), 5u) << "the feed has ended";
    // The footer has to come back to rest even though the pull sent no request, or it would stay
    // open under an ended list.
    EXPECT_EQ(page(0)->footer()->state(), DreloBaseView::StateNormal);
}

TEST_F(GoodsListViewControllerTest, TheChosenTabsBadgeCountsTheRowsItsPageListsToItsEnd) {
    open(entry(FootprintsModel::KindShop, 3410, "优选小铺"));
    for (const char* name : {"精选", "新品"}) {
        SCOPED_TRACE(name);
        chooseTab(name);
        auto index = size_t(screen->curIndex());
        auto list = page(index);
        // The number of pulls is limited, so a page that never ends fails the check below instead
        // of looping forever.
        for (int pull = 0; pull < 5 && !list->isOver(); ++pull) {
            pullUp(list);
        }
        ASSERT_TRUE(list->isOver());
        const auto& badge = screen->topScrollView()->saleCntLabelArray().at(index);
        EXPECT_TRUE(host().isVisible(*badge));
        // Compared with the rows actually held, not with a fixed number, so the badge must agree
        // with the list whatever the server's data contains.
        EXPECT_EQ(badge->text(), std::to_string(list->goodsArray().size()));
    }
}

TEST_F(GoodsListViewControllerTest, ATappedGoodsItemCarriesTheTagsPageIdAndTheEntranceOfItsRow) {
    open(entry(FootprintsModel::KindShop, 3410, "优选小铺"), "商家");
    auto cells = page(0)->collectionView()->visibleCells();
    ASSERT_GE(cells.size(), 2u);
    auto second = std::dynamic_pointer_cast<GoodsCell>(page(0)->collectionView()->cellForItem({0, 1}));
    ASSERT_NE(second, nullptr);
    // The parts are the entrance given to open, the tag name and the row. Rows count from 0, so
    // the second item ends in 1.
    EXPECT_EQ(second->entrance(), "商家_精选_1");
    ASSERT_TRUE(host().tap(second));
    transition();
    auto router = NavUniPush::sharedUniPush();
    // The tag's id and the row are joined: A000 for tag 3411 and 1 for the second row give A0001.
    EXPECT_EQ(router->pvID(), "A0001") << "a tag outside the table counts as A000";
    // The router's text also names the entry, after a hyphen, which the cell's own text leaves
    // out.
    EXPECT_EQ(router->entrance(), "商家-优选小铺_精选_1");
    EXPECT_EQ(router->goods(), page(0)->goodsArray()[1]);

    // The page-view id of a channel tag.
    struct Case {
        int64_t tagId;
        const char* pvID;
    };
    // A00 for tag 48 and A000 for a tag outside the table are different ids, so the number of
    // zeros matters. The pages are built straight from a tag and need no screen.
    for (auto [tagId, pvID] :
         {Case{0, "A01"}, Case{46, "A02"}, Case{47, "A03"}, Case{48, "A00"}, Case{52, "A04"}, Case{45, "A000"}}) {
        auto tag = TagModel::initTag();
        tag->tag_id = tagId;
        EXPECT_EQ(SiftDefListView::initWithFrame({0, 0, 320, 400}, tag)->curPvID(), pvID) << tagId;
    }
}

TEST_F(GoodsListViewControllerTest, WithTheSortPopUpOpenATapOnlyClosesItAndAChoiceOpensTheSortedFeedOfTheTab) {
    open(entry(FootprintsModel::KindShop, 3410, "优选小铺"));
    // Moves off the first tab, so that the tag id checked at the end can only come from the tab on
    // show.
    chooseTab("新品");
    ASSERT_TRUE(host().tap(screen->sift().siftBtn()));
    advance(0.3);
    ASSERT_NE(screen->sift().siftView(), nullptr);
    EXPECT_TRUE(host().isVisible(*screen->sift().siftView()));

    auto cell = page(1)->collectionView()->cellForItem({0, 0});
    ASSERT_TRUE(host().tap(cell));
    transition();
    EXPECT_EQ(appNav()->topViewController(), screen) << "the tap only closed the pop-up";
    // The pop-up is hidden rather than dropped, so the view must still exist here and can be
    // opened a second time.
    EXPECT_TRUE(screen->sift().siftView()->isHidden());

    ASSERT_TRUE(host().tap(screen->sift().siftBtn()));
    advance(0.3);
    ASSERT_TRUE(tapText("男"));
    transition();
    auto feed = std::dynamic_pointer_cast<SiftFeedListViewController>(appNav()->topViewController());
    ASSERT_NE(feed, nullptr);
    // The choice reaches the feed as a sex with the sort order left at 0, while the setting
    // checked last stores the same choice as 6.
    EXPECT_EQ(feed->sex(), 1);
    EXPECT_EQ(feed->sortType(), 0);
    EXPECT_EQ(feed->fpModel(), screen->fpModel());
    ASSERT_NE(feed->tagModel(), nullptr);
    EXPECT_EQ(feed->tagModel()->tag_id, 3412);
    EXPECT_EQ(kit::AppContext::current().settings().integerForKey(SiftView::ListSetting), 6);
}

TEST_F(GoodsListViewControllerTest, TheAllTagWithoutAnyGoodsTurnsTheScreenIntoItsEmptyState) {
    // A channel the catalogue holds no goods of, which the server would give no tabs.
    setApiReply("Subscribe/getTagListByChannel",
                devserver::envelope(
                    0, "", R"([{"tag_id": "45", "tag_name": "全部"}, {"tag_id": "3402", "tag_name": "上新"}])"));
    open(entry(FootprintsModel::KindChannel, 3400, "空频道"));
    // Without goods there is nothing to scroll, so the page walks all four stages by itself, one
    // request each. The second tab is never shown and asks for nothing.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"45/1/1/1", "45/1/2/1", "45/2/1/1", "45/2/2/1"}));
    EXPECT_EQ(received(GoodsRoute).front().pair("channels"), "3400");
    ASSERT_NE(screen->emptyImage(), nullptr);
    EXPECT_TRUE(isShowing("啊哦！这个地方暂时还没有宝贝呢\n(＞﹏＜)\n不如去别的地方逛逛吧~"));
    // The strip, the pager and the sort button are taken out of the view tree, not just hidden,
    // though the screen still holds them.
    EXPECT_EQ(screen->topScrollView()->superview(), nullptr);
    EXPECT_EQ(screen->scrollView()->superview(), nullptr);
    EXPECT_EQ(screen->sift().siftBtn()->superview(), nullptr);

    // Another tag without goods is only an empty list.
    open(entry(FootprintsModel::KindShop, 3410, "优选小铺"));
    auto tag = TagModel::initTag();
    tag->tag_id = 3402;
    auto empty = SiftDefListView::initWithFrame({0, 0, 320, 400}, tag);
    // The separate page reports to the open screen like one of its own. Its four empty stages end
    // it, yet the screen must not switch to the empty state for this tag.
    empty->setDelegate(screen);
    empty->tableViewReloadDataForce(false);
    ASSERT_TRUE(waitUntil([&] { return empty->isOver(); }));
    EXPECT_EQ(screen->emptyImage(), nullptr);
}

TEST_F(GoodsListViewControllerTest, AFailedTagListShowsTheNetworkTipOverAnEmptyPager) {
    stopServer();
    NavUniPush::sharedUniPush()->gotoGoodsListWithFPModel(entry(FootprintsModel::KindShop, 3410, "优选小铺"), "");
    transition();
    screen = std::dynamic_pointer_cast<GoodsListViewController>(appNav()->topViewController());
    ASSERT_NE(screen, nullptr);
    // Waits for the failure to be handled: the indicator is removed then as well, so the tip can
    // be looked for right after.
    ASSERT_TRUE(waitUntil([&] { return screen->indicator() == nullptr; }));
    EXPECT_TRUE(isShowing(GoodsListViewController::WeakNetworkTip));
    EXPECT_TRUE(screen->subViewArray().empty());
    // Unlike the empty state, a failure leaves the pager and the sort button in place.
    EXPECT_TRUE(host().isVisible(*screen->scrollView()));
    EXPECT_TRUE(host().isVisible(*screen->sift().siftBtn()));
}

TEST_F(GoodsListViewControllerTest, APageFollowsDislikesAndWatchChangesMadeElsewhere) {
    open(entry(FootprintsModel::KindShop, 3410, "优选小铺"));
    auto list = page(0);
    auto disliked = list->goodsArray()[2];
    kit::AppContext::current().notifications().post("removeDislikeGoods", disliked);
    ASSERT_EQ(list->goodsArray().size(), 39u);
    EXPECT_EQ(std::find(list->goodsArray().begin(), list->goodsArray().end(), disliked), list->goodsArray().end());

    // A copy, so the list's own item can change only through the notification. Editing the shared
    // object would make the checks below pass by themselves.
    auto changed = std::make_shared<GoodsModel>(*list->goodsArray()[0]);
    changed->collection_status = 1;
    changed->collection_count = 999;
    // The notification carries a cell, and the page reads the changed goods from it. This cell
    // belongs to no list, so the page cannot find the item by the cell's position.
    auto cell = std::make_shared<GoodsCell>();
    cell->setGoods(changed, ListStyleSet::Small);
    kit::AppContext::current().notifications().post(GoodsCell::CollectChangeNotification, cell);
    EXPECT_EQ(list->goodsArray()[0]->collection_status, 1);
    EXPECT_EQ(list->goodsArray()[0]->collection_count, 999);
}

TEST_F(GoodsListViewControllerTest, ThePageGivesItsGoodsTheTabsTagSoDiscountCellsShowItsName) {
    setApiReply("Subscribe/getTagListByType",
                devserver::envelope(0, "", R"([{"tag_id": "3481", "tag_name": "包邮专区", "template": "8"}])"));
    // Neither cheaper than its market price nor sent with the tab's tag.
    auto goods = nlohmann::json::parse(fixtureReply(GoodsRoute))["data"][0];
    // With equal prices there is no discount to show, and the item's own tag has another name. The
    // label's text can then come only from the tab's tag.
    goods["price"] = goods["market_price"];
    goods["goods_tag"] = nlohmann::json::array({{{"tag_id", "12"}, {"tag_name", "女装"}}});
    // The same single item answers every request of the page, whichever stage it asks for.
    setApiReply(GoodsRoute, devserver::envelope(0, "", nlohmann::json::array({goods}).dump()));
    open(entry(FootprintsModel::KindShop, 3480, "包邮小铺"));

    ASSERT_FALSE(page(0)->goodsArray().empty()) << "each stage gave the one goods item";
    EXPECT_EQ(page(0)->goodsArray()[0]->tagModel, page(0)->tagModel());
    auto cell = std::dynamic_pointer_cast<GoodsCell08>(page(0)->collectionView()->cellForItem({0, 0}));
    ASSERT_NE(cell, nullptr) << "the tab's template 8";
    EXPECT_EQ(cell->discountLabel()->text(), "包邮专区");
}

} // namespace

} // namespace goods_list_view_controller_test
