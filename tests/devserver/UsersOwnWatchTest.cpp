// Every goods record the local server sends says whether the asking user watches the goods item
// ("collection_status"), whatever list shows it and under whatever id: a goods watched through one
// list's id is watched in every list, the search, the detail and the shared list (where a mall's
// listing shows it), for that user only, until unwatched, also after a restart; the goods every user
// watches from the start show watched to every logged-in user, and nothing shows watched to a
// visitor. Every user's watch counts among the goods' watchers ("collection_num").
#include "EveryGoodsList.h"
#include "KeptState.h"
#include "ShopUser.h"
#include "TempFolder.h"
#include "kit/base/Sqlite.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace users_own_watch_test {

namespace {

using devserver_tests::ShopUser;

// The goods every user watches from the start ("watch/attention_goods.json").
const std::set<std::string> FromTheStart = {"韩版宽松加厚羊羔绒连帽卫衣 女冬季新款",
                                            "北欧风陶瓷马克杯 情侣款两只装",
                                            "手工牛轧糖 500克礼盒装",
                                            "加绒保暖雪地靴 防滑厚底",
                                            "纯棉四件套 1.8米床",
                                            "便携保温杯 316不锈钢",
                                            "复古机械键盘 青轴"};

// Every list's records of goods, as a user (by sign) is answered them.
std::vector<std::pair<std::string, nlohmann::json>> everyRecordFor(ShopUser& shop, const std::string& sign) {
    return devserver_tests::everyListedGoods([&](const std::string& list) { return shop.getAs(sign, list); });
}

// Checks that every record says watched exactly for the goods of `watched` (by name).
void expectWatchedAre(ShopUser& shop, const std::string& sign, const std::set<std::string>& watched) {
    auto records = everyRecordFor(shop, sign);
    ASSERT_GT(records.size(), 1000u);
    std::set<std::string> seenWatched;
    for (const auto& [list, goods] : records) {
        std::string name = goods.value("goods_name", "");
        bool watches = watched.contains(name);
        EXPECT_EQ(goods.value("collection_status", "absent"), watches ? "1" : "0") << list << ": " << name;
        if (watches) {
            seenWatched.insert(name);
        }
    }
    if (!watched.empty()) {
        EXPECT_FALSE(seenWatched.empty()) << "the watched goods are among the lists";
    }
}

TEST(UsersOwnWatchTest, AGoodsWatchedThroughAnyListsIdShowsWatchedInEveryListToItsUserAlone) {
    struct Place {
        const char* name;
        std::string list;
    };
    const Place places[] = {
        {"限时", "Goods/getTagGoodsList_v1/tag_id/48/status/1/page/1/limit/40"},
        {"search", "Goods/getSearchKeywordsGoodsList_v2/keyword_name/羽绒服/status/1/page/1/limit/40"},
        {"reminders", "Goods/getTagGoodsList_v1/tag_id/55/status/1/is_recommend/1/page/1/limit/40"},
        {"shared list", "Fx/getUserAttention/device_id/d1/page/1/limit/100"},
    };
    testing_support::TempFolder folder;
    // A goods of each place, watched through the id that place lists it by.
    std::set<std::string> watched = FromTheStart;
    {
        ShopUser shop(folder.path());
        for (const Place& place : places) {
            SCOPED_TRACE(place.name);
            nlohmann::json goods;
            for (const auto& one : devserver_tests::goodsOf(shop.get(place.list))) {
                if (!watched.contains(one.value("goods_name", ""))) {
                    goods = one;
                    break;
                }
            }
            ASSERT_TRUE(goods.is_object());
            EXPECT_EQ(goods.value("collection_status", ""), "0") << "not watched before";
            shop.watch(goods.value("goods_id", ""));
            watched.insert(goods.value("goods_name", ""));
        }
        ASSERT_EQ(watched.size(), FromTheStart.size() + std::size(places));
        expectWatchedAre(shop, devserver_tests::Xiaoman, watched);
        expectWatchedAre(shop, "another-user-sign", FromTheStart);
        expectWatchedAre(shop, "", {});
    }
    ShopUser restarted(folder.path());
    expectWatchedAre(restarted, devserver_tests::Xiaoman, watched);
}

TEST(UsersOwnWatchTest, AnUnwatchedGoodsShowsUnwatchedEverywhereAndAWatchCountsAmongItsWatchers) {
    ShopUser shop;
    nlohmann::json before = shop.get("Goods/getGoodsDetail/goods_id/5149")["data"];
    shop.watch("5149");
    nlohmann::json after = shop.get("Goods/getGoodsDetail/goods_id/5149")["data"];
    EXPECT_EQ(after.value("collection_status", ""), "1");
    EXPECT_EQ(std::stoll(after.value("collection_num", "0")), std::stoll(before.value("collection_num", "0")) + 1);
    EXPECT_EQ(after.value("collection_num", ""), after.value("collection_count", "")) << "one count, two names";
    auto watchersAs = [&](const std::string& sign) {
        return std::stoll(shop.getAs(sign, "Goods/getGoodsDetail/goods_id/5149")["data"].value("collection_num", "0"));
    };
    shop.getAs("another-user-sign", "Goods/addCollection/goods_id/5149");
    EXPECT_EQ(watchersAs(devserver_tests::Xiaoman), std::stoll(before.value("collection_num", "0")) + 2)
        << "another user's watch counts too";
    EXPECT_EQ(watchersAs(""), watchersAs("another-user-sign")) << "the same count whoever asks";
    shop.getAs("another-user-sign", "Goods/removeCollection/goods_id/5149");

    nlohmann::json fromTheStart = shop.get("Goods/getGoodsDetail/goods_id/5101")["data"];
    shop.unwatch("5149");
    shop.unwatch("5101");
    EXPECT_EQ(std::stoll(shop.get("Goods/getGoodsDetail/goods_id/5101")["data"].value("collection_num", "0")),
              std::stoll(fromTheStart.value("collection_num", "0")) - 1)
        << "the fixture's count holds the watch every user starts with";
    std::set<std::string> watched = FromTheStart;
    watched.erase("韩版宽松加厚羊羔绒连帽卫衣 女冬季新款");
    expectWatchedAre(shop, devserver_tests::Xiaoman, watched);
    EXPECT_EQ(shop.get("Goods/getGoodsDetail/goods_id/5149")["data"].value("collection_num", ""),
              before.value("collection_num", ""));
}

// Watches kept by an earlier server, before it kept each user's watched goods beside them as one
// record of numbers, show in every list as they were kept, and stay with a watch made now.
TEST(UsersOwnWatchTest, WatchesKeptByAnEarlierServerShowEverywhereAndStayWithANewWatch) {
    testing_support::TempFolder folder;
    {
        devserver::KeptState earlier(folder.path());
        earlier.endSetUp();
        // A watch kept before prices were kept, and a goods of the start unwatched.
        earlier.put("watch", devserver_tests::Xiaoman, "5150", true);
        earlier.put("watch", devserver_tests::Xiaoman, "5101", nlohmann::json{{"watched", false}});
    }
    ShopUser shop(folder.path());
    auto nameOf = [&](const std::string& id) {
        return shop.get("Goods/getGoodsDetail/goods_id/" + id)["data"].value("goods_name", "");
    };
    std::set<std::string> watched = FromTheStart;
    watched.erase(nameOf("5101"));
    watched.insert(nameOf("5150"));
    expectWatchedAre(shop, devserver_tests::Xiaoman, watched);
    shop.watch("5151");
    watched.insert(nameOf("5151"));
    expectWatchedAre(shop, devserver_tests::Xiaoman, watched);
}

// A server of an earlier version on the same folder keeps watches and nothing beside them: what it
// changed shows in every list and in the watch list alike, and a watch of one it watched keeps it.
TEST(UsersOwnWatchTest, WatchesAnEarlierServerChangesBesideThisOneShowEverywhereAsTheWatchListHasThem) {
    testing_support::TempFolder folder;
    ShopUser shop(folder.path());
    auto nameOf = [&](const std::string& id) {
        return shop.get("Goods/getGoodsDetail/goods_id/" + id)["data"].value("goods_name", "");
    };
    shop.watch("5151");
    shop.watch("5152");
    {
        // As that server writes them: straight into the file, while this one runs.
        auto earlier = kit::SqliteDatabase::open(folder.path() / devserver::KeptState::FileName);
        ASSERT_TRUE(earlier);
        const std::string writeWatch = "INSERT OR REPLACE INTO records(kind, owner, item, value) VALUES ('watch', '" +
                                       std::string(devserver_tests::Xiaoman) + "', ";
        ASSERT_TRUE(earlier->execute(writeWatch + "'5150', '{\"watched\":true,\"price\":\"9.90\",\"since\":1}')"));
        ASSERT_TRUE(earlier->execute(writeWatch + "'5151', '{\"watched\":false}')"));
        ASSERT_TRUE(earlier->execute(writeWatch + "'5101', 'false')"));
    }
    std::set<std::string> watched = FromTheStart;
    watched.erase(nameOf("5101"));
    watched.insert({nameOf("5150"), nameOf("5152")});
    expectWatchedAre(shop, devserver_tests::Xiaoman, watched);
    std::set<std::string> listed;
    nlohmann::json list = shop.watched();
    for (const auto& entry : list["data"]) {
        listed.insert(entry["goodsInfo"].value("goods_name", ""));
    }
    EXPECT_EQ(listed, watched) << "the watch list and the marks agree";

    shop.watch("5150");
    shop.watch("5153");
    watched.insert(nameOf("5153"));
    expectWatchedAre(shop, devserver_tests::Xiaoman, watched);
}

// A goods item the user said they do not like leaves every list of theirs, on whatever list they
// said it, and no other user's; its detail still opens.
TEST(UsersOwnWatchTest, AGoodsTheUserDislikesLeavesEveryListOfTheirsAlone) {
    ShopUser shop;
    nlohmann::json goods =
        devserver_tests::goodsOf(
            shop.get("Goods/getSearchKeywordsGoodsList_v2/keyword_name/羽绒服/status/1/page/1/limit/40"))
            .at(0);
    std::string name = goods.value("goods_name", "");
    nlohmann::json answer = shop.get("Goods/addDislike/goods_id/" + goods.value("goods_id", "") + "/dis_id/2");
    ASSERT_EQ(answer.value("error", -1), 0);
    auto listsShowing = [&](const std::string& sign) {
        size_t showing = 0;
        for (const auto& [list, item] : everyRecordFor(shop, sign)) {
            bool watchList = list.find("getUserAttentionGoods") != std::string::npos;
            showing += item.value("goods_name", "") == name && !watchList ? 1 : 0;
        }
        return showing;
    };
    EXPECT_EQ(listsShowing(devserver_tests::Xiaoman), 0u) << name;
    EXPECT_GT(listsShowing("another-user-sign"), 2u);
    EXPECT_EQ(shop.get("Goods/getGoodsDetail/goods_id/" + goods.value("goods_id", ""))["data"].value("goods_name", ""),
              name);
}

} // namespace

} // namespace users_own_watch_test
