/*
 * Feeds follow-list replies to the mapper and checks what reaches the shop table, the channel
 * tree, the keywords, the footprints and the saved copy of the reply. One call to
 * requestDidFinishLoading drives all of these and ends, unless the reply is refused, in one
 * "refreshShowList" notification, which the fixture counts. A merge of followed items into the
 * footprints can stay waiting, as refreshFoot() tells, and is then run by a later mapping. The
 * tests therefore empty the footprint list in between to see whether a merge took place.
 */
#include "ChannelManager.h"
#include "MMDBManager.h"
#include "MMJsonPaserManager.h"
#include "MonitorManager.h"
#include "ShopModel.h"
#include "TestApp.h"
#include "UserBrowseCache.h"

#include "kit/base/Files.h"
#include "kit/base/NotificationCenter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace follow_list_test {

namespace {

using testing_support::TestApp;

// A follow-list reply as the server sends it: two shops (one followed), a followed channel with a
// followed sub-channel, and one keyword.
const char* ServerReply = R"({"errno": 0, "errmsg": "", "data": {
    "shop": [{"shop_id": "337590", "shop_name": "天猫", "is_followed": "1", "goods_id": "88",
              "avatar": {"big": "http://s/big.png", "tiny": null}, "intro": "商城", "followed_num": "12"},
             {"shop_id": "441981", "is_followed": 0}],
    "channel": [{"channel_id": "5", "channel_name": "女装", "is_followed": 1, "goods_id": "120",
                 "sub": [{"channel_id": "51", "channel_name": "裙", "is_followed": "1", "valid_num": "6"}]}],
    "keywords": [{"keyword_id": "7", "keyword_name": "dress", "goods_id": "30", "followed_num": "2"}]}})";

class FollowListTest : public ::testing::Test {
protected:
    FollowListTest() {
        // The app member already exists when this body runs, and the shop table must exist before
        // a reply is mapped.
        MMDBManager::sharedManager()->createProductDataBase();
        observe();
    }
    void observe() {
        token = app.context().notifications().addObserver("refreshShowList",
                                                          [this](const kit::Notification&) { ++posted; });
    }
    static std::shared_ptr<MMJsonPaserManager> mapper() { return MMJsonPaserManager::sharedPaser(); }
    // Reads the table and not the mapper's own list, so it shows what was really stored, also
    // after a relaunch.
    static std::vector<int64_t> shopIDs() {
        std::vector<int64_t> ids;
        for (const auto& shop : MMDBManager::sharedManager()->getShopArray()) {
            ids.push_back(shop->shopID);
        }
        return ids;
    }
    std::filesystem::path library(const char* name) const { return app.context().folders().library() / name; }

    TestApp app;
    // Counts notifications since the start of the test; tests that first load a reply set it back
    // to 0.
    int posted = 0;
    // Declared last and so destroyed first, while the app and the counter its handler changes
    // still exist.
    kit::ObserverToken token;
};

TEST_F(FollowListTest, AServerReplyFillsTheStoresMergesTheFootprintsAndLastsARelaunch) {
    mapper()->requestDidFinishLoading(ServerReply);

    // One notification for the whole reply, not one for each list in it.
    EXPECT_EQ(posted, 1);
    EXPECT_FALSE(mapper()->refreshFoot());
    // The body is saved unchanged, as text, and not rebuilt from the mapped records.
    EXPECT_EQ(kit::readFile(library("UserAllFollow")), std::optional<std::string>(ServerReply));
    ASSERT_EQ(mapper()->tmpArray().size(), 2u);
    const ShopModel& tmall = *mapper()->tmpArray()[0];
    EXPECT_TRUE(tmall.isFollowed);
    EXPECT_EQ(tmall.bigLogo, "http://s/big.png");
    EXPECT_EQ(tmall.tinyLogo, "");
    EXPECT_EQ(tmall.followNum, 12);
    EXPECT_EQ(mapper()->tmpArray()[1]->shopName, "") << "a shop without a name gets the empty text";

    // Each footprint is written as category and name: 1 for channels and sub-channels, 2 for
    // shops, 3 for keywords. Shop 441981 is not followed and leaves no footprint.
    std::vector<std::string> footprints;
    for (const auto& footprint : UserBrowseCache::shareUserBrowseCache()->footMarkArray()) {
        footprints.push_back(std::to_string(footprint->fpCat) + ":" + footprint->fpName);
        EXPECT_TRUE(footprint->fPinup);
    }
    EXPECT_EQ(footprints, (std::vector<std::string>{"1:女装", "1:裙", "2:天猫", "3:dress"}));

    app.relaunch();
    EXPECT_EQ(shopIDs(), (std::vector<int64_t>{337590, 441981}));
    // Both shops are in the table, but only 337590 is followed.
    EXPECT_EQ(MMDBManager::sharedManager()->getFollowArray().size(), 1u);
    auto tree = ChannelManager::sharedManager()->getChannelData();
    ASSERT_TRUE(tree && tree->size() == 1);
    // The channel gives no number of its own; the 6 is its sub-channel's.
    EXPECT_EQ(tree->front()->valid_num, 6);
    auto keywords = MonitorManager::sharedManager()->getKwModelData();
    ASSERT_EQ(keywords.size(), 1u);
    EXPECT_EQ(keywords[0]->name, "dress");
    EXPECT_EQ(keywords[0]->latestGoodsId, 30);
}

TEST_F(FollowListTest, ARefusalChangesNothingAndLeavesTheMergeForTheNextMapping) {
    mapper()->requestDidFinishLoading(ServerReply);
    posted = 0;
    // Emptied so that footprints found later can only come from a new merge.
    UserBrowseCache::shareUserBrowseCache()->footMarkArray().clear();

    // Three ways to be refused: an error number, which also keeps the empty lists beside it from
    // wiping the stores, then null data, then data that is a list instead of an object.
    for (const char* refused : {R"({"errno": 1, "errmsg": "busy", "data": {"shop": [], "keywords": []}})",
                                R"({"errno": 0, "data": null})", R"({"errno": 0, "data": []})"}) {
        mapper()->requestDidFinishLoading(refused);
    }
    EXPECT_EQ(posted, 0);
    // The merge is still owed, as no refused reply ran it.
    EXPECT_TRUE(mapper()->refreshFoot());
    EXPECT_EQ(shopIDs().size(), 2u);
    EXPECT_EQ(MonitorManager::sharedManager()->getKwModelData().size(), 1u);
    EXPECT_EQ(kit::readFile(library("UserAllFollow")), std::optional<std::string>(ServerReply));

    mapper()->jsonWithLocalData();
    EXPECT_EQ(posted, 1);
    EXPECT_FALSE(mapper()->refreshFoot());
    EXPECT_FALSE(UserBrowseCache::shareUserBrowseCache()->footMarkArray().empty())
        << "the waiting merge ran with the package's follow list";
}

TEST_F(FollowListTest, ABrokenBodyKeepsTheStoresButRunsAWaitingMergeAndPosts) {
    mapper()->requestDidFinishLoading(ServerReply);
    UserBrowseCache::shareUserBrowseCache()->footMarkArray().clear();
    posted = 0;

    // Eighty characters end inside the first shop, so the text is not valid JSON. This is not
    // handled like a refusal: the waiting merge runs and the notification goes out.
    mapper()->requestDidFinishLoading(std::string(ServerReply).substr(0, 80));
    EXPECT_EQ(posted, 1);
    // The broken body gives no items, so the four footprints come from what the first reply left
    // behind.
    EXPECT_EQ(UserBrowseCache::shareUserBrowseCache()->footMarkArray().size(), 4u);
    EXPECT_EQ(shopIDs().size(), 2u);
    EXPECT_EQ(MonitorManager::sharedManager()->getKwModelData().size(), 1u);
}

TEST_F(FollowListTest, EachListOfTheReplyReplacesOrKeepsItsStoreAsItIsGiven) {
    mapper()->requestDidFinishLoading(ServerReply);

    // A "channel" that is no list counts as not given and keeps the stored tree. A missing
    // "keywords" behaves differently from the other two and removes its file.
    mapper()->requestDidFinishLoading(R"({"errno": 0, "data": {"channel": "none"}})");
    EXPECT_EQ(shopIDs().size(), 2u) << "no \"shop\" list keeps the table";
    EXPECT_EQ(ChannelManager::sharedManager()->getChannelData()->size(), 1u);
    EXPECT_FALSE(kit::fileExists(library("KwModelCacheData"))) << "no \"keywords\" list removes the keywords";

    mapper()->requestDidFinishLoading(R"({"errno": 0, "data": {"shop": [], "channel": [], "keywords": []}})");
    EXPECT_TRUE(shopIDs().empty());
    // The empty tree was stored as such; it does not fall back to the package's follow list.
    EXPECT_TRUE(ChannelManager::sharedManager()->getChannelData()->empty());
}

TEST_F(FollowListTest, ShopsThatCannotBeReadAreLeftOut) {
    // A null name drops shop 1, although a missing name is accepted in a server reply, and an
    // empty one keeps shop 3. An avatar that is no object is ignored, so 5 stays, while a wrong
    // value inside the avatar drops 4. Null or list ids and null entries go as well.
    auto shops = mapper()->jsonPaserShopsWithShopArray(*kit::parseValue(R"([
        {"shop_id": 1, "shop_name": null}, {"shop_id": null, "shop_name": "a"}, {"shop_id": [2]},
        {"shop_id": 3, "shop_name": ""}, null, {"shop_id": 4, "avatar": {"big": {"x": 1}}}, {"shop_id": 5, "avatar": "x"}
    ])"));
    std::vector<int64_t> ids;
    for (const auto& shop : shops) {
        ids.push_back(shop->shopID);
    }
    EXPECT_EQ(ids, (std::vector<int64_t>{3, 5}));
    // The mapping itself fills this list, so it changes even when no whole reply is handled.
    EXPECT_EQ(mapper()->tmpArray().size(), 2u);
}

TEST_F(FollowListTest, ThePackageCopyFillsTheStoresWithoutAMerge) {
    UserBrowseCache::shareUserBrowseCache()->initCacheArray();
    // No request came before, so no merge is waiting. The same call does merge after a refused
    // reply, which makes the state before it decisive.
    mapper()->jsonWithLocalData();
    EXPECT_EQ(posted, 1);
    EXPECT_FALSE(shopIDs().empty());
    EXPECT_FALSE(ChannelManager::sharedManager()->getChannelData()->empty());
    EXPECT_TRUE(UserBrowseCache::shareUserBrowseCache()->footMarkArray().empty());
}

} // namespace

} // namespace follow_list_test
