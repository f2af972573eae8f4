// The recommend header against the local API server: its request chain and what it stores, the
// blocks it builds from the replies, the height the list reserves for each combination of blocks,
// hiding a block with the pop-up and turning it on again, and a tapped welfare article.
#include "ArticleHeaderHost.h"

#include "articles/ArticleMainController.h"
#include "articles/DiscoverInfoVC.h"
#include "articles/GroupView.h"
#include "feeds/HotSearchView.h"
#include "home/ArticleHiddenView.h"
#include "home/ArticleHotView.h"
#include "home/ArticleTopHeadView.h"
#include "home/ArticleViewCell.h"
#include "home/HomeDateView.h"
#include "store/ArticleModel.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/Utils.h"

#include "kit/base/Settings.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

namespace article_view_test {

namespace {

using home_testing::HeaderTest;
using kit::ui::Screen;

// An article as the server sends it, with numbers as text. The read count "10" has to arrive in
// the model as the number 10, which the test with id zero relies on when it expects 11 after a
// tap.
kit::Value article(const std::string& id, const std::string& channelId) {
    return {{"article_id", id},
            {"article_title", "文章" + id},
            {"read_num", "10"},
            {"channel_list", kit::Value::array({{{"channel_id", channelId}, {"channel_name", "频道" + channelId}}})}};
}

// Ids run from 7000 upwards, so no two articles of one reply share an id. The default channel 7
// counts as welfare; channel 25 would be left out of the block.
kit::Value articles(int count, const std::string& channelId = "7") {
    kit::Value list = kit::Value::array();
    for (int i = 0; i < count; ++i) {
        list.push_back(article(std::to_string(7000 + i), channelId));
    }
    return list;
}

// Keys in `extra` are merged into the top level of the reply, replacing those of the same name.
// The default argument is a null value, not an empty object, and update() accepts objects only,
// hence the check.
std::string articleReply(const kit::Value& data, const kit::Value& tuangou, const kit::Value& extra = {}) {
    kit::Value reply = {{"errno", 0}, {"errmsg", ""}, {"data", data}, {"tuangou", tuangou}};
    if (extra.is_object()) {
        reply.update(extra);
    }
    return reply.dump();
}

std::string goodsReply(const kit::Value& data) {
    return kit::Value({{"errno", 0}, {"errmsg", ""}, {"data", data}}).dump();
}

class ArticleViewTest : public HeaderTest {
protected:
    // Group-buy items of the shape the fixture's have.
    static kit::Value groups(int count) {
        // Copies the fixture's first group-buy item and changes only id and name, so the fields
        // the header reads keep the form of a real reply while the items stay distinguishable.
        kit::Value shape = nlohmann::json::parse(fixtureReply("Fx/getArticleList_v1"))["tuangou"][0];
        kit::Value list = kit::Value::array();
        for (int i = 0; i < count; ++i) {
            kit::Value group = shape;
            group["article_id"] = std::to_string(8000 + i);
            group["goods_name"] = "团购" + std::to_string(i + 1);
            list.push_back(group);
        }
        return list;
    }
    // Takes the first `count` goods of the fixture's list and gives them their own feed ids from
    // 600. The count must not exceed the number of goods in that fixture; the tests ask for 3 at
    // most.
    static kit::Value bestSellers(int count) {
        kit::Value pool = nlohmann::json::parse(fixtureReply("Goods/getTagGoodsList_v1"));
        kit::Value list = kit::Value::array();
        for (int i = 0; i < count; ++i) {
            kit::Value goods = pool["data"][size_t(i)];
            goods["feed_id"] = std::to_string(600 + i);
            list.push_back(goods);
        }
        return list;
    }
    static bool hidden(const char* key) { return kit::AppContext::current().settings().boolForKey(key); }
    static void setHidden(const char* key, bool value) { kit::AppContext::current().settings().setBool(key, value); }
};

// Follows one complete load: a single article request, then a single request for best sellers,
// then the blocks laid out from stored and received data. The hot words have to be stored before
// the header is made, because they come from the home page's file and not from either request.
TEST_F(ArticleViewTest, TheChainAsksForArticlesThenBestSellersAndStoresTheReplysSettings) {
    storeHotWords(5);
    auto view = showHeader();
    auto sent = received("Fx/getArticleList_v1");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].pair("device_id"), Utils::getUUID());
    EXPECT_EQ(sent[0].pair("qid"), "1");
    // The time stamp sent is that of 12:00, cut to whole seconds, and not the moment of the
    // request.
    EXPECT_EQ(sent[0].pair("time_chuo"), std::to_string(int64_t(Utils::timeStampOfHour(12, 0))));
    ASSERT_EQ(received("Goods/getTaokeHotGoodsList").size(), 1u);
    EXPECT_EQ(received("Goods/getTaokeHotGoodsList")[0].pair("page"), "1");

    auto& settings = kit::AppContext::current().settings();
    EXPECT_EQ(settings.objectForKey(ArticleView::JiaqunKey)["qun"], "377912345");
    EXPECT_EQ(settings.objectForKey(ArticleView::JiaqunKey)["ios_key"], "a1b2c3d4e5f6");
    EXPECT_EQ(settings.integerForKey(ArticleView::RecommendCountKey), 300);

    // The article in channel 25 is no welfare article; only the first group-buy item shows.
    ASSERT_EQ(view->fuliArray().size(), 3u);
    EXPECT_EQ(view->tableView()->numberOfRows(0), 3);
    EXPECT_EQ(view->groupArray().size(), 2u);
    // The header keeps both group-buy items, but hands just one to the view that draws them.
    EXPECT_EQ(view->groupView()->groupArray().size(), 1u);
    EXPECT_EQ(view->hotArray().size(), 3u);
    EXPECT_EQ(view->searchArray().size(), 5u);
    EXPECT_EQ(view->fuliHeadView()->descString(), "今天的福利都在这里");
    EXPECT_EQ(view->groupHeadView()->descString(), "今天的团购爆款");
    EXPECT_EQ(view->hotHeadView()->descString(), "最近一天卖得最好的三件");
    EXPECT_EQ(view->searchHeadView()->descString(), "大家都在搜");
    EXPECT_EQ(view->goodsHeadView()->titleString(), "精选宝贝");
    EXPECT_EQ(view->goodsHeadView()->descString(), "小编今天挑的好物");
    EXPECT_FALSE(view->indicator()) << "the loading view goes with the best sellers";
    // The fixture counts only reload notes without an object, so this is the one note the header
    // posts when it is complete.
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(FirstView::getSearchArray()->size(), 5u) << "the hot words are written back as they were";

    // Top to bottom: date, welfare, group buying, best sellers, hot search, the bottom head.
    EXPECT_EQ(view->fuliHeadView()->frame().y(), 30);
    // The same 10 pt gap separates each block's head from the last view of the block above.
    // Comparing with maxY() keeps the checks independent of the blocks' own heights.
    EXPECT_EQ(view->groupHeadView()->frame().y(), view->tableView()->frame().maxY() + 10);
    EXPECT_EQ(view->hotHeadView()->frame().y(), view->groupView()->frame().maxY() + 10);
    EXPECT_EQ(view->searchHeadView()->frame().y(), view->hotView()->frame().maxY() + 10);
    EXPECT_EQ(view->goodsHeadView()->frame().y(), view->searchView()->frame().maxY() + 10);
    // The height the header reports must end exactly at the lower edge of the bottom head. A
    // larger value would leave a gap above the list's goods and a smaller one would let them
    // overlap the header.
    EXPECT_DOUBLE_EQ(view->heightForHeader(), view->goodsHeadView()->frame().maxY());

    // A welfare row shows the first picture of its article once the picture has come.
    view->tableView()->layoutIfNeeded();
    auto row = std::dynamic_pointer_cast<ArticleViewCell>(view->tableView()->cellForRow({0, 0}));
    ASSERT_TRUE(row);
    // The picture is loaded separately from the article data, so it may arrive after the header is
    // complete; hence the wait.
    EXPECT_TRUE(waitUntil([&] { return row->imgView()->image() != nullptr; }));
}

// Runs 3 * 2 * 2 * 2 * 2 = 48 combinations. The counts lie on both sides of the limits: 2 and 3
// for best sellers and hot words, which need three to show, and 7 welfare articles for the cap of
// five rows.
TEST_F(ArticleViewTest, TheHeightEqualsTheListsRuleForEveryCombinationOfBlocks) {
    struct Blocks {
        int welfare;
        int groups;
        int hot;
        int words;
        int searches;
    };
    std::vector<Blocks> cases;
    for (int welfare : {0, 2, 7}) {
        for (int groupCount : {0, 3}) {
            for (int hot : {2, 3}) {
                for (int words : {2, 3}) {
                    for (int searches : {0, 1}) {
                        cases.push_back({welfare, groupCount, hot, words, searches});
                    }
                }
            }
        }
    }
    double w = Screen::current().applicationFrame().width();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "welfare " << c.welfare << ", groups " << c.groups << ", hot " << c.hot
                                        << ", words " << c.words << ", searches " << c.searches);
        // Replies and stored lists must be in place before showHeader, which starts the request
        // chain. Each case writes both lists again, even an empty search history, so nothing is
        // carried over from the case before.
        setApiReply("Fx/getArticleList_v1", articleReply(articles(c.welfare), groups(c.groups)));
        setApiReply("Goods/getTaokeHotGoodsList", goodsReply(bestSellers(c.hot)));
        storeHotWords(c.words);
        storeSearches(c.searches);
        auto view = showHeader();
        // The list's own numbers (application frame 320 × 548).
        double expected = 30 + 28;
        expected += c.groups > 0 ? 208 : 0;
        int rows = std::min(c.welfare, 5);
        // Seven articles are cut to five rows: 5 * 110 / 1.3 * 0.7 = 296.15, plus 78 gives 374.15.
        // Without articles the gap and the head go too, not just the rows.
        expected += rows > 0 ? rows * 110 / 1.3 * 0.7 + 10 + 28 + 40 : 0;
        expected += c.hot >= 3 ? (w - 40) / 3 + 70 + 40 + 38 : 0;
        // An empty search history makes the block 98 shorter: 341.33 becomes 243.33 at width 320.
        expected += c.words >= 3 ? (w - 40) / 3 + 38 + 210 - (c.searches == 0 ? 98 : 0) : 0;
        EXPECT_NEAR(view->heightForHeader(), expected, 1e-9);
        // The reported height, the stored bottom and the real frame must all give the same figure.
        // The tolerance covers the thirds and the division by 1.3.
        EXPECT_NEAR(view->bottomHeight(), expected, 1e-9);
        EXPECT_NEAR(view->goodsHeadView()->frame().maxY(), expected, 1e-9);
        // Takes this case's header off the root screen before the next one is added at the same
        // place.
        scrollView->removeFromSuperview();
    }
}

// The settings are written before the header is made, so the hidden blocks are never built. The
// article data is still kept, and the remaining block moves up to the place of the first.
TEST_F(ArticleViewTest, HiddenBlocksStayOutOfTheHeaderAndItsHeight) {
    storeHotWords(4);
    setHidden(ArticleView::HiddenFuLiKey, true);
    setHidden(ArticleView::HiddenHotGoodsKey, true);
    setHidden(ArticleView::HiddenHotSearchKey, true);
    auto view = showHeader();
    EXPECT_FALSE(view->tableView());
    EXPECT_FALSE(view->hotView());
    EXPECT_FALSE(view->searchView());
    EXPECT_EQ(view->groupHeadView()->frame().y(), 30) << "group buying starts 10 pt under the date head";
    EXPECT_EQ(view->fuliArray().size(), 3u) << "the data is kept for when the block comes back";
    // The 58 of an empty header plus 208 for group buying, the only block left: 266.
    EXPECT_DOUBLE_EQ(view->heightForHeader(), 58 + 208);
    EXPECT_DOUBLE_EQ(view->bottomHeight(), 58 + 208);
}

// Goes through the pop-up twice, first cancelling and then confirming, and afterwards turns the
// block on again from outside. Cancelling must leave setting and block as they were; confirming
// must store the setting, remove the block and move the others up.
TEST_F(ArticleViewTest, HidingTheWelfareBlockAsksThenStoresTheSettingAndLaysTheHeaderOutAgain) {
    auto view = showHeader();
    int before = reloads;
    // Pulled down past the top: the card sits as for offset 0.
    scrollView->setContentOffset({0, -40});
    ASSERT_TRUE(host().tap(view->fuliHeadView()->closeBtn()));
    auto popup = host().find<ArticleHiddenView>();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(isShowing("不感兴趣，隐藏“精选福利” ？"));
    EXPECT_TRUE(isShowing(ArticleHiddenView::NoteText));
    EXPECT_EQ(popup->superview(), kit::ui::Window::keyWindow());
    // The card's y is the bottom of the block above plus 129, less the scroll offset. Above the
    // welfare block is the date head, which ends at 20. The offset of -40 counts as 0; otherwise
    // the card would sit at 189.
    EXPECT_EQ(popup->card()->frame().y(), 20 + 129);

    ASSERT_TRUE(tapText(ArticleHiddenView::CancelTitle));
    advance(0.3);
    EXPECT_FALSE(host().find<ArticleHiddenView>());
    EXPECT_FALSE(hidden(ArticleView::HiddenFuLiKey));
    EXPECT_TRUE(view->tableView());

    ASSERT_TRUE(host().tap(view->fuliHeadView()->closeBtn()));
    ASSERT_TRUE(tapText(ArticleHiddenView::ConfirmTitle));
    // The setting is stored with the tap itself. The pop-up and the block are checked only after
    // time has passed.
    EXPECT_TRUE(hidden(ArticleView::HiddenFuLiKey));
    advance(0.5);
    EXPECT_FALSE(host().find<ArticleHiddenView>());
    EXPECT_FALSE(view->tableView());
    EXPECT_FALSE(view->fuliHeadView());
    EXPECT_EQ(view->groupHeadView()->frame().y(), 30);
    // One more reload since the start of the test: confirming posts it and cancelling posted none.
    // The list needs it to take over the new header height.
    EXPECT_EQ(reloads, before + 1);
    EXPECT_DOUBLE_EQ(view->heightForHeader(), view->bottomHeight());

    // The Mine page's switch turns it on again: built at y 30, the others pushed down.
    setHidden(ArticleView::HiddenFuLiKey, false);
    // The object names what has changed, and the fixture's counter skips notes that carry one. The
    // block is expected to stand as soon as post() returns, with no time advanced.
    kit::AppContext::current().notifications().post(ArticleView::ReloadNotification, std::string("mineView_fuli"));
    ASSERT_TRUE(view->tableView());
    EXPECT_EQ(view->fuliHeadView()->frame().y(), 30);
    EXPECT_EQ(view->groupHeadView()->frame().y(), view->tableView()->frame().maxY() + 10);
    EXPECT_DOUBLE_EQ(view->heightForHeader(), view->bottomHeight());
}

// Calls hiddenViewWithFlag directly and not through a close button, so the heads need not be
// visible at offset 500. It shows the card's place for two blocks further down, and that each flag
// brings up its own title.
TEST_F(ArticleViewTest, HidingTheBestSellersAndHotSearchPlacesTheCardUnderTheBlocksAbove) {
    storeHotWords(3);
    auto view = showHeader();
    scrollView->setContentOffset({0, 500});
    // Remembered as a number before anything is hidden, since it is needed both for the card's
    // place and for where the bottom head moves afterwards.
    double hotBottom = view->hotView()->frame().maxY();
    view->hiddenViewWithFlag(ArticleView::HotSearch);
    auto popup = host().find<ArticleHiddenView>();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->titleString(), "不感兴趣，隐藏“热搜宝贝” ？");
    // Unlike the pulled-down case, a positive offset is subtracted in full, so the card follows
    // the block above as it scrolls.
    EXPECT_DOUBLE_EQ(popup->card()->frame().y(), hotBottom + 129 - 500);
    ASSERT_TRUE(tapText(ArticleHiddenView::ConfirmTitle));
    advance(0.3);
    EXPECT_TRUE(hidden(ArticleView::HiddenHotSearchKey));
    EXPECT_FALSE(view->searchView());
    // With hot search gone the bottom head takes its place, 10 pt under the strip.
    EXPECT_EQ(view->goodsHeadView()->frame().y(), hotBottom + 10);

    double groupBottom = view->groupView()->frame().maxY();
    view->hiddenViewWithFlag(ArticleView::HotGoods);
    popup = host().find<ArticleHiddenView>();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->titleString(), "不感兴趣，隐藏“24小时畅销” ？");
    EXPECT_DOUBLE_EQ(popup->card()->frame().y(), groupBottom + 129 - 500);
    // A tap beside the buttons only closes it.
    host().tapAt({5, Screen::current().bounds().height() - 5});
    advance(0.3);
    EXPECT_FALSE(host().find<ArticleHiddenView>());
    EXPECT_FALSE(hidden(ArticleView::HiddenHotGoodsKey));
    EXPECT_TRUE(view->hotView());

    // A changed search history while the block is hidden changes nothing.
    double height = view->bottomHeight();
    kit::AppContext::current().notifications().post(ArticleView::ReloadNotification, std::string("mineView_records"));
    // The same wait is long enough for the block to be rebuilt when it is not hidden, so finding
    // no block here means that the note was ignored.
    advance(0.2);
    EXPECT_FALSE(view->searchView());
    EXPECT_EQ(view->bottomHeight(), height);
}

// The header starts without a search history and so with the short block. Once two searches are
// stored and the note is posted, the block must grow by 98, the same amount the height rule takes
// off for an empty history, and the header's height must follow.
TEST_F(ArticleViewTest, ANewSearchHistoryRebuildsTheHotSearchBlock) {
    storeHotWords(3);
    auto view = showHeader();
    double shortBlock = view->searchView()->frame().height();
    storeSearches(2);
    kit::AppContext::current().notifications().post(ArticleView::ReloadNotification, std::string("mineView_records"));
    // The rebuild is not expected within post(), so time is advanced before the block is looked at
    // again.
    advance(0.2);
    ASSERT_TRUE(view->searchView());
    EXPECT_DOUBLE_EQ(view->searchView()->frame().height(), shortBlock + 98);
    EXPECT_DOUBLE_EQ(view->heightForHeader(), view->bottomHeight());
}

// Null and the empty string are treated alike and give the block's default text; two keys of each
// kind are sent. A key that is not there at all is a different case and leaves the text empty, as
// the hot-search head shows.
TEST_F(ArticleViewTest, TheBlockTextsFollowTheWordsOfTheReply) {
    kit::Value words = {{"hongbao", nullptr}, {"tuangou", ""}, {"24hourHot", nullptr}, {"selectedGoods", ""}};
    setApiReply("Fx/getArticleList_v1", articleReply(articles(1), groups(1), {{"words", words}}));
    setApiReply("Goods/getTaokeHotGoodsList", goodsReply(bestSellers(3)));
    storeHotWords(3);
    auto view = showHeader();
    EXPECT_EQ(view->fuliHeadView()->descString(), "福利君每天为你精心整理福利信息!");
    EXPECT_EQ(view->groupHeadView()->descString(), "每天小助手为你推荐一个爆款~");
    EXPECT_EQ(view->hotHeadView()->descString(), "精选24小时内最畅销的宝贝~") << "null gives the default";
    EXPECT_EQ(view->searchHeadView()->descString(), "") << "a missing key leaves the head without text";
    EXPECT_EQ(view->goodsHeadView()->descString(), "小编精心挑选的人气商品～");
    // This reply carries none of the group data, and in that case the setting must not be created
    // at all.
    EXPECT_FALSE(kit::AppContext::current().settings().hasKey(ArticleView::JiaqunKey));
}

// A readable reply with an error number ends the chain: no second request, no bottom head and no
// reload note. The test therefore must not wait for the bottom head, which never comes, but for
// the request to finish.
TEST_F(ArticleViewTest, ARefusedArticleReplyStopsTheChainWithTheLoadingViewUp) {
    setApiReply("Fx/getArticleList_v1", R"({"errno": 3, "errmsg": "busy", "data": null})");
    auto view = showHeader(false);
    ASSERT_TRUE(waitUntil([&] { return !view->isRequesting(); }));
    EXPECT_TRUE(received("Goods/getTaokeHotGoodsList").empty());
    EXPECT_TRUE(view->indicator());
    EXPECT_FALSE(view->goodsHeadView());
    EXPECT_EQ(reloads, 0);
}

// Here the reply has status 200 but is not JSON. In contrast to a reply with an error number, the
// chain goes on to the best sellers and the header is completed.
TEST_F(ArticleViewTest, AnUnreadableArticleReplyStillCompletesTheHeader) {
    setReply("Fx/getArticleList_v1", devserver::replyOf(200, "<html>busy</html>", "text/html"));
    setApiReply("Goods/getTaokeHotGoodsList", goodsReply(bestSellers(2)));
    auto view = showHeader();
    EXPECT_TRUE(view->fuliArray().empty());
    EXPECT_TRUE(view->hotArray().empty()) << "two best sellers are too few for the strip";
    EXPECT_FALSE(view->hotView());
    EXPECT_FALSE(view->indicator());
    EXPECT_EQ(reloads, 1);
    // No block has enough data, and no hot words were stored, so only the 30 down to the first
    // block and the 28 of the bottom head remain.
    EXPECT_DOUBLE_EQ(view->bottomHeight(), 58);
}

// `first` is the very object in the header's list, and the opened page must hold the same one.
// That is why the raised count shows up in the model, on the page and later in the row.
TEST_F(ArticleViewTest, ATappedWelfareArticleOpensDimmedWithItsCountRaised) {
    auto view = showHeader();
    auto first = view->fuliArray()[0];
    // Saved before the tap, because the tap changes the count on this same object.
    int64_t reads = first->read_num;
    ASSERT_TRUE(tapText(first->article_title));
    transition();
    auto page = std::dynamic_pointer_cast<DiscoverInfoVC>(appNav()->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->artModel(), first);
    EXPECT_EQ(page->articleChannel(), 1);
    EXPECT_EQ(first->article_url, serverBase() + "/index.php/AppWeb/FxArticle/articleDetail");
    EXPECT_EQ(first->read_num, reads + 1);
    EXPECT_TRUE(MMDBManager::sharedManager()->articleIsRead(first));

    // Back on the header, the row must already show the raised count after a plain layout, without
    // a new request.
    appNav()->popViewController(false);
    view->tableView()->layoutIfNeeded();
    EXPECT_TRUE(isShowing("阅读 " + std::to_string(reads + 1)));
}

// Counting and marking as read happen even though no page is opened: the count goes from 10 to 11,
// the article is in the read table, and the stack still holds just the root screen.
TEST_F(ArticleViewTest, AnArticleWithIdZeroIsCountedButOpensNothing) {
    setApiReply("Fx/getArticleList_v1", articleReply(kit::Value::array({article("0", "7")}), groups(0)));
    auto view = showHeader();
    ASSERT_TRUE(tapText("文章0"));
    transition();
    EXPECT_EQ(appNav()->viewControllers().size(), 1u);
    EXPECT_EQ(view->fuliArray()[0]->read_num, 11);
    EXPECT_TRUE(MMDBManager::sharedManager()->articleIsRead(view->fuliArray()[0]));
}

// No words are stored here, so the bottom head follows the best-seller strip directly. The missing
// block must not hold up the completing reload note.
TEST_F(ArticleViewTest, WithoutStoredHotWordsThereIsNoHotSearchBlockButTheHeaderCompletes) {
    auto view = showHeader();
    EXPECT_FALSE(FirstView::getSearchArray()) << "nothing is written for a file that was not there";
    EXPECT_FALSE(view->searchView());
    EXPECT_TRUE(view->searchArray().empty());
    EXPECT_EQ(view->goodsHeadView()->frame().y(), view->hotView()->frame().maxY() + 10);
    EXPECT_EQ(reloads, 1);
}

TEST_F(ArticleViewTest, TheWelfareLinkOpensTheArticlePageTitledWelfare) {
    auto view = showHeader();
    // Brings the lower end of the welfare table to about 200 pt below the top of the scroll view,
    // so that the link can be tapped and is not off the screen.
    scrollView->setContentOffset({0, view->tableView()->frame().maxY() - 200});
    ASSERT_TRUE(tapText(ArticleView::WelfareMoreText));
    transition();
    auto page = std::dynamic_pointer_cast<ArticleMainController>(appNav()->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleString(), "福利");
}

// Night mode is set before the header is made, and showHeader returns only once the bottom head
// exists, so the colours can be read straight away. The best-seller head is the exception and
// stays white.
TEST_F(ArticleViewTest, NightModeColoursTheHeadsOnceTheBottomHeadStands) {
    kit::AppContext::current().settings().setBool("nightMode", true);
    auto view = showHeader();
    auto grey = [](int value) {
        return kit::ui::Color::fromRGB(value, value, value);
    };
    EXPECT_EQ(view->dateView()->backgroundColor(), grey(76));
    EXPECT_EQ(view->fuliHeadView()->backgroundColor(), grey(43));
    EXPECT_EQ(view->groupHeadView()->backgroundColor(), grey(43));
    EXPECT_EQ(view->goodsHeadView()->backgroundColor(), grey(43));
    EXPECT_EQ(view->hotHeadView()->backgroundColor(), kit::ui::Color::white()) << "the strip's head keeps its day look";
    EXPECT_EQ(view->tableView()->backgroundColor(), grey(32));
}

// The body heights depend on the current screen, so each size gets a host of its own, which must
// have launched before they are asked for. The 38 is the gap of 10 plus the head of 28: on the
// smallest screen the group-buying body is 170, giving 208.
TEST(ArticleViewHeightTest, GroupBuyingIsAsHighAsTheListReservesOnEachScreen) {
    struct Case {
        kit::ui::Size screen;
        double block;
    };
    // Gap, head and body: what the list adds for group buying.
    const Case cases[] = {{Screen::Phone4, 208}, {Screen::Phone47, 238}, {Screen::Phone55, 226.46153846153845}};
    for (const auto& c : cases) {
        headless::HostOptions options;
        options.screenSize = c.screen;
        headless::Host host([] { return std::make_shared<net_tests::PlainAppDelegate>(); }, options);
        ASSERT_TRUE(host.launch());
        EXPECT_NEAR(ArticleView::groupBodyHeight() + 38, c.block, 1e-9);
        // The strip's body follows the screen width: at 320 it is 280 / 3 + 110 = 203.33, and
        // 241.33 with gap and head.
        EXPECT_NEAR(ArticleView::hotBodyHeight() + 38, (c.screen.width - 40) / 3 + 70 + 40 + 38, 1e-9);
    }
}

} // namespace

} // namespace article_view_test
