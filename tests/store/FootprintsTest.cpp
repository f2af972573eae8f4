/*
 * Checks how UserBrowseCache merges, orders, pins and caps the footprint list and the browse
 * history, and how SearchHistory and MonitorManager store their own lists. A case puts entries
 * straight into the shared lists or through the follow stores, calls one operation, and compares
 * the list as short texts made by describe. The managers are shared objects, so a case depends on
 * the TestApp that its fixture holds. For what must last, the order is save, relaunch, then read
 * again through the shared accessors.
 */
#include "ChannelManager.h"
#include "FootprintsModel.h"
#include "GoodsModel.h"
#include "MMDBManager.h"
#include "MonitorManager.h"
#include "SearchHistory.h"
#include "ShopModel.h"
#include "TestApp.h"
#include "UserBrowseCache.h"

#include "kit/base/Files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace footprints_test {

namespace {

using testing_support::TestApp;

// Kinds 3 and 4 are often given the id -1, because the cache matches those by name or by kind
// alone. Leaving latest at 0 means that no goods is known for the entry, which rules out a red dot
// in a merge.
std::shared_ptr<FootprintsModel> footprint(int64_t kind, int64_t id, const std::string& name, bool pinned = false,
                                           int64_t latest = 0, bool looked = false) {
    auto made = FootprintsModel::initFootprintsModel();
    made->fpCat = kind;
    made->fpID = id;
    made->fpName = name;
    made->fPinup = pinned;
    made->fpLatestGoodsId = latest;
    made->looked = looked;
    return made;
}

// A shopID of 0 leaves shopModel null, which is how a case gets goods without a shop.
std::shared_ptr<GoodsModel> goods(int64_t id, int64_t shopID) {
    auto made = std::make_shared<GoodsModel>();
    made->feed_id = id;
    if (shopID != 0) {
        made->shopModel = ShopModel::initShop();
        made->shopModel->shopID = shopID;
    }
    return made;
}

// "kind:name" of each entry, with "*" for a pin and "•" for a red dot.
std::vector<std::string> describe(const FootprintsModel::List& list) {
    std::vector<std::string> lines;
    for (const auto& entry : list) {
        lines.push_back(std::to_string(entry->fpCat) + ":" + entry->fpName + (entry->fPinup ? "*" : "") +
                        (entry->showRedPoint ? "•" : ""));
    }
    return lines;
}

class FootprintsTest : public ::testing::Test {
protected:
    // Members are built before the constructor's body runs, so app already exists when the
    // database is created through the shared manager. Moving this call into a member initializer
    // ahead of app would break that order.
    FootprintsTest() { MMDBManager::sharedManager()->createProductDataBase(); }

    // Asks for the shared object at each use, so no case holds on to a pointer from before a
    // relaunch.
    static std::shared_ptr<UserBrowseCache> cache() { return UserBrowseCache::shareUserBrowseCache(); }
    // What the user follows now, as the follow-list reading leaves it in the stores.
    static void follow(std::vector<std::shared_ptr<ChannelModel>> channels,
                       std::vector<std::shared_ptr<ShopModel>> shops, MonitorManager::List keywords) {
        // Must run before updateFootMarkArray, which merges the footprints with what is followed.
        // Every case here passes an empty shop list, so an entry of kind 2 counts as unfollowed
        // even when it starts out pinned.
        ChannelManager::sharedManager()->keyedArchiverChannelArray(channels);
        MMDBManager::sharedManager()->insertShopArray(shops);
        MonitorManager::sharedManager()->keyedArchiverKwArray(keywords);
    }
    static std::shared_ptr<ChannelModel> channel(int64_t id, const std::string& title, int64_t latest) {
        auto made = std::make_shared<ChannelModel>();
        made->channelID = id;
        made->title = title;
        made->latestGoodsId = latest;
        made->isFollowed = true;
        return made;
    }
    static std::shared_ptr<CustomKWModel> keyword(int64_t id, const std::string& name) {
        auto made = std::make_shared<CustomKWModel>();
        made->keyword_id = id;
        made->name = name;
        return made;
    }

    TestApp app;
};

TEST_F(FootprintsTest, MergePutsFollowedEntriesFirstAndUnpinsTheRest) {
    // Channel 5 is in both lists: its latest goods goes from 100, already looked at, to 120, so it
    // gets a red dot and looked is cleared. The keyword is new and comes in pinned without a dot.
    // The shop loses its pin and stays behind "abc", because unfollowed entries keep their order
    // among themselves.
    cache()->footMarkArray() = {footprint(1, 5, "女装", true, 100, true), footprint(4, -1, "abc"),
                                footprint(2, 9, "小店", true)};
    follow({channel(5, "女装", 120)}, {}, {keyword(7, "dress")});

    cache()->updateFootMarkArray();
    EXPECT_EQ(describe(cache()->footMarkArray()),
              (std::vector<std::string>{"1:女装*•", "3:dress*", "4:abc", "2:小店"}));
    EXPECT_FALSE(cache()->footMarkArray()[0]->looked);
}

TEST_F(FootprintsTest, MergeCarriesTheRedDotByWhatTheUserHasSeen) {
    struct Case {
        int64_t oldLatest;
        bool oldLooked;
        int64_t newLatest;
        bool redDot;
        bool looked;
    };
    // A dot needs a latest goods other than 0 that the user has not looked at. From 100 to 120
    // there is something new; 100 unseen and still 100 keeps the dot; 100 seen and still 100 stays
    // seen. With 0 as the new value there is no dot, and looked falls back to false even if it was
    // true.
    for (Case c :
         {Case{100, true, 120, true, false}, Case{100, false, 100, true, false}, Case{100, true, 100, false, true},
          Case{100, true, 0, false, false}, Case{0, false, 0, false, false}}) {
        // The ids 70 and 71 differ on purpose: a keyword is matched by its name, ignoring case,
        // and not by its id.
        cache()->footMarkArray() = {footprint(3, 70, "Dress", true, c.oldLatest, c.oldLooked)};
        auto followed = keyword(71, "dress");
        followed->latestGoodsId = c.newLatest;
        follow({}, {}, {followed});
        cache()->updateFootMarkArray();
        // Without that match the old entry would remain as an unpinned second one. The assertion
        // also guards the access to index 0 below.
        ASSERT_EQ(cache()->footMarkArray().size(), 1u) << "Dress and dress are one keyword";
        const FootprintsModel& merged = *cache()->footMarkArray()[0];
        // The spelling comes from the followed keyword, not from the old footprint.
        EXPECT_EQ(merged.fpName, "dress");
        EXPECT_EQ(merged.showRedPoint, c.redDot) << c.oldLatest << " -> " << c.newLatest;
        EXPECT_EQ(merged.looked, c.looked) << c.oldLatest << " -> " << c.newLatest;
    }
}

TEST_F(FootprintsTest, MergeWithNothingFollowedOnlyUnpinsAndALongMergeKeepsTwenty) {
    // Channel 5 holds an unseen latest goods, 100, yet shows no dot afterwards: the merge works
    // out dots for followed entries only.
    cache()->footMarkArray() = {footprint(1, 5, "女装", true, 100), footprint(4, -1, "abc")};
    follow({}, {}, {});
    cache()->updateFootMarkArray();
    EXPECT_EQ(describe(cache()->footMarkArray()), (std::vector<std::string>{"1:女装", "4:abc"}));

    FootprintsModel::List visited;
    for (int i = 0; i < 20; ++i) {
        // Twenty visited entries and three followed channels make 23. The cut to twenty takes
        // three from the end, so 17 visited ones remain, visited0 to visited16.
        visited.push_back(footprint(2, 100 + i, "visited" + std::to_string(i)));
    }
    cache()->footMarkArray() = visited;
    follow({channel(1, "a", 0), channel(2, "b", 0), channel(3, "c", 0)}, {}, {});
    cache()->updateFootMarkArray();
    auto merged = describe(cache()->footMarkArray());
    ASSERT_EQ(merged.size(), 20u);
    EXPECT_EQ(merged.front(), "1:a*");
    EXPECT_EQ(merged.back(), "2:visited16") << "the unfollowed entries at the end go first";
}

TEST_F(FootprintsTest, VisitingAFootprintPlacesItAfterThePinnedOnesOrFirst) {
    cache()->footMarkArray() = {footprint(1, 1, "a", true), footprint(1, 2, "b", true), footprint(2, 3, "c")};
    // An entry not yet in the list goes in behind the last pinned one, here at index 2.
    cache()->addFootprints(footprint(2, 4, "new"));
    EXPECT_EQ(describe(cache()->footMarkArray()), (std::vector<std::string>{"1:a*", "1:b*", "2:new", "2:c"}));

    // Kind and id match the pinned "b", so the entry goes to the very front. It takes the new name
    // but keeps the old pin, although the footprint passed in is not pinned.
    cache()->addFootprints(footprint(1, 2, "b again"));
    EXPECT_EQ(describe(cache()->footMarkArray()), (std::vector<std::string>{"1:b again*", "1:a*", "2:new", "2:c"}));
    EXPECT_TRUE(cache()->footMarkArray()[0]->looked);

    // Search texts of kind 4 share a single place, so the second replaces the first whatever its
    // text. Keywords share a place only if their names match ignoring case: "DRESS" replaces
    // "Dress" while "shoes" gets its own. Each goes in at index 2, behind the two pins, which
    // gives the order below.
    cache()->addFootprints(footprint(4, -1, "first search"));
    cache()->addFootprints(footprint(4, -1, "second search"));
    cache()->addFootprints(footprint(3, -1, "Dress"));
    cache()->addFootprints(footprint(3, -1, "DRESS"));
    cache()->addFootprints(footprint(3, -1, "shoes"));
    EXPECT_EQ(describe(cache()->footMarkArray()), (std::vector<std::string>{"1:b again*", "1:a*", "3:shoes", "3:DRESS",
                                                                            "4:second search", "2:new", "2:c"}));

    // The list holds seven entries here, and thirty new ids would make 37 without the limit of
    // twenty.
    for (int i = 0; i < 30; ++i) {
        cache()->addFootprints(footprint(2, 1000 + i, "s"));
    }
    EXPECT_EQ(cache()->footMarkArray().size(), 20u);
}

TEST_F(FootprintsTest, TogglingAPinMovesTheEntryToTheEndOrTheFront) {
    cache()->footMarkArray() = {footprint(1, 1, "a", true), footprint(1, 2, "b"), footprint(4, -1, "q"),
                                footprint(3, -1, "Dress"), footprint(2, 5, "e")};
    // The pin is toggled on the stored entry, whatever pin the argument carries. "a" was pinned at
    // index 0, so it loses the pin and goes to the end, index 4.
    kit::Value answer = cache()->updateFootMark(footprint(1, 1, "a"));
    EXPECT_EQ(answer, (kit::Value{{"fPinup", false}, {"oldIndex", 0}, {"newIndex", 4}}));
    EXPECT_EQ(describe(cache()->footMarkArray()).back(), "1:a");

    // After the first move the order is b, q, Dress, e, a, so the keyword is found at index 2,
    // again ignoring case. The stored spelling stays.
    answer = cache()->updateFootMark(footprint(3, -1, "dress"));
    EXPECT_EQ(answer, (kit::Value{{"fPinup", true}, {"oldIndex", 2}, {"newIndex", 0}}));
    EXPECT_EQ(describe(cache()->footMarkArray()).front(), "3:Dress*");

    auto before = describe(cache()->footMarkArray());
    // A miss still answers with fPinup true and both indexes 0, so the answer alone does not tell
    // that nothing moved. That is why the list is compared as well.
    answer = cache()->updateFootMark(footprint(4, -1, "q"));
    EXPECT_EQ(answer, (kit::Value{{"fPinup", true}, {"oldIndex", 0}, {"newIndex", 0}}));
    EXPECT_EQ(describe(cache()->footMarkArray()), before) << "a search text is never found";
}

TEST_F(FootprintsTest, BrowseHistoryKeepsTwoHundredNewestFirstEachOnce) {
    // Filling in rising order leaves 200 at the front and 1 at the back. Adding 201 then pushes
    // out 1, so 2 becomes the last.
    for (int64_t id = 1; id <= 200; ++id) {
        cache()->updateUserBrowseCacheWithGood(goods(id, UserBrowseCache::TmallShopID));
    }
    cache()->updateUserBrowseCacheWithGood(goods(150, UserBrowseCache::TmallShopID));
    EXPECT_EQ(cache()->cacheArray().front()->feed_id, 200) << "a goods already seen does not move";
    cache()->updateUserBrowseCacheWithGood(goods(201, UserBrowseCache::TmallShopID));
    ASSERT_EQ(cache()->cacheArray().size(), 200u);
    EXPECT_EQ(cache()->cacheArray().front()->feed_id, 201);
    EXPECT_EQ(cache()->cacheArray().back()->feed_id, 2);
}

TEST_F(FootprintsTest, BothListsLastARelaunchAndTheHistoryKeepsOnlyMarketplaceGoods) {
    cache()->initCacheArray();
    // Added in the order 4, 3, 2, 1, so the newest first order is 1, 2, 3, 4. Number 4 has no shop
    // and 2 has a shop id that is not kept, which leaves 1 and 3 after the relaunch.
    for (auto [id, shop] : std::vector<std::pair<int64_t, int64_t>>{{4, 0}, {3, 337590}, {2, 12345}, {1, 441981}}) {
        cache()->updateUserBrowseCacheWithGood(goods(id, shop));
    }
    auto kept = footprint(2, 9, "小店", true, 5, true);
    // 0.1 has no exact binary form, so its float and double values differ. The archive keeps a
    // float, and the expected value below is narrowed in the same way.
    kept->nameWidth = 0.1;
    kept->subChannels = "1,2";
    kept->fpDesc = "desc";
    kept->fpLogo = "logo";
    kept->showRedPoint = true;
    cache()->footMarkArray() = {kept};
    cache()->saveUserBrowseCache();

    app.relaunch();
    cache()->initCacheArray();
    std::vector<int64_t> ids;
    for (const auto& item : cache()->cacheArray()) {
        ids.push_back(item->feed_id);
    }
    EXPECT_EQ(ids, (std::vector<int64_t>{1, 3}));
    ASSERT_EQ(cache()->footMarkArray().size(), 1u);
    auto expected = *kept;
    expected.nameWidth = static_cast<float>(0.1);
    EXPECT_EQ(*cache()->footMarkArray()[0], expected);
}

TEST_F(FootprintsTest, ADamagedHistoryFileReadsAsEmptyAndIsReplacedByTheNextSave) {
    std::filesystem::path file = app.context().folders().library() / "userBrowseCacheData";
    // The bytes start with the header of a binary property list but have no valid content after
    // it, so a check of the header alone would not catch the damage.
    ASSERT_TRUE(kit::writeFileAtomically(file, std::string("bplist00") + std::string(40, '\xff')));
    cache()->initCacheArray();
    EXPECT_TRUE(cache()->cacheArray().empty());
    cache()->updateUserBrowseCacheWithGood(goods(8, UserBrowseCache::TaobaoShopID));
    cache()->saveUserBrowseCache();
    app.relaunch();
    cache()->initCacheArray();
    EXPECT_EQ(cache()->cacheArray().size(), 1u);
}

TEST_F(FootprintsTest, SearchHistoryKeepsTenAndDropsTheSameTextIgnoringCase) {
    // Before the first search the result is false in a condition, which callers must tell apart
    // from a list without entries.
    EXPECT_FALSE(FootprintsModel::getFpModelsArray());
    for (int i = 0; i < 12; ++i) {
        SearchHistory::recordTypedSearch("search " + std::to_string(i));
    }
    // After twelve searches the list runs from "search 11" down to "search 2". This one matches
    // "search 5" and only moves it to the front.
    auto entry = SearchHistory::recordTypedSearch("SEARCH 5");
    EXPECT_EQ(entry->fpName, "search 5") << "the earlier search keeps its own spelling";
    auto hot = footprint(9, 31, "Search 7");
    // A chosen entry, unlike a typed one, replaces the match: "search 7" goes and "Search 7" takes
    // the front with its own spelling.
    SearchHistory::recordChosenEntry(hot);

    app.relaunch();
    std::vector<std::string> names;
    for (const auto& stored : SearchHistory::entries()) {
        names.push_back(stored->fpName);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Search 7", "search 5", "search 11", "search 10", "search 9", "search 8",
                                               "search 6", "search 4", "search 3", "search 2"}));
    // Index 9 is the last of ten, "search 2". Once it is in front, index 1 holds "Search 7", which
    // the next call removes.
    SearchHistory::moveToFront(9);
    SearchHistory::removeEntry(1);
    EXPECT_EQ(SearchHistory::entries().front()->fpName, "search 2");
    EXPECT_EQ(SearchHistory::entries().size(), 9u);
    SearchHistory::clear();
    EXPECT_TRUE(SearchHistory::entries().empty());

    // All twelve elements point to one entry, so this path applies the limit of ten without
    // dropping repeats.
    FootprintsModel::List twelve(12, footprint(4, -1, "x"));
    FootprintsModel::keyedArchiverFpModels(twelve);
    EXPECT_EQ(FootprintsModel::getFpModelsArray()->size(), 10u);
}

TEST_F(FootprintsTest, FollowedKeywordsNeedAnEntryAndLeaveTheirFileWhenNoneAreLeft) {
    auto monitor = MonitorManager::sharedManager();
    // The null and the 3 are skipped because they are not objects, while a null keyword_name does
    // not stop an entry from being made.
    auto list = monitor->jsonPaserUserMonitorFromMonitorArray(*kit::parseValue(
        R"([null, 3, {"keyword_id": 4, "keyword_name": null, "first_image": "i", "first_name": "n", "valid_num": 2,
             "followed_num": 5, "goods_id": 6}])"));
    ASSERT_EQ(list.size(), 1u);
    list[0]->isFollowed = true;
    monitor->keyedArchiverKwArray(list);
    app.relaunch();
    auto stored = MonitorManager::sharedManager()->getKwModelData();
    ASSERT_EQ(stored.size(), 1u);
    auto expected = *list[0];
    // The followed flag was set before storing but does not come back, so whoever needs it must
    // set it again after reading.
    expected.isFollowed = false;
    EXPECT_EQ(*stored[0], expected);
    stored.clear();
    EXPECT_EQ(MonitorManager::sharedManager()->getKwModelData().size(), 1u);

    // Storing an empty list removes the file instead of writing an empty one.
    MonitorManager::sharedManager()->keyedArchiverKwArray({});
    EXPECT_FALSE(kit::fileExists(app.context().folders().library() / "KwModelCacheData"));
}

} // namespace

} // namespace footprints_test
