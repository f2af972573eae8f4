// The home page of the running app against the local API server: its tabs from the server merged
// with the user's earlier choices, lists kept by tag id for 10 minutes and made anew after, the
// current slot from the pager, the filter button, the sort pop-up, the list-style step, the hot
// search words and the group-buy block's countdown beside the goods.
#include "HeapUse.h"
#include "app/RunningAppTest.h"

#include "articles/GroupView.h"
#include "articles/GroupViewCell.h"
#include "home/ArticleView.h"
#include "home/BrowseCacheView.h"
#include "home/FeaturelistView.h"
#include "home/FirstTopScrollView.h"
#include "home/FirstView.h"
#include "home/HotListView.h"
#include "home/MMTopNavBar.h"
#include "home/RecommendListView.h"
#include "home/RemindListView.h"

#include "account/GenderSelectController.h"
#include "app/AppDelegate.h"
#include "app/ForthCustomView.h"
#include "app/MainView.h"
#include "app/MainViewController.h"
#include "feeds/HotSearchView.h"
#include "feeds/NewTagView.h"
#include "feeds/SiftFeedListViewController.h"
#include "feeds/sift/SiftView.h"
#include "goods/GoodsCell.h"
#include "goods/ListStyleSet.h"
#include "goods/NavUniPush.h"
#include "net/state/MMUserInfoManager.h"
#include "store/ChannelManager.h"
#include "store/TagModel.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace home_page_test {

namespace {

// Most tests here post "GetData" to the running app and check the tabs, slots and requests that
// follow. The fixture launches the app and waits until it is quiet, getData() waits until a tag
// reply has become slots, and slotOf() then turns a tag id into the slot to select or inspect. The
// stored tags, the settings and the signed-in user belong to the app and not to the page, so a
// test sets them before the step that reads them. The merge test needs none of this and calls
// static functions of FirstView directly.
constexpr const char* TagsRoute = "Subscribe/getTagList_v2";
constexpr const char* GoodsRoute = "Goods/getTagGoodsList_v1";

using Tags = FirstView::Tags;

// The name is derived from the id, so tag(12) is called "t12". Tags are not top unless the second
// argument says so.
std::shared_ptr<TagModel> tag(int64_t id, int64_t isTop = 0) {
    auto made = TagModel::initTag();
    made->tag_id = id;
    made->tagName = "t" + std::to_string(id);
    made->isTop = isTop;
    return made;
}

// Keeps the order of the tags, so comparing the result checks the order as well as the content.
std::vector<int64_t> idsOf(const Tags& tags) {
    std::vector<int64_t> ids;
    for (const auto& made : tags) {
        ids.push_back(made->tag_id);
    }
    return ids;
}

TEST(HomeTagMerge, TheServersTagsMeetTheUsersChoices) {
    Tags all{tag(12), tag(66), tag(15, 1), tag(21), tag(27, 1), tag(30, 1), tag(-10)};
    // 99 is not in the server's list, so it must appear in neither result.
    Tags leftOut{tag(15), tag(27), tag(21), tag(99)};
    // The keys are tag ids as text. 15 and 27 are both top and both left out, but only 27 has an
    // entry here, which is why 27 stays out and 15 comes back.
    kit::Value blacklist{{"27", true}};
    FirstView::MergedTags merged = FirstView::mergeTags(all, leftOut, blacklist);
    // 15 is top now and comes back; 27 was left out while top; 21 is not top; 99 is gone.
    EXPECT_EQ(idsOf(merged.left), (std::vector<int64_t>{27, 21}));
    // 66 first, the top tags, then the others in reply order, the footprints tag last.
    EXPECT_EQ(idsOf(merged.chosen), (std::vector<int64_t>{66, 15, 30, 12, -10}));

    // The ids -99 and -10 are the search and footprints tabs that the page adds itself. They are
    // dropped from the text, and the others keep their order.
    EXPECT_EQ(FirstView::chosenTagIds({tag(-99), tag(66), tag(12), tag(-10)}), "66,12");
    EXPECT_EQ(FirstView::chosenTagIds({tag(-99), tag(-10)}), "");
}

class HomePageTest : public RunningAppTest {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests use page without
    // checking it again.
    void SetUp() override {
        launchPastFirstRun();
        // The launch's own round is over (the system notice's reply posts "GetData" too), so that
        // only the tests' "GetData" brings tabs.
        ASSERT_TRUE(waitForQuiet());
        page = homePage();
        ASSERT_TRUE(page);
        remindObserver = kit::AppContext::current().notifications().addObserver(
            "ShowRemindTagView", [this](const kit::Notification& notification) {
                // A notification that carries no tag model is passed over and leaves the record as
                // it was.
                if (const auto* announced = notification.objectAs<std::shared_ptr<TagModel>>()) {
                    reminded.push_back((*announced)->tag_id);
                }
            });
    }
    // "GetData": the tabs come and the slots are rebuilt.
    void getData() {
        // Counted before the post, so that the wait below is for a new request and not satisfied
        // by an earlier one.
        size_t asked = received(TagsRoute).size();
        kit::AppContext::current().notifications().post("GetData");
        ASSERT_TRUE(waitForRequests(TagsRoute, asked + 1));
        // Slot 0 is the search block, so more than one slot means that lists exist. On a second
        // call the old slots are still there, and only the end of the request tells that the new
        // reply has been handled.
        ASSERT_TRUE(waitUntil([&] { return page->subViewArray().size() > 1 && !page->isRequestingTags(); }));
        advance(0.5);
        // The root screen announces a new remind tag over everything; the user closes it.
        if (auto announced = host().find<NewTagView>()) {
            announced->closeAction();
            advance(1);
        }
    }
    // Reads the tab bar, while slotOf() reads the pager's lists, so a test that uses both checks
    // that the two agree.
    std::vector<std::string> tabNames() const {
        std::vector<std::string> names;
        for (const auto& tab : page->topScrollView()->tagsArray()) {
            names.push_back(tab->tagName);
        }
        return names;
    }
    // Starts at 1 because slot 0 holds the search block, which is no list and has no tag model to
    // compare. Gives -1 when no list carries the tag.
    int64_t slotOf(int64_t tagId) const {
        for (size_t i = 1; i < page->subViewArray().size(); ++i) {
            if (page->listAt(int64_t(i))->tagModel()->tag_id == tagId) {
                return int64_t(i);
            }
        }
        return -1;
    }
    // One slot is as wide as the pager, so slot n begins at n times this width.
    double pageWidth() const { return page->scrollView()->bounds().width(); }

    std::shared_ptr<FirstView> page;
    kit::ObserverToken remindObserver;
    // Ids in the order they were announced since SetUp added the observer. A test clears it to
    // look at one round alone.
    std::vector<int64_t> reminded;
};

TEST_F(HomePageTest, TheServersTabsBecomeSlotsWithTheSearchBlockFirstAndFootprintsLast) {
    getData();
    // The newest request is the one getData() caused; the launch may have asked for tags before
    // it.
    auto request = received(TagsRoute).back();
    EXPECT_EQ(request.pair("shops"), "441981,337590");
    EXPECT_EQ(tabNames(), (std::vector<std::string>{"搜索", "推荐", "热门", "限时", "女装", "鞋包", "美食", "美妆",
                                                    "母婴", "数码", "家居", "提醒", "足迹"}));
    EXPECT_EQ(page->subViewArray()[0], page->searchView());
    EXPECT_EQ(page->listAt(int64_t(page->subViewArray().size()) - 1)->tagModel()->tag_id, FirstView::FootprintsTagId);
    EXPECT_TRUE(std::dynamic_pointer_cast<BrowseCacheView>(page->listAt(int64_t(page->subViewArray().size()) - 1)));
    EXPECT_EQ(page->curIndex(), 1);
    // Slot 1 begins exactly one page width in, so the pager's position must agree with the current
    // index.
    EXPECT_DOUBLE_EQ(page->scrollView()->contentOffset().x, pageWidth());
    EXPECT_TRUE(NewTagView::wasReminded(39)) << "the remind tag was announced";
    // None is allowed too: the line above asks NewTagView itself, while this record starts only
    // after the launch is over.
    EXPECT_LE(reminded.size(), 1u);

    auto stored = ChannelManager::sharedManager()->getMarkedTagsArray();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->front()->tag_id, FirstView::SearchTagId);
    EXPECT_TRUE(std::dynamic_pointer_cast<RecommendListView>(page->listAt(1)));
    EXPECT_TRUE(waitForRequests("Goods/getTjGoodsList")) << "the first slot's recommend list loads";

    // Emptied so that the check below sees only what the second round announces.
    reminded.clear();
    getData();
    EXPECT_TRUE(reminded.empty()) << "a tag is announced once";
}

// The tabs of a logout's "GetData", answered after the next login's, do not replace the new
// user's tabs: only the newest request's reply counts.
TEST_F(HomePageTest, TabsAnsweredLateForAReplacedRequestAreIgnored) {
    auto tabsReply = [](const std::vector<std::pair<int64_t, std::string>>& tabs) {
        kit::Value useful = kit::Value::array();
        for (const auto& [id, name] : tabs) {
            useful.push_back({{"tag_id", id}, {"tag_name", name}});
        }
        return devserver::envelope(0, "", kit::Value{{"tag_useful", useful}}.dump());
    };
    size_t asked = received(TagsRoute).size();
    setApiReply(TagsRoute, tabsReply({{66, "推荐"}, {15, "鞋包"}}));
    // The hold has to be in place before the post, or the first reply could arrive before the
    // second request exists. It lasts until releaseReplies(), and the later getData() still gets
    // its own answer meanwhile.
    holdReply(TagsRoute);
    kit::AppContext::current().notifications().post("GetData");
    ASSERT_TRUE(waitForRequests(TagsRoute, asked + 1));

    MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "7"}, {"user_sign", "u-sign-7"}, {"isActived", true}});
    // The two replies differ in more than their length: 鞋包 is only in the first, 女装 and 美食 only in
    // the second, so the tab names tell which reply was applied.
    setApiReply(TagsRoute, tabsReply({{66, "推荐"}, {12, "女装"}, {21, "美食"}}));
    getData();
    // The reply names three tags; the search tab in front and the footprints tab at the end come
    // from the page.
    const std::vector<std::string> newTabs{"搜索", "推荐", "女装", "美食", "足迹"};
    EXPECT_EQ(tabNames(), newTabs);

    // Only now does the first reply reach the app. If it were applied, 鞋包 would replace 女装 and 美食.
    releaseReplies();
    ASSERT_TRUE(waitForQuiet());
    advance(0.5);
    EXPECT_EQ(tabNames(), newTabs);
    // The stored tags are checked as well as the bar, because a late reply could overwrite the
    // store and show its effect only at a later start. An absent store reads as an empty list and
    // fails the comparison.
    EXPECT_EQ(idsOf(ChannelManager::sharedManager()->getMarkedTagsArray().value_or(Tags{})),
              (std::vector<int64_t>{FirstView::SearchTagId, 66, 12, 21, FirstView::FootprintsTagId}));
}

// A reply with 20,000 tags: the tabs stop at the page's cap, the page settles with a handful of
// requests, and the memory it keeps stays small.
TEST_F(HomePageTest, AHugeTagReplyMakesAFewHundredTabsAndAHandfulOfRequests) {
    kit::Value useful = kit::Value::array();
    for (int i = 0; i < 20000; ++i) {
        // The ids run from 1000 to 20999 and every tenth tag is top, which makes 2,000 top tags,
        // so the cap has to hold for them too.
        useful.push_back({{"tag_id", 1000 + i}, {"tag_name", "频道" + std::to_string(i)}, {"is_top", i % 10 == 0}});
    }
    setApiReply(TagsRoute, devserver::envelope(0, "", kit::Value{{"tag_useful", useful}}.dump()));
    // Starts after the big reply has been built, so the test's own JSON does not count towards the
    // growth.
    testing_support::HeapWatch heap;
    // Marks where this test's requests begin in the server's record; the count below starts at
    // this position.
    size_t before = received().size();
    getData();
    ASSERT_TRUE(waitForQuiet());
    // A minute gives delayed or repeated requests time to go out, so that they are counted too.
    advance(60);
    ASSERT_TRUE(waitForQuiet());

    EXPECT_LE(page->topScrollView()->tagsArray().size(), FirstView::MaxTabs);
    // The search block counts as a slot, so the cap covers it together with the lists.
    EXPECT_LE(page->subViewArray().size(), FirstView::MaxTabs);
    EXPECT_GE(page->subViewArray().size(), 100u) << "a real reply's tabs all show";
    // The statistics uploads go out on their own 10-second clock, one at a time, whatever the page
    // shows: only the API requests are the page's.
    std::vector<devserver::ReceivedRequest> all = received();
    auto apiRequests = std::count_if(all.begin() + std::ptrdiff_t(before), all.end(),
                                     [](const devserver::ReceivedRequest& request) { return request.isApi(); });
    EXPECT_LE(apiRequests, 8) << "the tags, the notices and the lists on screen";
    EXPECT_LT(heap.grownMegabytes(), 100);
}

TEST_F(HomePageTest, ListsAreKeptByTagIdForTenMinutesAndMadeAnewAfter) {
    getData();
    // Holding the pointer keeps the old list alive, so a new list cannot be made at the same
    // address and the later inequality really means another object.
    auto women = page->listAt(slotOf(12));
    advance(300);
    getData();
    EXPECT_EQ(page->listAt(slotOf(12)), women) << "the same list, with its goods";
    // The limit is passed whether it runs from the first or from the second round: 300 seconds
    // went by before, and this step alone is longer than the limit.
    advance(FirstView::RebuildSeconds + 1);
    getData();
    EXPECT_NE(page->listAt(slotOf(12)), women);
    EXPECT_EQ(page->curIndex(), 1) << "after a rebuild the pager shows slot 1";
}

TEST_F(HomePageTest, ThePagersOffsetPicksTheSlotAndTheFilterButtonFollowsTheList) {
    getData();
    auto& pager = *page->scrollView();
    double w = pageWidth();
    // The nearest slot wins: 2.4 widths give slot 2, and 2.6 widths give slot 3.
    pager.setContentOffset({2.4 * w, 0});
    EXPECT_EQ(page->curIndex(), 2);
    pager.setContentOffset({2.6 * w, 0});
    EXPECT_EQ(page->curIndex(), 3);

    struct Case {
        int64_t slot;
        bool hidden;
    };
    int64_t last = int64_t(page->subViewArray().size()) - 1;
    // The button is hidden on the search block, the recommend list, the hot list and the
    // footprints list, and shown on the two ordinary channels. Hidden and shown slots are both
    // visited, so the button has to change in both directions.
    for (auto [slot, hidden] : std::vector<Case>{{0, true},
                                                 {slotOf(66), true},
                                                 {slotOf(76), true},
                                                 {slotOf(48), false},
                                                 {slotOf(12), false},
                                                 {last, true}}) {
        page->didSelectNameButtonIndex(slot);
        advance(0.5);
        EXPECT_EQ(page->siftBtn()->isHidden(), hidden) << "slot " << slot;
    }
    // The loop ended on the last slot, so the tab bar must have followed each selection up to
    // there.
    EXPECT_EQ(page->topScrollView()->selectedIndex(), last);
}

TEST_F(HomePageTest, SwipingTheHomePageChangesChannel) {
    getData();
    // Looks through the goods requests the server has recorded so far, so the first check below
    // also proves that the hot list is not loaded ahead while slot 1 shows.
    auto asksForHot = [&] {
        auto requests = received(GoodsRoute);
        return std::any_of(requests.begin(), requests.end(),
                           [](const auto& request) { return request.pair("tag_id") == "76"; });
    };
    EXPECT_FALSE(asksForHot());
    // The finger moves 260 points to the left, which turns the pager one slot on, from 1 to 2.
    host().drag({300, 300}, {40, 300}, 0.3);
    advance(1);
    EXPECT_EQ(page->curIndex(), 2);
    EXPECT_EQ(page->topScrollView()->selectedIndex(), 2);
    EXPECT_TRUE(waitUntil(asksForHot)) << "the hot channel's list loads";
}

TEST_F(HomePageTest, TheSortPopUpOpensTheTagFeedInTheChosenOrder) {
    getData();
    page->didSelectNameButtonIndex(slotOf(12));
    advance(0.5);
    // Tag 12 was selected first because its list is one of those that show the filter button.
    ASSERT_TRUE(host().tap(page->siftBtn()));
    advance(0.3);
    ASSERT_TRUE(page->siftView() && !page->siftView()->isHidden());
    ASSERT_TRUE(tapText("女"));
    advance(0.5);
    // The cast gives null when another screen, or still the home page, is on top, and the
    // assertion then stops the test before feed is used.
    auto feed =
        std::dynamic_pointer_cast<SiftFeedListViewController>(AppDelegate::current()->nav()->topViewController());
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->sex(), 2);
    EXPECT_EQ(feed->sortType(), 0);
    EXPECT_EQ(feed->tagModel()->tag_id, 12);
    EXPECT_TRUE(feed->moreRadioCat());
    // The choice is also stored under the home page's own key, apart from the sex and sort type
    // handed to the feed.
    EXPECT_EQ(kit::AppContext::current().settings().integerForKey(SiftView::HomeSetting), 7);
    EXPECT_TRUE(page->siftView()->isHidden());
}

TEST_F(HomePageTest, AStyleStepRestylesEveryListAndKeepsItsGoods) {
    getData();
    auto first = std::dynamic_pointer_cast<FirstGoodsListView>(page->listAt(1));
    ASSERT_TRUE(first);
    // Waits for the goods and for the end of the request, because a page still on its way would
    // change the count taken next.
    ASSERT_TRUE(waitUntil([&] { return !first->goodsArray().empty() && !first->isRequesting(); }));
    size_t held = first->goodsArray().size();
    // The stored style is set before the notification because the step starts from it: from Small
    // the next style is Big.
    kit::AppContext::current().settings().setInteger(ListStyleSet::SettingKey, ListStyleSet::Small);
    kit::AppContext::current().notifications().post(MMTopNavBar::SetUserConfigNotification);
    EXPECT_EQ(ListStyleSet::currentStyle(), ListStyleSet::Big);
    for (int64_t slot = 1; slot < int64_t(page->subViewArray().size()); ++slot) {
        // The cast gives null for a list of another kind, which the condition below then skips.
        auto list = std::dynamic_pointer_cast<FirstGoodsListView>(page->listAt(slot));
        // The hot and reminder lists keep their one layout.
        if (list && !std::dynamic_pointer_cast<HotListView>(list) && !std::dynamic_pointer_cast<RemindListView>(list)) {
            EXPECT_EQ(list->curCellModel(), ListStyleSet::Big) << "slot " << slot;
        }
    }
    // An unchanged count shows that the lists were laid out anew with the goods they held, not
    // emptied and loaded again.
    EXPECT_EQ(first->goodsArray().size(), held);
}

// The gender page's choice (and the girl the Mine page stores for a user who never chose) serves
// that page and the Mine page: no goods list is filtered by it or loads again on it.
TEST_F(HomePageTest, AGenderChoiceReloadsNoListAndFiltersNone) {
    auto& settings = kit::AppContext::current().settings();
    // Starts from 2, so that choosing the boy below, stored as 1, is a real change and not the
    // same value written again.
    settings.setInteger(ForthCustomView::GenderSetting, 2);
    getData();
    ASSERT_TRUE(waitForQuiet());
    // The recommend list loads from a route of its own, so both routes are added up.
    auto goodsPagesAsked = [&] {
        return received(GoodsRoute).size() + received("Goods/getTjGoodsList").size();
    };
    size_t asked = goodsPagesAsked();
    // Without this a page that had loaded nothing would pass the "no list loads again" check.
    ASSERT_GT(asked, 0u);

    auto gender = std::make_shared<GenderSelectController>();
    AppDelegate::current()->nav()->pushViewController(gender, false);
    gender->view()->layoutIfNeeded();
    ASSERT_TRUE(host().tap(gender->genderView()->boyImage()));
    ASSERT_TRUE(host().tap(gender->genderView()->nextButton()));
    advance(kit::ui::NavigationController::TransitionDuration);
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(settings.integerForKey(ForthCustomView::GenderSetting), 1);
    EXPECT_EQ(goodsPagesAsked(), asked) << "no list loads again";

    // Turns to a channel not loaded yet, so that at least one goods request is made after the
    // choice and can be inspected below.
    host().drag({300, 300}, {40, 300}, 0.3);
    advance(1);
    ASSERT_TRUE(waitUntil([&] { return goodsPagesAsked() > asked; })) << "the next channel's list loads";
    for (const char* route : {GoodsRoute, "Goods/getTjGoodsList"}) {
        for (const auto& request : received(route)) {
            // Looks for the key itself, so a "sex" pair with an empty value would fail too.
            // Requests from before and after the choice are covered.
            EXPECT_FALSE(request.pair("sex").has_value()) << request.target;
        }
    }
}

TEST_F(HomePageTest, ClosingTheEditorAppliesItsTabsAndStoresWhatWasLeftOut) {
    getData();
    // A copy, so the lookups do not depend on the tab bar, whose tabs change when the editor
    // closes.
    auto tabs = page->topScrollView()->tagsArray();
    // The id must be among the tabs, because the iterator found is dereferenced at once.
    auto byId = [&](int64_t id) {
        return *std::find_if(tabs.begin(), tabs.end(), [id](const auto& tab) { return tab->tag_id == id; });
    };
    auto women = page->listAt(slotOf(12));
    MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "7"}, {"user_sign", "u-sign-7"}, {"isActived", true}});
    // Tag 12 is the tab to return to. In the chosen order below it stands at position 2, which is
    // the index expected after closing.
    kit::AppContext::current().settings().setInteger(FirstTopScrollView::SelectTagSetting, 12);

    // The editor's order is applied as it stands: 推荐 comes after 女装 here, although a merge of the
    // server's tags puts it first.
    Tags chosen{byId(-99), byId(21), byId(12), byId(66), byId(-10)};
    // 48 is a top tag and 15 is not. Both are stored as left out, but only 48 gets a blacklist
    // entry, since a top tag would otherwise come back with the next reply.
    Tags left{byId(48), byId(15)};
    page->endEdiTags(chosen, left);
    advance(0.5);

    EXPECT_EQ(tabNames(), (std::vector<std::string>{"搜索", "美食", "女装", "推荐", "足迹"}));
    EXPECT_EQ(page->listAt(2), women) << "the list of a kept tab goes on";
    EXPECT_EQ(page->curIndex(), 2) << "the tab selected before editing";
    EXPECT_EQ(kit::AppContext::current().settings().objectForKey("Blacklist"), (kit::Value{{"48", true}}));
    EXPECT_EQ(idsOf(ChannelManager::sharedManager()->getUnmarkedTagsArray().value_or(Tags{})),
              (std::vector<int64_t>{48, 15}));
    EXPECT_EQ(idsOf(ChannelManager::sharedManager()->getMarkedTagsArray().value_or(Tags{})),
              (std::vector<int64_t>{-99, 21, 12, 66, -10}));
    ASSERT_TRUE(waitForRequests("User/updateUserTag"));
    auto sent = received("User/updateUserTag").back();
    EXPECT_EQ(sent.method, "POST");
    // The comma is sent as %2C in the form body, and pair() gives the decoded text. The search and
    // footprints tabs are not sent.
    EXPECT_EQ(sent.body, "tags=21%2C12%2C66");
    EXPECT_EQ(sent.pair("tags"), "21,12,66");

    // The next tag list keeps the user's choice out.
    getData();
    auto names = tabNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "限时"), 0) << "left out while top";
    EXPECT_EQ(std::count(names.begin(), names.end(), "鞋包"), 0) << "left out, not top";
}

TEST_F(HomePageTest, TheTabsChosenInTheEditorLeadTheTabsOfTheSameUserOnAnotherPhone) {
    const kit::Value user{{"uid", "7"}, {"user_sign", "u-sign-7"}, {"isActived", true}};
    MMUserInfoManager::sharedPaser()->storeUserInfo(user);
    getData();
    auto tabs = page->topScrollView()->tagsArray();
    auto byId = [&](int64_t id) {
        return *std::find_if(tabs.begin(), tabs.end(), [id](const auto& tab) { return tab->tag_id == id; });
    };
    // The left-out tags include 推荐 and two others, so the later list shows whether leaving a tag
    // out reaches the other phone.
    page->endEdiTags({byId(-99), byId(21), byId(12), byId(-10)}, {byId(66), byId(76), byId(48), byId(15)});
    ASSERT_TRUE(waitForRequests("User/updateUserTag"));
    // The choice has to be on the server before the app is launched again, since the second home
    // learns of it only from there.
    ASSERT_TRUE(waitForQuiet());

    // Another phone: a fresh home, the same user logging in.
    launchPastFirstRun();
    ASSERT_TRUE(waitForQuiet());
    // The launch made a new page, so the pointer from SetUp must be replaced before getData() uses
    // it.
    page = homePage();
    ASSERT_TRUE(page);
    MMUserInfoManager::sharedPaser()->storeUserInfo(user);
    // Only the chosen ids 21 and 12 were sent to the server. The left-out list stayed with the
    // first phone, so 热门, 限时 and 鞋包 show again here.
    getData();
    // The phone shows every tag it is sent, 推荐 always first; the user's tabs lead the others.
    EXPECT_EQ(tabNames(), (std::vector<std::string>{"搜索", "推荐", "美食", "女装", "热门", "限时", "鞋包", "美妆",
                                                    "母婴", "数码", "家居", "提醒", "足迹"}));
}

TEST_F(HomePageTest, AWatchedGoodsPictureFliesToTheTopBarOnlyWhileTheRootIsOnTop) {
    getData();
    // A channel list, whose goods show at its top.
    page->didSelectNameButtonIndex(slotOf(12));
    advance(0.5);
    auto list = page->listAt(page->curIndex());
    // The goods arrive with a reply, and front() below needs at least one visible cell.
    ASSERT_TRUE(waitUntil([&] { return !list->collectionView()->visibleCells().empty(); }));
    auto cell = std::dynamic_pointer_cast<GoodsCell>(list->collectionView()->visibleCells().front());
    ASSERT_TRUE(cell);
    auto window = AppDelegate::current()->window();
    // The flying copy is a direct child of the window, so one more subview means that one picture
    // is on its way.
    size_t before = window->subviews().size();
    auto& center = kit::AppContext::current().notifications();
    center.post(GoodsCell::StareImageNotification, cell->gImageView());
    EXPECT_EQ(window->subviews().size(), before + 1) << "a copy of the picture flies";
    advance(0.6);
    EXPECT_EQ(window->subviews().size(), before) << "and is gone when it has arrived";

    NavUniPush::push(std::make_shared<SiftFeedListViewController>());
    advance(0.5);
    // Counted again because the push may itself have changed the window's subviews.
    before = window->subviews().size();
    center.post(GoodsCell::StareImageNotification, cell->gImageView());
    EXPECT_EQ(window->subviews().size(), before);
}

TEST_F(HomePageTest, HotSearchWordsFillTheSearchBlockAndTheirCache) {
    getData();
    ASSERT_TRUE(waitForRequests("GoodsAbout/getHotSearchKeywords"));
    auto request = received("GoodsAbout/getHotSearchKeywords").back();
    EXPECT_EQ(request.pair("page"), "1");
    EXPECT_EQ(request.pair("limit"), "40");
    EXPECT_EQ(request.pair("is_hot_only"), "1");
    // The cache has no value until the words have been stored, so this waits for the reply to be
    // handled and not just for the request.
    ASSERT_TRUE(waitUntil([&] { return FirstView::getSearchArray().has_value(); }));
    EXPECT_EQ(FirstView::getSearchArray()->size(), 9u);
    EXPECT_EQ(page->searchView()->searchArray().size(), 9u);
    // The page opens on slot 1, so the search block must be selected before its words can be found
    // on screen.
    page->didSelectNameButtonIndex(0);
    advance(0.5);
    EXPECT_TRUE(isShowing("羊羔绒卫衣"));
    // Large counts are shortened with 万, ten thousand, so this reads as 23,000 searches.
    EXPECT_TRUE(isShowing("搜索2.3万次"));
}

// The group-buy block stands in the recommend list's header, beside the goods below it.
TEST_F(HomePageTest, TheGroupBuyBlockCountsDownBesideTheGoods) {
    getData();
    auto list = std::dynamic_pointer_cast<RecommendListView>(page->listAt(slotOf(66)));
    ASSERT_TRUE(list);
    page->didSelectNameButtonIndex(slotOf(66));
    advance(0.5);
    // The header and the goods fill independently, so all parts are awaited before either
    // countdown is read.
    ASSERT_TRUE(waitUntil([&] {
        auto header = list->articleView();
        return header && header->groupView() && !header->hotArray().empty() && !list->goodsArray().empty();
    }));
    // Reads the label anew on each call. A missing row gives a text that fails the prefix check
    // below, so the failure message says what was wrong.
    auto groupRow = [&] {
        auto row =
            std::dynamic_pointer_cast<GroupViewCell>(list->articleView()->groupView()->tableView()->cellForRow({0, 0}));
        return row ? row->timeLabel()->text() : std::string("no row");
    };
    list->scrollToGoods();
    advance(0.2);
    auto saleOf = [&](int item) {
        // Cells exist only after layout, so it is brought up to date before the cell is looked up.
        list->collectionView()->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<GoodsCell>(list->collectionView()->cellForItem({0, item}));
        return cell ? cell->gTimeLabel()->text() : std::string("not shown");
    };
    int onSale = 0;
    // Takes the first of the top eight goods whose label counts down. An item without a cell gives
    // "not shown", which does not match, and reaching 8 means that none was found.
    while (onSale < 8 && !saleOf(onSale).starts_with("仅剩")) {
        ++onSale;
    }
    ASSERT_LT(onSale, 8) << "a goods item on sale shows";

    // Back from another screen, the root screen hands the visible list the shared timer.
    NavUniPush::push(std::make_shared<SiftFeedListViewController>());
    advance(0.5);
    AppDelegate::current()->nav()->popViewController(false);
    advance(0.5);
    // Two rounds, because a single change could come from one refresh on returning, while a second
    // one needs a timer that goes on.
    for (int minute = 1; minute <= 2; ++minute) {
        std::string group = groupRow();
        std::string sale = saleOf(onSale);
        ASSERT_TRUE(group.starts_with("仅剩")) << group;
        // A full minute changes the text even where the countdown shows no unit smaller than
        // minutes.
        advance(60);
        EXPECT_NE(groupRow(), group) << "minute " << minute;
        EXPECT_NE(saleOf(onSale), sale) << "minute " << minute;
    }
}

} // namespace

} // namespace home_page_test
