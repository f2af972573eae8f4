// The search results against the local API server: the two stages (35 goods make a full page),
// the end of the list, the empty result, the keyword reaching the server as typed, a new search
// in place recorded in the history, the sort bar, the filter panel with its advance notices and
// button look, a failed page (the test's own) asked again, every sweater of the hot word 毛衣 shown
// to a person who scrolls to its end, a dislike on the first page hiding none of the goods that
// follow, and automatic loading only towards the end.
#include "net/state/ServerAppFixture.h"

#include "feeds/search/SearchListViewController.h"
#include "feeds/search/SearchNoGoodsView.h"
#include "feeds/sift/SiftRightView.h"
#include "feeds/sift/SiftTopView.h"
#include "goods/CollectGoodsView.h"
#include "goods/GoodsCell.h"
#include "goods/GoodsRemindCell.h"
#include "goods/ListStyleSet.h"
#include "goods/NavUniPush.h"
#include "net/MMHTTPRequest.h"
#include "net/state/MMUserInfoManager.h"
#include "store/FootprintsModel.h"
#include "store/GoodsModel.h"
#include "store/SearchHistory.h"
#include "widgets/DreloFooterView.h"
#include "widgets/MMIndicatorView.h"

#include "kit/base/AppContext.h"
#include "kit/base/Configuration.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace search_list_view_controller_test {

namespace {

// Serves twice: it picks the searches out of the server's received requests, and it is the end of
// the path when listedNow asks the server itself.
constexpr const char* SearchRoute = "Goods/getSearchKeywordsGoodsList_v2";
constexpr const char* NetworkTip = "哎呀，网络不给力，稍后试试吧";

// A test opens the results screen for a keyword, lets its requests finish with settle(), and
// compares two sides: the goods the screen holds and the requests the server received. Pulls and
// taps go through the host, as a person's would.
class SearchListViewControllerTest : public net_tests::ServerAppFixture {
protected:
    void SetUp() override {
        net_tests::ServerAppFixture::SetUp();
        // The style is kept in the settings and read from there by the screen, so it is fixed
        // before a test makes one; the filter test relies on starting from Middle.
        kit::AppContext::current().settings().setInteger(ListStyleSet::SettingKey, ListStyleSet::Middle);
        m_changes = kit::AppContext::current().notifications().addObserver(
            SearchHistory::ChangeNotification, [this](const kit::Notification& note) {
                const auto* object = note.objectAs<std::string>();
                // Counts only notifications whose object is the expected string; one with another
                // object or none adds nothing.
                historyChanges += object && *object == SearchHistory::ChangeObject ? 1 : 0;
            });
    }

    // An entry as a typed search has it: the id is -1, and the text alone says what to look for.
    static std::shared_ptr<FootprintsModel> typedSearch(const std::string& text) {
        auto entry = FootprintsModel::initFootprintsModel();
        entry->fpID = -1;
        entry->fpName = text;
        entry->fpCat = FootprintsModel::KindSearchText;
        return entry;
    }

    void open(const std::string& keyword) {
        list = std::make_shared<SearchListViewController>();
        // Keyword and callback are set before the push, because loading the view starts the first
        // search with them. Each call replaces the list member, so a test may open several
        // searches in turn.
        list->setFpModel(typedSearch(keyword));
        list->setReloadFootmarkArray([this] { ++reloads; });
        appNav()->pushViewController(list, false);
        list->view()->layoutIfNeeded();
        settle();
    }
    // Returns at once when no request is running, so the action before it must already have
    // started one. The tests read both stages after a single call, so isRequesting has to stay
    // true while a short first stage leads on to the second. A failed ASSERT here leaves only this
    // helper, not the test that called it.
    void settle() {
        ASSERT_TRUE(waitUntil([&] { return !list->isRequesting(); }));
        list->collectionView()->layoutIfNeeded();
    }
    // A person drags the list up past its end until the footer loads the next page.
    void pullUp() {
        auto view = list->collectionView();
        // The furthest offset without overscroll: 2000 points of content in a view of 500 gives
        // 1500. Content shorter than the view would give a negative number, hence the lower bound
        // of 0.
        double end = std::max(0.0, view->contentSize().height - view->bounds().height());
        view->setContentOffset({0, end});
        ASSERT_TRUE(host().drag(view, {0, -150}, 0.5));
        advance(0.5);
        settle();
    }
    // A person pulls the list up until it ends: the goods ids it shows then.
    std::vector<int64_t> scrollToTheEnd() {
        // The limit of 20 pulls keeps a list that never ends from looping forever; the check after
        // the loop then reports it.
        for (int pull = 0; pull < 20 && !list->isOver(); ++pull) {
            pullUp();
            failuresShown += isShowing(NetworkTip) ? 1 : 0;
        }
        EXPECT_TRUE(list->isOver());
        std::vector<int64_t> shown;
        // Keeps the order shown and any repeats, so comparing with the server's list finds goods
        // that are missing, doubled or out of place.
        for (const auto& goods : list->goodsArray()) {
            shown.push_back(goods->feed_id);
        }
        return shown;
    }
    // "status/page" of every search the server received, oldest first.
    std::vector<std::string> pagesAsked() const {
        // Status 1 is the stage of goods on sale and 2 that of the advance notices, so "1/2" is
        // the second page on sale. A value the request lacks leaves its side of the slash empty.
        std::vector<std::string> pages;
        for (const auto& request : received(SearchRoute)) {
            pages.push_back(request.pair("status").value_or("") + "/" + request.pair("page").value_or(""));
        }
        return pages;
    }

    std::shared_ptr<SearchListViewController> list;
    // Counts the calls of the callback that open() gives the screen, through which the screen's
    // opener learns of a new search.
    int reloads = 0;
    int historyChanges = 0;
    // The pulls after which the failed-load tip showed.
    int failuresShown = 0;

private:
    // Declared after the counter its callback writes to, so it is destroyed first.
    kit::ObserverToken m_changes;
};

TEST_F(SearchListViewControllerTest, ThirtyFiveGoodsMakeAFullPageAndTheAdvanceNoticesFollowTheGoodsOnSale) {
    open("羽绒服");
    ASSERT_EQ(list->goodsArray().size(), 38u);
    // The request asks for up to 40 goods, but 35 already count as full, so 38 do not start the
    // second stage by themselves.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1/1"})) << "38 goods are a full page: nothing more yet";
    EXPECT_TRUE(list->indicatior()->isHidden());
    auto first = received(SearchRoute).front();
    EXPECT_TRUE(first.signatureValid);
    EXPECT_EQ(first.method, "POST");
    for (auto [key, value] : std::vector<std::pair<std::string, std::string>>{{"keyword_name", "羽绒服"},
                                                                              {"sort_type", "1"},
                                                                              {"sort_rule", "1"},
                                                                              {"limit", "40"},
                                                                              {"shops", "441981,337590"},
                                                                              {"is_yugao", "0"},
                                                                              {"sex", "0"}}) {
        EXPECT_EQ(first.pair(key), value) << key;
    }
    // These two must be absent altogether; a pair sent with an empty value would fail here.
    EXPECT_FALSE(first.pair("is_recommend").has_value());
    EXPECT_FALSE(first.pair("last_create_time_gid").has_value());

    pullUp();
    // One pull causes two requests: page 2 of the first stage comes back empty, and the second
    // stage follows without another pull. It adds 6 goods to the 38.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1/1", "1/2", "2/1"}))
        << "an empty second page moves on to the advance notices at once";
    EXPECT_EQ(list->goodsArray().size(), 44u);
    EXPECT_TRUE(list->isOver());
    pullUp();
    EXPECT_EQ(received(SearchRoute).size(), 3u) << "the list has ended";
    EXPECT_EQ(list->footer()->state(), DreloBaseView::StateNormal);
}

TEST_F(SearchListViewControllerTest, AShortFirstStageShowsItsGoodsAndAppendsTheSecondStage) {
    open("围巾");
    // The first stage brings fewer than 35 goods, so the second is asked while the screen opens,
    // with no pull in between.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1/1", "2/1"}));
    ASSERT_EQ(list->goodsArray().size(), 32u);
    // The app's own clock divides the stages: goods already published are on sale, those with a
    // later time are advance notices.
    double now = kit::AppContext::current().now();
    EXPECT_LE(list->goodsArray().front()->publish_time, now) << "the goods on sale come first";
    EXPECT_GT(list->goodsArray().back()->publish_time, now) << "the advance notices follow";
    for (const auto& goods : list->goodsArray()) {
        EXPECT_NE(goods->title.find("围巾"), std::string::npos) << goods->title;
    }
    EXPECT_EQ(list->noGoodsView(), nullptr);
}

TEST_F(SearchListViewControllerTest, AKeywordWithoutGoodsShowsTheAdviceToTryOtherWords) {
    open("没有这个东西");
    // The advice may only come after both stages were asked, since a keyword without goods on sale
    // can still have advance notices.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1/1", "2/1"}));
    ASSERT_NE(list->noGoodsView(), nullptr);
    EXPECT_TRUE(isShowing(SearchNoGoodsView::Message));
    EXPECT_TRUE(list->indicatior()->isHidden());

    // A new search with goods takes the advice away.
    ASSERT_TRUE(host().tap(list->textField()));
    // The field still holds the keyword of the last search, so it is emptied to make the typed
    // text the whole new one.
    list->textField()->setText("");
    ASSERT_TRUE(type("围巾"));
    list->textField()->pressReturn();
    settle();
    EXPECT_EQ(list->noGoodsView(), nullptr);
    EXPECT_EQ(list->goodsArray().size(), 32u);
}

TEST_F(SearchListViewControllerTest, AKeywordReachesTheServerAsTyped) {
    // In a form body a bare plus sign stands for a space, so the keyword would arrive as two words
    // unless the plus is percent-encoded.
    open("T恤+短裤");
    ASSERT_FALSE(received(SearchRoute).empty());
    EXPECT_EQ(received(SearchRoute).front().pair("keyword_name"), "T恤+短裤");
    EXPECT_TRUE(received(SearchRoute).front().signatureValid);
    EXPECT_EQ(list->goodsArray().size(), 7u);
}

TEST_F(SearchListViewControllerTest, SeparatorsInAKeywordNeitherAddNorMoveTheOtherValues) {
    // Each keyword holds characters that can divide a request: the first would add its own shops
    // and page if the ampersands went out unescaped, the second looks like a path of keys and
    // values, the third has a percent sign that starts no valid escape.
    for (const std::string keyword : {"裙子&shops=1&page=9", "5/2件/sex/1", "50%?#好"}) {
        size_t before = received(SearchRoute).size();
        open(keyword);
        // None of these keywords finds enough goods to fill a page, so each opening asks both
        // stages. The request at index `before` is the first stage of this keyword.
        ASSERT_EQ(received(SearchRoute).size(), before + 2) << keyword;
        auto request = received(SearchRoute)[before];
        EXPECT_TRUE(request.signatureValid) << keyword;
        EXPECT_EQ(request.pair("keyword_name"), keyword);
        EXPECT_EQ(request.pair("shops"), "441981,337590") << keyword;
        EXPECT_EQ(request.pair("page"), "1") << keyword;
        EXPECT_EQ(request.pair("sex"), "0") << keyword;
        appNav()->popViewController(false);
    }
}

TEST_F(SearchListViewControllerTest, ASearchInPlaceIsRecordedAndTheOpenerIsTold) {
    SearchHistory::recordTypedSearch("iphone");
    open("羽绒服");
    ASSERT_TRUE(host().tap(list->textField()));
    list->textField()->setText("");
    ASSERT_TRUE(type("iPhone"));
    list->textField()->pressReturn();
    settle();
    EXPECT_FALSE(list->textField()->isFirstResponder());
    // A typed search that matches an earlier one without regard to case takes over the stored
    // entry, so iPhone is searched as iphone and the history stays at one entry.
    EXPECT_EQ(list->fpModel()->fpName, "iphone") << "the earlier search of the same text keeps its spelling";
    EXPECT_EQ(received(SearchRoute).back().pair("keyword_name"), "iphone");
    EXPECT_EQ(SearchHistory::entries().front()->fpName, "iphone");
    EXPECT_EQ(SearchHistory::entries().size(), 1u);
    EXPECT_EQ(reloads, 1);
    // The observer was already listening during the direct recordTypedSearch call at the start,
    // and still the count is one.
    EXPECT_EQ(historyChanges, 1);

    // Blanks and emoji search nothing.
    size_t asked = received(SearchRoute).size();
    ASSERT_TRUE(host().tap(list->textField()));
    list->textField()->setText("   ");
    list->textField()->pressReturn();
    EXPECT_FALSE(list->textField()->isFirstResponder());
    ASSERT_TRUE(host().tap(list->textField()));
    list->textField()->setText("好看😀");
    list->textField()->pressReturn();
    EXPECT_TRUE(list->textField()->isFirstResponder()) << "the keyboard stays for the emoji toast";
    EXPECT_TRUE(isShowing(SearchListViewController::EmojiToast));
    // Lets three seconds pass before counting, so a search started with a delay would be noticed
    // too.
    advance(3);
    EXPECT_EQ(received(SearchRoute).size(), asked);
    EXPECT_EQ(reloads, 1);
}

TEST_F(SearchListViewControllerTest, TheSortBarStartsTheListAgainInTheChosenOrder) {
    open("连衣裙");
    ASSERT_EQ(list->goodsArray().size(), 40u);
    ASSERT_TRUE(tapText("价格"));
    settle();
    auto request = received(SearchRoute).back();
    EXPECT_EQ(request.pair("sort_type"), "2");
    EXPECT_EQ(request.pair("sort_rule"), "2");
    EXPECT_EQ(request.pair("page"), "1");
    EXPECT_EQ(request.pair("status"), "1");
    // Still 40 and not 80: a new order replaces the goods shown and starts again at page 1 of the
    // first stage.
    ASSERT_EQ(list->goodsArray().size(), 40u);
    EXPECT_LE(list->goodsArray()[0]->price, list->goodsArray()[1]->price);
}

TEST_F(SearchListViewControllerTest, AdvanceNoticesFromTheFilterPanelShowInTheSmallStyleWithReminderStrips) {
    open("围巾");
    EXPECT_EQ(list->cellStyle(), ListStyleSet::Middle);
    EXPECT_EQ(list->rightBtn()->image(kit::ui::ControlState::Normal), nullptr);

    ASSERT_TRUE(host().tap(list->rightBtn()));
    advance(0.35);
    ASSERT_NE(list->siftRightView(), nullptr);
    EXPECT_TRUE(host().isVisible(*list->siftRightView()));
    // Hands over the panel's choice directly. As the requests below show, the first value becomes
    // is_yugao, the second sex and the third shops; both malls together are the unfiltered state.
    list->siftState(1, 0, "441981,337590", {});
    advance(0.35);
    settle();
    EXPECT_EQ(received(SearchRoute).back().pair("is_yugao"), "1");
    EXPECT_EQ(list->cellStyle(), ListStyleSet::Small);
    EXPECT_NE(list->rightBtn()->image(kit::ui::ControlState::Normal), nullptr) << "the filter shows as on";
    EXPECT_TRUE(list->siftRightView()->isHidden());
    // Without this check the loop below would pass on a list that shows no cells at all.
    ASSERT_FALSE(list->collectionView()->visibleCells().empty());
    for (const auto& cell : list->collectionView()->visibleCells()) {
        EXPECT_NE(std::dynamic_pointer_cast<GoodsRemindCell>(cell), nullptr);
    }

    list->siftState(0, 0, "441981,337590", {});
    advance(0.35);
    settle();
    EXPECT_EQ(list->cellStyle(), ListStyleSet::Middle);
    EXPECT_EQ(list->rightBtn()->image(kit::ui::ControlState::Normal), nullptr);
    list->siftState(0, 2, "441981,337590", {});
    settle();
    EXPECT_NE(list->rightBtn()->image(kit::ui::ControlState::Normal), nullptr) << "a sex is a filter";
    EXPECT_EQ(received(SearchRoute).back().pair("sex"), "2");
    // Sex goes back to 0 here, so the single mall is the only thing left that can make the button
    // show the filter as on.
    list->siftState(0, 0, "337590", {});
    settle();
    EXPECT_NE(list->rightBtn()->image(kit::ui::ControlState::Normal), nullptr) << "so is one mall";
    EXPECT_EQ(received(SearchRoute).back().pair("shops"), "337590");
}

TEST_F(SearchListViewControllerTest, LeavingWhileTheFilterPanelSlidesOutFreesTheScreen) {
    open("围巾");
    ASSERT_TRUE(host().tap(list->rightBtn()));
    advance(0.35);
    host().tapAt({20, 300}); // the cover beside the panel
    // Stops partway through the slide, so the screen is left while the animation's end is still to
    // come.
    advance(0.1);
    ASSERT_TRUE(list->siftRightView()->hasRunningAnimations()) << "the panel is still on its way out";

    std::weak_ptr<SearchListViewController> gone = list;
    // Drops the test's own reference, so the screen can be freed once the navigation stack lets go
    // of it. If the running slide held on to the screen, the weak pointer would not expire.
    list.reset();
    appNav()->popViewController(true);
    advance(kit::ui::NavigationController::TransitionDuration);
    EXPECT_TRUE(gone.expired());
    advance(1); // the slide's end finds the screen's views gone
}

TEST_F(SearchListViewControllerTest, AFailedPageIsAskedAgainAndTheGoodsShownStay) {
    // Set before the screen opens: page 1 still loads its 40 goods, and the first pull is the one
    // that fails.
    failPage({SearchRoute, {{"keyword_name", "毛衣"}, {"status", "1"}}, 2});
    open("毛衣");
    ASSERT_EQ(list->goodsArray().size(), 40u);
    pullUp();
    EXPECT_TRUE(isShowing(NetworkTip));
    EXPECT_EQ(list->goodsArray().size(), 40u);
    // The page number moves on only with a page that arrived. Had the failure raised it to 2, the
    // next pull would ask for page 3 and the goods of page 2 would never show.
    EXPECT_EQ(list->query().currentPage, 1);
    pullUp();
    EXPECT_EQ(received(SearchRoute).back().pair("page"), "2") << "the same page again";
}

TEST_F(SearchListViewControllerTest, ATappedGoodsItemCarriesTheKeywordAndTheListKeepsChangesAndDislikes) {
    list = std::make_shared<SearchListViewController>();
    list->setFpModel(typedSearch("围巾"));
    // The screen is built by hand because open() has no place to set this id before the push.
    list->setPvID("B7");
    appNav()->pushViewController(list, false);
    list->view()->layoutIfNeeded();
    settle();
    auto cell = std::dynamic_pointer_cast<GoodsCell>(list->collectionView()->cellForItem({0, 1}));
    ASSERT_TRUE(cell);
    // The entrance is made of the keyword and the item's index in the list, here 1 for the second
    // item.
    EXPECT_EQ(cell->entrance(), "搜索_围巾_1");
    ASSERT_TRUE(host().tap(cell));
    auto router = NavUniPush::sharedUniPush();
    EXPECT_EQ(router->pvID(), "B10");
    EXPECT_EQ(router->entrance(), "搜索_围巾_1");
    EXPECT_EQ(router->target(), std::static_pointer_cast<GoodsLinkDelegate>(list));

    // A copy, so that the check below can tell by its address that the list now holds the new
    // object and did not keep the old one.
    auto changed = std::make_shared<GoodsModel>(*list->goodsArray()[1]);
    changed->collection_status = 1;
    list->goodsChanged(changed);
    EXPECT_EQ(list->goodsArray()[1], changed);
    auto disliked = list->goodsArray()[0];
    kit::AppContext::current().notifications().post("removeDislikeGoods", disliked);
    ASSERT_EQ(list->goodsArray().size(), 31u);
    EXPECT_NE(list->goodsArray()[0], disliked);
}

// The goods ids of the search the app asked with `first`, as the server lists them now for its user:
// its pages asked as the app asks them (a signed form), not counted among the screen's requests.
std::vector<int64_t> listedNow(devserver::DevServer& server, const devserver::ReceivedRequest& first) {
    std::vector<int64_t> ids;
    std::string sign = first.header("usersign").value_or("");
    std::string now = first.header("timestamp").value_or("");
    for (int page = 1; page < 30; ++page) {
        std::map<std::string, std::string> pairs;
        for (const auto& [key, value] : first.pairs) {
            pairs[key] = value;
        }
        pairs["page"] = std::to_string(page);
        // The body is built before the timestamp and the user's sign join the pairs: those two
        // travel in the headers, yet the signature is computed over them as well.
        std::string form = MMHTTPRequest::formBody({pairs.begin(), pairs.end()});
        pairs["timestamp"] = now;
        pairs["user_sign"] = sign;
        auto reply = server.answer(
            "POST", "/index.php/Mobile/" + std::string(SearchRoute),
            {{"timestamp", now},
             {"usersign", sign},
             {"Content-Type", "application/x-www-form-urlencoded"},
             {"sign", devserver::signatureOf(pairs, devserver::signingKeysOf(*kit::Configuration::shared()))}},
            form);
        nlohmann::json goods = nlohmann::json::parse(reply.body, nullptr, false).value("data", nlohmann::json());
        if (!goods.is_array() || goods.empty()) {
            break;
        }
        for (const auto& one : goods) {
            ids.push_back(std::stoll(one.value("goods_id", std::string("0"))));
        }
    }
    // Empties the server's whole record, the app's requests included, so a caller has to copy
    // received() before it comes here.
    server.clearRequests();
    return ids;
}

// The goods ids of the search's stage `status` as the server lists them now, asked as the app asked
// for the stage's first page among `searches`.
std::vector<int64_t> listedInStage(devserver::DevServer& server,
                                   const std::vector<devserver::ReceivedRequest>& searches, const std::string& status) {
    // Any page of the stage would do as a pattern, since listedNow sets the page itself. A stage
    // never asked for is reported and gives an empty list, so the end iterator is not read.
    auto first = std::find_if(searches.begin(), searches.end(),
                              [&](const auto& request) { return request.pair("status") == status; });
    EXPECT_NE(first, searches.end()) << "the app asked for no goods of status " << status;
    return first == searches.end() ? std::vector<int64_t>() : listedNow(server, *first);
}

// A person dislikes a goods item of the first page and scrolls on to the end: every goods item of
// the search that followed it shows, each once.
TEST_F(SearchListViewControllerTest, AGoodsDislikedOnTheFirstPageHidesNoneOfThoseThatFollow) {
    // Signs a user in, because the server's later lists have to leave out what this user dislikes.
    MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "7"}, {"user_sign", "u-sign-7"}, {"isActived", true}});
    open("女");
    ASSERT_EQ(list->goodsArray().size(), 40u);
    auto cell = std::dynamic_pointer_cast<GoodsCell>(list->collectionView()->cellForItem({0, 1}));
    ASSERT_TRUE(cell);
    int64_t disliked = cell->goodsModel()->feed_id;
    ASSERT_TRUE(host().tap(cell->gRightBtn()));
    advance(0.5);
    // The dislike list arrives in the settings some time after the tap, and the reason chosen
    // below can only be tapped once it is there.
    ASSERT_TRUE(waitUntil([] {
        return !kit::AppContext::current().settings().arrayForKey(CollectGoodsView::DislikeListSetting).empty();
    }));
    ASSERT_TRUE(host().tap(cell->collectView()->dislikeBtn()));
    ASSERT_TRUE(tapText("价格不够优惠"));
    ASSERT_TRUE(waitUntil([&] { return isShowing(CollectGoodsView::DislikeAcceptedToast); }));
    ASSERT_EQ(list->goodsArray().size(), 39u);

    // The server now leaves the disliked item out, so the goods behind it move up by one: the
    // former 41st is now the 40th, the last of page 1. Asking simply for page 2 would begin at the
    // former 42nd and skip it.
    std::vector<int64_t> shown = scrollToTheEnd();
    std::vector<devserver::ReceivedRequest> searches = received(SearchRoute);
    std::vector<int64_t> expected = listedInStage(server(), searches, "1");
    std::vector<int64_t> coming = listedInStage(server(), searches, "2");
    expected.insert(expected.end(), coming.begin(), coming.end());
    // More than two pages of 40, so the shift has to be handled across more than one page
    // boundary.
    ASSERT_GT(expected.size(), 80u);
    EXPECT_EQ(std::find(expected.begin(), expected.end(), disliked), expected.end());
    EXPECT_EQ(shown, expected);
}

// A shopper who taps 毛衣 among the hot words and scrolls sees every sweater on sale, then the
// coming ones, and no failure on the way.
TEST_F(SearchListViewControllerTest, AShopperWhoScrollsSeesEverySweaterOnSaleThenTheComingOnes) {
    // The 50 sweaters on sale fill one page of 40 and leave 10 for the next. Those 10 are below
    // the 35 of a full page, so the coming ones follow.
    open("毛衣");
    std::vector<int64_t> shown = scrollToTheEnd();
    EXPECT_EQ(failuresShown, 0);
    std::vector<devserver::ReceivedRequest> searches = received(SearchRoute);
    std::vector<int64_t> expected = listedInStage(server(), searches, "1");
    EXPECT_EQ(expected.size(), 50u) << "every sweater on sale";
    std::vector<int64_t> coming = listedInStage(server(), searches, "2");
    expected.insert(expected.end(), coming.begin(), coming.end());
    EXPECT_EQ(shown, expected);
}

TEST_F(SearchListViewControllerTest, ScrollingLoadsMoreOnlyWhileMovingTowardsTheEnd) {
    open("连衣裙");
    ASSERT_EQ(list->goodsArray().size(), 40u);
    auto view = list->collectionView();
    // The list comes back from further down (as after a drag that began below): near its end,
    // but moving towards its top, it asks for nothing.
    auto furtherDown = std::make_shared<kit::ui::ScrollView>(kit::ui::Rect{0, 0, 10, 10});
    // The screen takes the start of the drag from the view it is given. Starting at the full
    // content height makes the later offset, 600 points less, a move towards the top.
    furtherDown->setContentOffset({0, view->contentSize().height});
    list->scrollViewWillBeginDragging(*furtherDown);
    view->setContentOffset({0, view->contentSize().height - 600});
    EXPECT_FALSE(list->isRequesting());
    // A finger moving down brings the list back towards its top, so the offset shrinks; the single
    // request counted is the opening search.
    ASSERT_TRUE(host().drag(view, {0, 100}, 0.3));
    EXPECT_EQ(received(SearchRoute).size(), 1u) << "dragging back up loads nothing";
    // A drag towards the end asks for the next page.
    ASSERT_TRUE(host().drag(view, {0, -100}, 0.3));
    settle();
    ASSERT_EQ(received(SearchRoute).size(), 2u);
    EXPECT_EQ(received(SearchRoute).back().pair("page"), "2");
    // The 40 goods of page 2 are added to the 40 already shown, where a new sort order would have
    // replaced them.
    EXPECT_EQ(list->goodsArray().size(), 80u);
}

} // namespace

} // namespace search_list_view_controller_test
