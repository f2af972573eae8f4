// The goods feed query against the local API server: the pairs the server receives for each sort
// type, stage, footprint kind and panel category (with a search text that holds form and path
// characters), and the staged paging over the server's realistic feeds to their end: full, short,
// dislike-filtered, broken, failing and empty pages.
#include "ScreenTest.h"

#include "feeds/query/GoodsFeedPager.h"

#include "net/MMHTTPRequest.h"
#include "store/FootprintsModel.h"
#include "store/GoodsModel.h"
#include "store/MMDBManager.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Configuration.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace goods_feed_query_test {

namespace {

using Pairs = GoodsFeedQuery::Pairs;
using Outcome = GoodsFeedPage::Outcome;

// Names the route for holding, failing and counting its requests. `listedId` puts
// "/index.php/Mobile/" before it to get the full path.
constexpr const char* Route = "Goods/getTagGoodsList_v1";

// What a list hears from its pager.
class Recorder : public GoodsFeedPagerDelegate {
public:
    void goodsFeedWillLoadEmptyList() override { ++loadingShown; }
    void goodsFeedIsOver() override { ++overCalls; }
    // Keeps a copy of each page in order of arrival, so a test can read the whole course of a feed
    // afterwards. Failures are counted apart and add no page.
    void goodsFeedDidLoadPage(const GoodsFeedPage& page) override { pages.push_back(page); }
    void goodsFeedDidFail() override { ++failures; }

    int loadingShown = 0;
    int overCalls = 0;
    int failures = 0;
    std::vector<GoodsFeedPage> pages;
};

// `subs` is the comma-separated list of sub-channel ids. With "12,15" a channel footprint sends
// those as its channels, and with an empty text it sends its own id.
std::shared_ptr<FootprintsModel> footprint(int64_t kind, int64_t id, std::string name = {}, std::string subs = {}) {
    auto model = FootprintsModel::initFootprintsModel();
    model->fpCat = kind;
    model->fpID = id;
    model->fpName = std::move(name);
    model->subChannels = std::move(subs);
    return model;
}

// A category as the panel hands it over. The ids keep the order of `subs`, which is the order the
// expected "101,102" relies on.
std::shared_ptr<ChannelModel> category(int64_t id, const std::vector<int64_t>& subs) {
    auto channel = std::make_shared<ChannelModel>();
    channel->channelID = id;
    for (int64_t sub : subs) {
        auto subChannel = std::make_shared<SubChannelModel>();
        subChannel->channelID = sub;
        channel->subChannels.push_back(subChannel);
    }
    return channel;
}

// The pairs every page starts with, in order.
Pairs head(const std::string& status, const std::string& sortType, const std::string& sortRule,
           const std::string& page = "1", const std::string& tag = "0") {
    // The lists are compared with what the server received pair by pair, order included, so moving
    // an entry here fails every case that uses it.
    return {{"tag_id", tag},
            {"status", status},
            {"sort_type", sortType},
            {"sort_rule", sortRule},
            {"page", page},
            {"limit", "40"},
            {"shops", "441981,337590"},
            {"is_total", "1"},
            {"last_create_time_gid", "0"},
            {"is_yugao", "0"},
            {"sex", "0"}};
}

// Appends at the end, since the pairs that depend on the stage, the footprint or the category come
// after the common ones.
Pairs with(Pairs pairs, const Pairs& more) {
    pairs.insert(pairs.end(), more.begin(), more.end());
    return pairs;
}

// Drives one pager at a time. `open` and `pullUp` start work and wait until it rests; then `asked`
// tells what the server received and `outcomes` what the list was told. The two can differ in
// length, because a failed request is asked but brings no page.
class GoodsFeedQueryTest : public testing_support::ScreenTest {
protected:
    void SetUp() override {
        showScreen([] { return std::make_shared<kit::ui::ViewController>(); });
    }

    // Replaces the fixture's pager but keeps the recorder, so the counts go on over all pagers
    // made within one test.
    std::shared_ptr<GoodsFeedPager> makePager() {
        pager = GoodsFeedPager::make(recorder);
        return pager;
    }
    // Until the pager has nothing in flight.
    void settle() {
        // One wait can span several requests, because a short page asks the next stage at once:
        // the empty feed 905 goes through four requests here. A timeout leaves only this function,
        // so the test goes on with a recorded failure.
        ASSERT_TRUE(waitUntil([&] { return !pager->isRequesting(); }));
    }
    // Opens a feed of the query and lets the server answer until a full page or the end.
    void open(const std::function<void(GoodsFeedQuery&)>& set) {
        // The query has to be filled before `restart`, which sends the first request from it.
        makePager();
        set(pager->query());
        pager->restart();
        settle();
    }
    // The pull-up footer, then the server's answers.
    void pullUp() {
        // Ignored while a page is in flight, so it belongs after a settled `open` or `pullUp`.
        pager->requestNextPage();
        settle();
    }
    // (status, is_recommend, page, last_create_time_gid) of every page the server received.
    std::vector<std::string> asked() const {
        // "1/2/1@0" reads as status 1, is_recommend 2, page 1, marker 0. A "-" in second place
        // means the pair was not sent at all, as in a sorted feed.
        std::vector<std::string> seen;
        for (const auto& request : received(Route)) {
            seen.push_back(request.pair("status").value_or("") + "/" + request.pair("is_recommend").value_or("-") +
                           "/" + request.pair("page").value_or("") + "@" +
                           request.pair("last_create_time_gid").value_or(""));
        }
        return seen;
    }
    // Covers all pages since the test began, not just those of the last pull-up.
    std::vector<Outcome> outcomes() const {
        std::vector<Outcome> seen;
        for (const auto& page : recorder->pages) {
            seen.push_back(page.outcome);
        }
        return seen;
    }
    // Stores the dislike in the app's own database, not at the server. The server therefore goes
    // on sending the goods item, and the pager has to leave it out. Only the id is filled in.
    static void dislike(int64_t feedID) {
        auto goods = std::make_shared<GoodsModel>();
        goods->feed_id = feedID;
        MMDBManager::sharedManager()->insertOneDislikeOfGoods(goods, "不喜欢");
    }
    // The id of the goods at `position` of page 1 of a list of feed 902 as the server lists it at the
    // app's time, asked as the app asks (a signed form) before the screen is; the asking is not counted
    // among the screen's requests.
    int64_t listedId(const std::string& recommend, size_t position) {
        // The map sorts by key, so the form below comes out as
        // is_recommend=1&is_yugao=0&limit=40&page=1&status=1&tag_id=902 when `recommend` is "1".
        std::map<std::string, std::string> pairs = {{"tag_id", "902"},           {"is_yugao", "0"}, {"status", "1"},
                                                    {"is_recommend", recommend}, {"page", "1"},     {"limit", "40"}};
        std::string form;
        // Values are joined without escaping, so they must hold no form characters; the ones used
        // here are digits.
        for (const auto& [key, value] : pairs) {
            form += (form.empty() ? "" : "&") + key + "=" + value;
        }
        std::string now = std::to_string(int64_t(kit::AppContext::current().now()));
        // Added only after the form is built: the timestamp is part of what is signed but travels
        // as a header, not in the body. The header and the signed pair must hold the same text.
        pairs["timestamp"] = now;
        auto reply = server().answer(
            "POST", "/index.php/Mobile/" + std::string(Route),
            {{"timestamp", now},
             {"Content-Type", "application/x-www-form-urlencoded"},
             {"sign", devserver::signatureOf(pairs, devserver::signingKeysOf(*kit::Configuration::shared()))}},
            form);
        // Empties the server's whole record, not just this request, so call `listedId` before the
        // requests a test wants to count.
        server().clearRequests();
        // `position` counts from 0: 39 is the last goods item of a page of 40.
        auto goods = nlohmann::json::parse(reply.body, nullptr, false)["data"][position];
        return std::stoll(goods.value("goods_id", std::string("0")));
    }

    // The test framework builds a new fixture for each test, so the counts start at zero every
    // time.
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<GoodsFeedPager> pager;
};

// `set` changes the query of a fresh pager, and `expected` is the complete list of pairs, so a
// pair sent without being listed fails the case too.
struct FormCase {
    const char* name;
    std::function<void(GoodsFeedQuery&)> set;
    Pairs expected;
};

TEST_F(GoodsFeedQueryTest, ServerReceivesThePairsOfEachSortStageAndFootprintInOrder) {
    // Holds the characters that would split or alter a form or a path if they were sent raw, along
    // with a space and a non-ASCII character.
    const std::string text = "a&b=c/d%e+f 鞋";
    // In the default order stages 3, 4, 5 and 6 send status and is_recommend as 1/1, 1/2, 2/1 and
    // 2/2. A stage outside these falls back to status 1 without is_recommend, and an unknown sort
    // type falls back to the default order. Line order matters here, as the body check after the
    // loop picks a case by its index.
    const std::vector<FormCase> cases = {
        {"default, stage 3", [](auto&) {}, with(head("1", "1", "1"), {{"is_recommend", "1"}})},
        {"default, stage 4", [](auto& q) { q.feedListState = 4; }, with(head("1", "1", "1"), {{"is_recommend", "2"}})},
        {"default, stage 5", [](auto& q) { q.feedListState = 5; }, with(head("2", "1", "1"), {{"is_recommend", "1"}})},
        {"default, stage 6", [](auto& q) { q.feedListState = 6; }, with(head("2", "1", "1"), {{"is_recommend", "2"}})},
        {"default, outside the stages", [](auto& q) { q.feedListState = 9; }, head("1", "1", "1")},
        {"price up, stage 3", [](auto& q) { q.sortType = 1; }, head("1", "2", "2")},
        {"price down, stage 5",
         [](auto& q) {
             // A sorted query sends no is_recommend, as it lists both halves of a status together.
             // Stage 5 is the one that gives it status 2.
             q.sortType = 2;
             q.feedListState = 5;
         },
         head("2", "2", "1")},
        {"attention up, stage 6",
         [](auto& q) {
             // Stage 6 belongs to the default order alone. A sorted query left there sends status
             // 1, not 2.
             q.sortType = 3;
             q.feedListState = 6;
         },
         head("1", "5", "2")},
        {"attention down, stage 4",
         [](auto& q) {
             q.sortType = 4;
             q.feedListState = 4;
         },
         head("1", "5", "1")},
        {"newest", [](auto& q) { q.sortType = 5; }, head("1", "6", "1")},
        {"unknown sort", [](auto& q) { q.sortType = 17; }, head("1", "1", "1")},
        {"page 0 after a failure, tag, filters",
         [](auto& q) {
             // Page 0 must go out as page 1. The case also shows that each filter replaces its
             // default in place, without moving the pairs around it.
             q.currentPage = 0;
             q.tagId = 48;
             q.sex = 2;
             q.isYugao = 1;
             q.shop = "337590";
             q.sortType = 1;
         },
         {{"tag_id", "48"},
          {"status", "1"},
          {"sort_type", "2"},
          {"sort_rule", "2"},
          {"page", "1"},
          {"limit", "40"},
          {"shops", "337590"},
          {"is_total", "1"},
          {"last_create_time_gid", "0"},
          {"is_yugao", "1"},
          {"sex", "2"}}},
        {"channel with sub-channels", [](auto& q) { q.fpModel = footprint(1, 9, "女装", "12,15"); },
         with(head("1", "1", "1"), {{"is_recommend", "1"}, {"channels", "12,15"}})},
        {"channel without sub-channels", [](auto& q) { q.fpModel = footprint(1, 9, "女装"); },
         with(head("1", "1", "1"), {{"is_recommend", "1"}, {"channels", "9"}})},
        {"shop", [](auto& q) { q.fpModel = footprint(2, 10086, "小鹿家"); },
         with(head("1", "1", "1"), {{"is_recommend", "1"}})},
        {"keyword with an id", [](auto& q) { q.fpModel = footprint(3, 77, "卫衣"); },
         with(head("1", "1", "1"), {{"is_recommend", "1"}, {"keyword_id", "77"}})},
        {"keyword known by name, sorted",
         [](auto& q) {
             // An id of -1 switches from keyword_id to keyword_name. Sorting drops is_recommend
             // but keeps the keyword.
             q.fpModel = footprint(3, -1, "T恤/衬衫");
             q.sortType = 2;
         },
         with(head("1", "2", "1"), {{"keyword_name", "T恤/衬衫"}})},
        {"search text with form and path characters", [&](auto& q) { q.fpModel = footprint(4, -1, text); },
         with(head("1", "1", "1"), {{"is_recommend", "1"}, {"keyword_name", text}})},
        {"new goods", [](auto& q) { q.fpModel = footprint(5, 0); },
         with(head("1", "1", "1"), {{"is_recommend", "1"}, {"is_new", "1"}})},
        {"hot goods", [](auto& q) { q.fpModel = footprint(6, 0); },
         with(head("1", "1", "1"), {{"is_recommend", "1"}, {"is_hot", "1"}})},
        {"kind 7", [](auto& q) { q.fpModel = footprint(7, 3); }, with(head("1", "1", "1"), {{"is_recommend", "1"}})},
        {"activity", [](auto& q) { q.fpModel = footprint(8, 31); },
         with(head("1", "1", "1"), {{"is_recommend", "1"}, {"activity_id", "31"}})},
        {"panel category with sub-channels",
         [](auto& q) {
             // The ids of the sub-channels are sent in place of the category's own. The next case,
             // with the single sub-channel 7, sends the category's id 100 instead.
             q.customData = category(100, {101, 102});
         },
         with(head("1", "1", "1"), {{"is_recommend", "1"}, {"channels", "101,102"}})},
        {"panel category with one short sub-channel", [](auto& q) { q.customData = category(100, {7}); },
         with(head("1", "1", "1"), {{"is_recommend", "1"}, {"channels", "100"}})},
        {"footprint before the panel category",
         [](auto& q) {
             // With both set, the footprint decides: is_new is sent and the category's channels
             // are not.
             q.fpModel = footprint(5, 0);
             q.customData = category(100, {101, 102});
         },
         with(head("1", "1", "1"), {{"is_recommend", "1"}, {"is_new", "1"}})},
        {"panel promotion sends no channels",
         [](auto& q) {
             // The same field can hold a tag instead of a category. Its id 300 reaches neither
             // channels nor tag_id, which stays "0".
             auto tag = TagModel::initTag();
             tag->tag_id = 300;
             q.customData = tag;
         },
         with(head("1", "1", "1"), {{"is_recommend", "1"}})},
    };
    // Each page waits at the server until it was read there and dropped here.
    holdReply(Route);
    // The server's record grows over the cases, so case `at` is there once `at` + 1 requests have
    // come in.
    for (size_t at = 0; at < cases.size(); ++at) {
        const FormCase& form = cases[at];
        makePager();
        form.set(pager->query());
        // Asks with the query just as the case set it, page and stage included.
        pager->requestGoods();
        ASSERT_TRUE(waitForRequests(Route, at + 1)) << form.name;
        const devserver::ReceivedRequest request = received(Route).back();
        EXPECT_EQ(request.method, "POST") << form.name;
        EXPECT_EQ(request.target, "/index.php/Mobile/Goods/getTagGoodsList_v1/") << form.name;
        EXPECT_EQ(request.pairs, form.expected) << form.name;
        EXPECT_TRUE(request.signatureValid) << form.name << ": the signed path form holds the body's values";
        // Must come before the replies are released. A pager that read its page could ask the next
        // stage at once, and that extra request would upset the count the next case waits for.
        pager->stopRequest();
        releaseReplies();
    }
    // Index 17 is the search text case, so a case added above it shifts this number. The pairs
    // compared in the loop are already decoded, which is why the raw body is looked at here. The
    // comparison ends before the space, so the encoding of the space and of 鞋 is not checked.
    const std::string body = received(Route)[17].body;
    EXPECT_NE(body.find("keyword_name=a%26b%3Dc%2Fd%25e%2Bf"), std::string::npos) << body;
}

TEST_F(GoodsFeedQueryTest, DefaultOrderPagesAStageByFortyThenAsksTheNextStageAtOnce) {
    // Stops after page 1, because a full page waits for the user. The first pull-up brings the
    // second full page; the next one brings the 20 that are left and then runs through the
    // remaining stages without another pull-up.
    open([](GoodsFeedQuery& q) { q.tagId = 901; });
    EXPECT_EQ(recorder->loadingShown, 1);
    pullUp();
    pullUp();
    // 100 recommended goods on sale: 40, 40, 20; then the other three stages are empty.
    EXPECT_EQ(asked(), (std::vector<std::string>{"1/1/1@0", "1/1/2@1796999927", "1/1/3@1796999882", "1/2/1@0",
                                                 "2/1/1@0", "2/2/1@0"}));
    // The page of 20 is short, so it ends its stage, as do the two empty pages after it. The last
    // stage has none to follow, so its page reports the end.
    EXPECT_EQ(outcomes(), (std::vector<Outcome>{Outcome::Full, Outcome::Full, Outcome::NextStage, Outcome::NextStage,
                                                Outcome::NextStage, Outcome::End}));
    EXPECT_EQ(pager->goodsArray().size(), 100u);
    EXPECT_EQ(pager->goodsArray()[40]->last_create_time_gid, 1796999926) << "page 2 starts after page 1's last";
    EXPECT_TRUE(pager->isOver());

    // Once the feed is over, a pull-up reaches the delegate but not the server: the count of
    // requests stays at the six listed above.
    pager->requestNextPage();
    EXPECT_EQ(recorder->overCalls, 1) << "a pull-up after the end only ends the footer's spinner";
    EXPECT_FALSE(pager->isRequesting());
    EXPECT_EQ(received(Route).size(), 6u);
}

TEST_F(GoodsFeedQueryTest, APageOfFortyWithADislikedGoodsItemIsStillFull) {
    // Feed 902 (index 1): 40 recommended on sale, 12 others on sale, 7 other advance notices.
    dislike(listedId("1", 39));
    // The fourth of the other goods on sale, which leaves 11 of those 12 for the list. Both
    // dislikes are stored before the feed opens.
    dislike(listedId("2", 3));
    int removals = 0;
    auto observer = kit::AppContext::current().notifications().addObserver(
        GoodsFeedPager::RemoveIndicatorNotification, [&](const kit::Notification&) { ++removals; });
    open([](GoodsFeedQuery& q) { q.tagId = 902; });
    ASSERT_EQ(outcomes(), std::vector<Outcome>{Outcome::Full});
    // Fullness goes by the 40 goods sent, not the 39 added. Judged by the latter, the feed would
    // leave the stage early and skip its page 2.
    EXPECT_EQ(recorder->pages[0].sent, 40u);
    EXPECT_EQ(recorder->pages[0].added, 39u);
    EXPECT_EQ(removals, 1);

    pullUp();
    // Page 2 of stage 3 carries the marker of the disliked last goods the server sent.
    EXPECT_EQ(asked(), (std::vector<std::string>{"1/1/1@0", "1/1/2@1796999927", "1/2/1@0", "2/1/1@0", "2/2/1@0"}));
    EXPECT_EQ(outcomes(), (std::vector<Outcome>{Outcome::Full, Outcome::NextStage, Outcome::NextStage,
                                                Outcome::NextStage, Outcome::End}));
    // 40 recommended less one, 12 others less one, and the 7 advance notices make 57.
    EXPECT_EQ(pager->goodsArray().size(), 39u + 11u + 7u);
    EXPECT_EQ(removals, 1) << "only the reply that found the list empty";
}

TEST_F(GoodsFeedQueryTest, BrokenReplyIsAFailureThatKeepsTheStageAndIsAskedAgain) {
    // Feed 903: 45 recommended on sale, page 1 of the other goods on sale is broken JSON, 3 other
    // advance notices.
    failPage(
        {Route, {{"tag_id", "903"}, {"status", "1"}, {"is_recommend", "2"}}, 1, devserver::FailingPage::How::CutOff});
    // Page 1 brings 40 goods. The pull-up then brings the last 5 of the stage, and that short page
    // leads straight to the broken one.
    open([](GoodsFeedQuery& q) { q.tagId = 903; });
    pullUp();
    EXPECT_EQ(asked(), (std::vector<std::string>{"1/1/1@0", "1/1/2@1796999927", "1/2/1@0"}));
    // The 40 and 5 goods already read stay in the list when the reply after them cannot be read.
    EXPECT_EQ(pager->goodsArray().size(), 45u);
    EXPECT_FALSE(pager->isOver());
    EXPECT_EQ(pager->query().feedListState, 4) << "the stage stays";
    EXPECT_TRUE(Utils::shareUtils()->isShowingTip());
    // A failed page is not retried by itself; it takes this pull-up to ask for it again.
    pullUp();
    EXPECT_EQ(asked().back(), "1/2/1@0") << "the same page of the same stage";
}

TEST_F(GoodsFeedQueryTest, FailedPageIsAskedAgainByTheNextPullUp) {
    // Feed 904: page 2 of its 90 goods answers HTTP 500.
    failPage({Route, {{"tag_id", "904"}, {"status", "1"}, {"is_recommend", "1"}}, 2});
    open([](GoodsFeedQuery& q) { q.tagId = 904; });
    pullUp();
    EXPECT_EQ(recorder->failures, 1);
    EXPECT_TRUE(Utils::shareUtils()->isShowingTip());
    // The pull-up had raised the page to 2 and the failure takes it back to 1, so the next pull-up
    // arrives at page 2 again instead of 3.
    EXPECT_EQ(pager->query().currentPage, 1);
    EXPECT_EQ(pager->query().feedListState, 3) << "a failure never skips the rest of the stage";
    EXPECT_FALSE(pager->isOver());
    pullUp();
    // The repeated request carries the same marker, since no goods were added after page 1.
    EXPECT_EQ(asked(), (std::vector<std::string>{"1/1/1@0", "1/1/2@1796999927", "1/1/2@1796999927"}));
    EXPECT_EQ(pager->goodsArray().size(), 40u);

    // From here a request fails without any HTTP answer, which has to be handled like the status
    // 500 before.
    stopServer();
    pager->query().currentPage = 0;
    pullUp();
    // Two answers of 500 for page 2 and one request to the stopped server. The last never arrives,
    // so the server's own count stays at 3.
    EXPECT_EQ(recorder->failures, 3);
    EXPECT_EQ(received(Route).size(), 3u);
    EXPECT_EQ(pager->query().currentPage, 0) << "page 0 is asked as page 1 and goes back to 0, not below";
}

TEST_F(GoodsFeedQueryTest, EmptyFeedWalksAllFourStagesAtOnceAndEnds) {
    // No page is ever full, so opening the feed is enough to reach its end without a pull-up.
    open([](GoodsFeedQuery& q) { q.tagId = 905; });
    EXPECT_EQ(asked(), (std::vector<std::string>{"1/1/1@0", "1/2/1@0", "2/1/1@0", "2/2/1@0"}));
    EXPECT_EQ(outcomes().back(), Outcome::End);
    for (const auto& page : recorder->pages) {
        EXPECT_TRUE(page.wasEmpty);
    }
    // The loading state is announced for each request made while the list is empty: four times
    // here, but only once for feed 901, whose first page fills it.
    EXPECT_EQ(recorder->loadingShown, 4);
    EXPECT_TRUE(pager->goodsArray().empty());
    // An empty page does not count as loaded, so the page number goes back to 0 after page 1 was
    // asked.
    EXPECT_EQ(pager->query().currentPage, 0);
}

TEST_F(GoodsFeedQueryTest, SortedFeedListsStatusOneThenStatusTwoAndEnds) {
    // Feed 902 sorted: both of its lists of a status at once, 52 goods on sale, then 7 advance notices.
    open([](GoodsFeedQuery& q) {
        q.tagId = 902;
        q.sortType = 2;
    });
    // Page 1 holds 40 of the 52 goods on sale. This brings the other 12 and, as that page is
    // short, the 7 of status 2 right after.
    pullUp();
    const auto& goods = pager->goodsArray();
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(goods.size(), 59u);
    // In price order the last goods of page 1 is not known beforehand, so the expected marker is
    // taken from the 40th goods item in the list.
    EXPECT_EQ(asked(), (std::vector<std::string>{"1/-/1@0", "1/-/2@" + std::to_string(goods[39]->last_create_time_gid),
                                                 "2/-/1@0"}));
    // Ends at 52 because the order holds within one status; the advance notices from index 52 on
    // start an order of their own.
    for (size_t at = 1; at < 52; ++at) {
        EXPECT_GE(goods[at - 1]->price, goods[at]->price) << "price, high to low";
    }
    EXPECT_EQ(received(Route)[0].pair("sort_type"), "2");
    EXPECT_EQ(received(Route)[0].pair("sort_rule"), "1");
    EXPECT_TRUE(pager->isOver());
}

TEST_F(GoodsFeedQueryTest, OnlyOnePageIsInFlightAndARestartDropsIt) {
    makePager();
    pager->query().tagId = 901;
    pager->restart();
    ASSERT_TRUE(pager->isRequesting());
    // Neither this nor the direct request may send anything while page 1 is in flight.
    pager->requestNextPage();
    pager->requestGoods();
    EXPECT_EQ(pager->query().currentPage, 1) << "the pull-up waits for the page in flight";
    // The new sort goes into the query while the old page is still under way. `restart` has to
    // drop that page, or its goods would land in the newly sorted list.
    pager->query().sortType = 4;
    pager->restart();
    settle();
    // The dropped request may or may not have reached the server, so only a lower bound holds and
    // the checks look at the last request.
    ASSERT_GE(received(Route).size(), 1u);
    EXPECT_EQ(received(Route).back().pair("sort_type"), "5");
    EXPECT_EQ(received(Route).back().pair("page"), "1");
    ASSERT_EQ(recorder->pages.size(), 1u) << "the dropped page's reply is not read";
    EXPECT_EQ(recorder->pages[0].outcome, Outcome::Full);
    // 40 and not 80: just the restarted page was added.
    EXPECT_EQ(pager->goodsArray().size(), 40u);
}

} // namespace

} // namespace goods_feed_query_test
