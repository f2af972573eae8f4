// The tag goods feed against the local API server, as a person uses it: the first request of each
// way the screen is opened, the cell class and row height of each kind of goods item, the sort
// bar, the filter panel restarting the feed (advance notices in the small style, one mall, the
// footprint's promotions, the categories), the empty result, the tag's description and a tapped
// goods item.
#include "net/state/ServerAppFixture.h"

#include "feeds/SiftFeedListViewController.h"
#include "feeds/sift/SiftRightView.h"
#include "feeds/sift/SiftTopView.h"
#include "feeds/sift/SubRadioView.h"
#include "goods/GoodsCell.h"
#include "goods/GoodsCellNotice03.h"
#include "goods/GoodsRemindCell.h"
#include "goods/ListStyleSet.h"
#include "goods/NavUniPush.h"
#include "store/ChannelManager.h"
#include "store/FootprintsModel.h"
#include "store/GoodsModel.h"
#include "store/TagModel.h"
#include "widgets/MMIndicatorView.h"

#include "kit/base/Settings.h"
#include "kit/ui/CollectionView.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sift_feed_list_view_controller_test {

namespace {

using Feed = SiftFeedListViewController;
// Expected pairs of a request; nothing for a pair that must be absent.
using Expected = std::map<std::string, std::optional<std::string>>;

// Requests to this route are counted or indexed from the front to find the first one of an action,
// and taken with back() when just the latest one matters.
constexpr const char* GoodsRoute = "Goods/getTagGoodsList_v1";

// Template 3 is the default, so the cases of the cell class test that leave it out expect
// GoodsCell03 for goods that have started.
std::shared_ptr<TagModel> tag(int64_t id, const std::string& name, int64_t cellTemplate = 3) {
    auto model = TagModel::initTag();
    model->tag_id = id;
    model->tagName = name;
    model->cellTemplate = cellTemplate;
    return model;
}

// The values come back in the assertions: fpID as the channel_id of the tag list request, fpName
// as the screen's title and subChannels as the channels pair. A fresh object per call keeps one
// opening's changes out of the next.
std::shared_ptr<FootprintsModel> channelFootprint() {
    auto entry = FootprintsModel::initFootprintsModel();
    entry->fpCat = FootprintsModel::KindChannel;
    entry->fpID = 3;
    entry->fpName = "女装";
    entry->fpDesc = "女装上新，每日更新";
    entry->subChannels = "301,302";
    return entry;
}

// Holds one feed at a time. A test that opens a second one pops the first before calling open
// again, because open overwrites the pointer but leaves the navigation stack alone.
class SiftFeedListViewControllerTest : public net_tests::ServerAppFixture {
protected:
    void SetUp() override {
        net_tests::ServerAppFixture::SetUp();
        // Fixes the user's list style, so a feed found in the Small style has switched by itself,
        // for advance notices or for the reminder channel.
        kit::AppContext::current().settings().setInteger(ListStyleSet::SettingKey, ListStyleSet::Middle);
    }

    // The configuration runs before the push and before this helper asks for the view, so that the
    // feed already knows its tag, footprint or sort choice when it sends its first request.
    void open(const std::function<void(Feed&)>& configure) {
        feed = std::make_shared<Feed>();
        configure(*feed);
        appNav()->pushViewController(feed, false);
        feed->view()->layoutIfNeeded();
        settle();
    }
    // Waits for the running request, then lays the list out so that cells exist for the goods that
    // arrived. A timeout is a fatal failure, but it leaves just this helper and the calling test
    // goes on.
    void settle() {
        ASSERT_TRUE(waitUntil([&] { return !feed->isRequesting(); }));
        feed->collectionView()->layoutIfNeeded();
    }
    // The panel slid in, then its choices tapped by their texts, then "确定".
    void filter(const std::vector<std::string>& choices) {
        // The panel opens on the filter the feed already has, so a caller names just the choices
        // that change. The time advanced after the tap lets the panel finish sliding in before its
        // texts are tapped.
        ASSERT_TRUE(host().tap(feed->rightBtn()));
        advance(0.35);
        for (const auto& choice : choices) {
            ASSERT_TRUE(tapText(choice)) << choice;
        }
        ASSERT_TRUE(tapText("确定"));
        advance(0.35);
        settle();
    }
    // An active filter is recognised by the image on the right button. No image in the normal
    // state means the feed counts as unfiltered.
    bool filterLooksActive() const { return feed->rightBtn()->image(kit::ui::ControlState::Normal) != nullptr; }
    // Checks the named pairs and ignores any others in the request. An expected value of {} is an
    // empty optional, which equals the result just when the request lacks that key.
    static void expectPairs(const devserver::ReceivedRequest& request, const Expected& expected, const char* name) {
        for (const auto& [key, value] : expected) {
            EXPECT_EQ(request.pair(key), value) << name << ": " << key;
        }
    }
    // The first row whose goods item has started (or not), the feed paged on until one is listed:
    // the advance notices follow the goods on sale.
    size_t firstRow(bool started) {
        // Read once, so goods on later pages are judged against the same moment as those on the
        // first.
        double now = kit::AppContext::current().now();
        for (;;) {
            for (size_t row = 0; row < feed->goodsArray().size(); ++row) {
                // Goods whose publish time equals now count as started; with started false the
                // first row strictly later than now is returned.
                if ((double(feed->goodsArray()[row]->publish_time) <= now) == started) {
                    return row;
                }
            }
            // Tested after the search, so the last page is looked through before giving up. The
            // failure is recorded without ending the test, and row 0 is returned because the
            // function must give a value.
            if (feed->isOver()) {
                ADD_FAILURE() << "no such row";
                return 0;
            }
            // Loads one more page; the search then begins again at row 0 over the longer list.
            feed->autoRequestGoods();
            settle();
        }
    }
    // The class of the cell that draws a row, once the list is scrolled to it.
    std::string drawnClass(size_t row) const {
        // A cell can be fetched by its index just while it is on screen, so the row is scrolled to
        // and laid out first. The fallback text below matches no expected class, so a missing cell
        // fails the comparison instead of crashing.
        feed->collectionView()->scrollToItem({0, int(row)}, false);
        feed->collectionView()->layoutIfNeeded();
        auto cell = feed->collectionView()->cellForItem({0, int(row)});
        return cell ? cell->reuseIdentifier() : std::string("(not shown)");
    }

    std::shared_ptr<Feed> feed;
};

// One way of opening the feed, with the part of its first request that matters. The pairs are a
// subset: a key left out of the map is not checked.
struct OpenCase {
    const char* name;
    std::function<void(Feed&)> configure;
    Expected pairs;
    bool filterActive;
    const char* title;
};

TEST_F(SiftFeedListViewControllerTest, EachWayOfOpeningSendsItsFirstRequest) {
    const std::vector<OpenCase> cases = {
        {"a tag tapped under a goods item",
         [](Feed& f) { f.setTagModel(tag(32, "秒杀")); },
         {{"tag_id", "32"},
          {"status", "1"},
          {"sort_type", "1"},
          {"sort_rule", "1"},
          {"page", "1"},
          {"limit", "40"},
          {"shops", "441981,337590"},
          {"is_yugao", "0"},
          {"sex", "0"},
          {"is_recommend", "1"},
          {"channels", {}}},
         false,
         "秒杀"},
        {"the sort pop-up's \"女\"",
         [](Feed& f) {
             f.setTagModel(tag(12, "女装"));
             // Choice 7 changes the sex pair to 2 and leaves the default order, so is_recommend is
             // still sent and the filter button looks active.
             f.setSortChoice(7);
         },
         {{"tag_id", "12"}, {"sex", "2"}, {"sort_type", "1"}, {"sort_rule", "1"}, {"is_recommend", "1"}},
         true,
         "女装"},
        {"the sort pop-up's price from low to high",
         [](Feed& f) {
             f.setTagModel(tag(12, "女装"));
             // A price order drops is_recommend from the request. It is an order and not a filter,
             // so the button stays plain.
             f.setSortChoice(1);
         },
         {{"sex", "0"}, {"sort_type", "2"}, {"sort_rule", "2"}, {"status", "1"}, {"is_recommend", {}}},
         false,
         "女装"},
        {"the sort pop-up's attention from high to low",
         [](Feed& f) {
             f.setTagModel(tag(12, "女装"));
             f.setSortChoice(4);
         },
         {{"sort_type", "5"}, {"sort_rule", "1"}, {"is_recommend", {}}},
         false,
         "女装"},
        {"a channel of the category page",
         [](Feed& f) {
             // Without a tag the feed sends tag_id 0 and is narrowed by the footprint's channels
             // instead.
             f.setFpModel(channelFootprint());
             f.setMoreRadioCat(Feed::PromotionGroup);
         },
         {{"tag_id", "0"}, {"channels", "301,302"}, {"is_recommend", "1"}, {"sex", "0"}},
         false,
         "女装"},
    };
    for (const auto& opening : cases) {
        // One opening may send several requests before it settles, so the count taken beforehand
        // is the index of its first. With 5 received earlier, the request to check is number 5
        // counted from 0.
        size_t before = received(GoodsRoute).size();
        open(opening.configure);
        ASSERT_GT(received(GoodsRoute).size(), before) << opening.name;
        auto first = received(GoodsRoute)[before];
        EXPECT_EQ(first.method, "POST") << opening.name;
        EXPECT_TRUE(first.signatureValid) << opening.name;
        expectPairs(first, opening.pairs, opening.name);
        EXPECT_EQ(filterLooksActive(), opening.filterActive) << opening.name;
        EXPECT_EQ(feed->siftTopView()->sortype(), feed->sortType()) << opening.name;
        EXPECT_FALSE(feed->goodsArray().empty()) << opening.name;
        EXPECT_TRUE(feed->indicatior()->isHidden()) << opening.name;
        EXPECT_TRUE(isShowing(opening.title)) << opening.name << ": the tag's or the channel's name is the title";
        // Several cases share the title "女装", so the screen is removed before the next opening
        // looks for its own.
        appNav()->popViewController(false);
    }
    auto tagLists = received("Subscribe/getTagListByChannel");
    ASSERT_EQ(tagLists.size(), 1u) << "only the footprint without a tag asks for its tag list";
    EXPECT_EQ(tagLists[0].pair("channel_id"), "3");
}

// A null tag means the feed is opened from the channel footprint. The two names are the reuse
// identifiers expected for goods already on sale and for goods still to come.
struct CellCase {
    const char* name;
    std::shared_ptr<TagModel> tag;
    const char* started;
    const char* coming;
};

TEST_F(SiftFeedListViewControllerTest, EachGoodsItemIsDrawnAndMeasuredByTheClassOfItsKind) {
    const std::vector<CellCase> cases = {
        {"template 7", tag(20, "家居", 7), "GoodsCell07", "GoodsRemindCell"},
        {"template 6", tag(21, "预热", 6), "GoodsRemindCell", "GoodsRemindCell"},
        {"the advance-notice tag", tag(48, "即将开抢"), "GoodsCell03", "GoodsCellNotice03"},
        {"no tag", nullptr, "GoodsCell03", "GoodsRemindCell"},
    };
    for (const auto& kind : cases) {
        open([&](Feed& f) {
            if (kind.tag) {
                f.setTagModel(kind.tag);
            } else {
                f.setFpModel(channelFootprint());
            }
        });
        // Both rows are found before either is drawn: looking for the coming one may page the feed
        // on, and drawnClass scrolls to whichever row it is given.
        size_t started = firstRow(true);
        size_t coming = firstRow(false);
        EXPECT_EQ(drawnClass(started), kind.started) << kind.name;
        EXPECT_EQ(drawnClass(coming), kind.coming) << kind.name;
        appNav()->popViewController(false);
    }
    // A coming sale of the notice tag is as tall as the notice cell that draws it.
    open([](Feed& f) { f.setTagModel(tag(48, "即将开抢")); });
    size_t coming = firstRow(false);
    const GoodsModel& goods = *feed->goodsArray()[coming];
    double height = feed->sizeForItem(*feed->collectionView(), {0, int(coming)}).height;
    EXPECT_DOUBLE_EQ(height, GoodsCellNotice03::heightForRowWithGoods(goods, ListStyleSet::Middle));
    // Shows that the two classes measure the same goods differently; otherwise the equality above
    // could not tell which of them supplied the height.
    EXPECT_NE(height, GoodsRemindCell::heightForRowWithGoods(goods, ListStyleSet::Middle));
    appNav()->popViewController(false);

    open([](Feed& f) { f.setTagModel(tag(Feed::ReminderChannel, "提醒")); });
    EXPECT_EQ(feed->cellStyle(), ListStyleSet::Small) << "the reminder channel is listed small";
}

TEST_F(SiftFeedListViewControllerTest, TheSortBarStartsTheFeedAgainInTheChosenOrder) {
    open([](Feed& f) { f.setTagModel(tag(32, "秒杀")); });
    // The first tap on the price sorts upwards with sort_rule 2, and a second tap on the same
    // button turns it round to sort_rule 1.
    ASSERT_TRUE(tapText("价格"));
    settle();
    expectPairs(received(GoodsRoute).back(),
                {{"sort_type", "2"},
                 {"sort_rule", "2"},
                 {"page", "1"},
                 {"status", "1"},
                 {"is_recommend", {}},
                 {"last_create_time_gid", "0"}},
                "price up");
    // Must hold before the next line reads index 39, the last row of a full page of 40.
    ASSERT_EQ(feed->goodsArray().size(), 40u);
    EXPECT_LE(feed->goodsArray()[0]->price, feed->goodsArray()[39]->price);
    ASSERT_TRUE(tapText("价格"));
    settle();
    expectPairs(received(GoodsRoute).back(), {{"sort_type", "2"}, {"sort_rule", "1"}}, "price down");
    // Leaving the price order brings is_recommend back into the request.
    ASSERT_TRUE(tapText("默认"));
    settle();
    expectPairs(received(GoodsRoute).back(), {{"sort_type", "1"}, {"is_recommend", "1"}}, "default");
    EXPECT_EQ(feed->goodsArray().size(), 40u) << "each order lists from its first page";
}

TEST_F(SiftFeedListViewControllerTest, AdvanceNoticesAndOneMallFromThePanelRestartTheFeed) {
    open([](Feed& f) { f.setTagModel(tag(32, "秒杀")); });
    ASSERT_FALSE(filterLooksActive());
    size_t before = received(GoodsRoute).size();
    filter({"预告"});
    ASSERT_GT(received(GoodsRoute).size(), before);
    expectPairs(
        received(GoodsRoute)[before],
        {{"is_yugao", "1"}, {"page", "1"}, {"status", "1"}, {"is_recommend", "1"}, {"last_create_time_gid", "0"}},
        "advance notices");
    // Also guards the loop below, which would pass without checking anything on an empty list.
    ASSERT_FALSE(feed->goodsArray().empty()) << "the list starts again";
    for (const auto& goods : feed->goodsArray()) {
        EXPECT_GT(double(goods->publish_time), kit::AppContext::current().now()) << "advance notices alone";
    }
    EXPECT_EQ(feed->cellStyle(), ListStyleSet::Small);
    EXPECT_TRUE(filterLooksActive());
    EXPECT_TRUE(feed->siftRightView()->isHidden());
    ASSERT_FALSE(feed->collectionView()->visibleCells().empty());
    for (const auto& cell : feed->collectionView()->visibleCells()) {
        EXPECT_EQ(cell->reuseIdentifier(), "GoodsRemindCell");
    }

    // Two groups change in one visit to the panel: "抢购中" sets is_yugao back to 0 and returns the
    // list to the Middle style, while "天猫" cuts the two shop ids down to one.
    filter({"抢购中", "天猫"});
    expectPairs(received(GoodsRoute).back(), {{"is_yugao", "0"}, {"shops", "337590"}}, "Tmall only");
    EXPECT_EQ(feed->cellStyle(), ListStyleSet::Middle);
    EXPECT_TRUE(filterLooksActive()) << "one mall is a filter";

    ASSERT_TRUE(host().tap(feed->rightBtn()));
    advance(0.35);
    EXPECT_EQ(feed->siftRightView()->radioView3()->selIndex(), 1) << "the panel opens on the feed's filter";
    ASSERT_TRUE(tapText("取消"));
    advance(0.35);
    EXPECT_TRUE(feed->siftRightView()->isHidden());
    // Hands the feed a filter directly, without the panel: both shops again and no tag. This feed
    // was opened without setMoreRadioCat, so such a choice leaves the button plain, unlike in the
    // promotion test.
    feed->siftState(0, 0, "441981,337590", {});
    settle();
    EXPECT_FALSE(filterLooksActive()) << "without a fourth group the plain filter looks plain";
}

TEST_F(SiftFeedListViewControllerTest, APromotionOfTheFootprintBecomesTheFeedsTag) {
    open([](Feed& f) {
        f.setFpModel(channelFootprint());
        f.setMoreRadioCat(Feed::PromotionGroup);
    });
    // The tag list comes from a request of its own, so it is waited for separately; the panel can
    // offer the promotions by name once the tags are there.
    ASSERT_TRUE(waitUntil([&] { return feed->tagsArray().size() == 3; }));
    ASSERT_TRUE(host().tap(feed->rightBtn()));
    advance(0.35);
    EXPECT_TRUE(isShowing("促销选择"));
    for (const char* name : {"全部促销", "全部", "羽绒服", "连衣裙"}) {
        EXPECT_TRUE(isShowing(name)) << name;
    }
    ASSERT_TRUE(tapText("羽绒服"));
    ASSERT_TRUE(tapText("确定"));
    advance(0.35);
    settle();
    // The chosen promotion replaces the tag while the footprint's channels stay in the request, so
    // the two narrow the feed together.
    expectPairs(received(GoodsRoute).back(), {{"tag_id", "1202"}, {"channels", "301,302"}, {"page", "1"}},
                "a promotion");
    EXPECT_EQ(feed->tagModel()->tag_id, 1202);
    EXPECT_TRUE(filterLooksActive());

    filter({"全部促销"});
    expectPairs(received(GoodsRoute).back(), {{"tag_id", "0"}}, "all promotions");
    EXPECT_TRUE(filterLooksActive()) << "with a fourth group a choice is always handed over";
}

TEST_F(SiftFeedListViewControllerTest, ACategoryOfThePanelIsSentAsItsChannels) {
    // Missing channel data becomes an empty list, which the assertion below reports before front()
    // is called on it.
    auto channels = ChannelManager::sharedManager()->getChannelData().value_or(ChannelManager::Channels{});
    ASSERT_FALSE(channels.empty());
    const auto& category = channels.front();
    std::string expected;
    for (const auto& sub : category->subChannels) {
        expected += (expected.empty() ? "" : ",") + std::to_string(sub->channelID);
    }
    // A joined list shorter than three characters gives way to the category's own id. No
    // sub-channels give "" and a single 45 gives "45", so both fall back, whereas a single 301 is
    // kept.
    if (expected.size() < 3) {
        expected = std::to_string(category->channelID);
    }
    open([](Feed& f) {
        f.setTagModel(tag(32, "秒杀"));
        f.setMoreRadioCat(Feed::CategoryGroup);
    });
    filter({"全部分类"});
    // Choosing all categories still sends the channels pair, with the value 0, and the tag is
    // kept.
    expectPairs(received(GoodsRoute).back(), {{"tag_id", "32"}, {"channels", "0"}}, "all categories");
    filter({category->title});
    expectPairs(received(GoodsRoute).back(), {{"tag_id", "32"}, {"channels", expected}}, "a category");
    EXPECT_EQ(feed->siftRightView()->moreCat(), 1);
}

TEST_F(SiftFeedListViewControllerTest, AnEmptyFeedShowsTheEmptyResultUntilGoodsArrive) {
    open([](Feed& f) { f.setTagModel(tag(905, "空空")); });
    // With no goods to fill a page, one opening sends four requests, and the feed is already over
    // when it settles.
    EXPECT_EQ(received(GoodsRoute).size(), 4u) << "all four stages are asked at once";
    EXPECT_TRUE(feed->isOver());
    ASSERT_NE(feed->noGoodsView(), nullptr);
    EXPECT_TRUE(isShowing(Feed::NoGoodsText));
    EXPECT_TRUE(feed->indicatior()->isHidden());

    // Giving the same screen a tag that has goods must remove the empty result; the view pointer
    // is expected to be null again, not merely hidden.
    feed->siftState(0, 0, "441981,337590", tag(901, "满减"));
    settle();
    EXPECT_EQ(feed->goodsArray().size(), 40u);
    EXPECT_EQ(feed->noGoodsView(), nullptr);
    EXPECT_FALSE(isShowing(Feed::NoGoodsText));
}

TEST_F(SiftFeedListViewControllerTest, TheTagsDescriptionHeadsTheList) {
    auto described = tag(32, "秒杀");
    described->tagDesc = "每天十点准时开抢";
    open([&](Feed& f) { f.setTagModel(described); });
    EXPECT_TRUE(isShowing("每天十点准时开抢"));
    // The header takes up height just when the tag has a description: 28 here, and 0 for the same
    // tag without one below.
    EXPECT_DOUBLE_EQ(feed->heightForHeader(*feed->collectionView(), 0), 28);
    appNav()->popViewController(false);

    open([](Feed& f) { f.setTagModel(tag(32, "秒杀")); });
    EXPECT_DOUBLE_EQ(feed->heightForHeader(*feed->collectionView(), 0), 0);
}

TEST_F(SiftFeedListViewControllerTest, ATappedGoodsItemOpensWithoutEntranceAndTheListKeepsItsChanges) {
    open([](Feed& f) { f.setTagModel(tag(32, "秒杀")); });
    auto cell = std::dynamic_pointer_cast<GoodsCell>(feed->collectionView()->cellForItem({0, 1}));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(host().tap(cell));
    auto router = NavUniPush::sharedUniPush();
    EXPECT_EQ(router->goods(), feed->goodsArray()[1]);
    // The router holds its target as a GoodsLinkDelegate, so the feed is cast to that interface
    // before the pointers are compared.
    EXPECT_EQ(router->target(), std::static_pointer_cast<GoodsLinkDelegate>(feed));
    EXPECT_EQ(router->entrance(), "");
    EXPECT_EQ(router->pvID(), "");

    // A copy is changed instead of the listed object, so the pointer comparison after goodsChanged
    // proves that the row was replaced and not edited in place.
    auto changed = std::make_shared<GoodsModel>(*feed->goodsArray()[1]);
    changed->collection_status = 1;
    feed->goodsChanged(changed);
    EXPECT_EQ(feed->goodsArray()[1], changed);
    auto disliked = feed->goodsArray()[0];
    // Posts the very object listed in row 0. The feed drops it, taking the list from 40 goods to
    // 39, and another item moves up to the front.
    kit::AppContext::current().notifications().post("removeDislikeGoods", disliked);
    ASSERT_EQ(feed->goodsArray().size(), 39u);
    EXPECT_NE(feed->goodsArray()[0], disliked);
}

} // namespace

} // namespace sift_feed_list_view_controller_test
