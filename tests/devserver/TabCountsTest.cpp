// The count each tab of a footprint's goods screen carries ("valid_num", the badge over the chosen
// tab) is what that tab's page lists over its four stages, asked as the app asks them, for the asking
// user (the goods the user does not like left out) at the moment asked, and a tab whose page would
// list nothing is not offered; every channel and shop the server's replies name has tabs; a shop's
// count in the follow list is what its tabs list together; a typed search, whose words its tag list
// does not carry, gets tabs without counts.
#include "ShopUser.h"

#include "kit/base/Digest.h"

#include <set>
#include <string>
#include <vector>

namespace tab_counts_test {

namespace {

using devserver_tests::ShopUser;

constexpr const char* BothMalls = "441981,337590";

// A footprint as the app opens its goods screen: the tag list it asks for (a channel by its id, any
// other kind by its type and object) and the pairs its tab pages send beside their tag.
struct Footprint {
    std::string name;
    std::string channel;
    std::string type;
    std::string object;
    std::string tabPairs;
};

// The places the server's replies name, each as the app opens it: a channel of the follow list by
// its id (a followed one) and with its sub-channels together (the channel table), each sub-channel,
// and each shop of the follow list and of the advance notices.
std::vector<Footprint> namedPlaces(ShopUser& shop) {
    std::vector<Footprint> places;
    nlohmann::json follow = shop.get("Subscribe/getAllUserFollowList_v1")["data"];
    for (const auto& channel : follow["channel"]) {
        std::string id = channel.value("channel_id", "");
        std::string subs;
        for (const auto& sub : channel["sub"]) {
            std::string subId = sub.value("channel_id", "");
            places.push_back({"the channel " + sub.value("channel_name", ""), subId, "", "", "/channels/" + subId});
            subs += (subs.empty() ? "" : ",") + subId;
        }
        std::string name = "the channel " + channel.value("channel_name", "");
        places.push_back({name, id, "", "", "/channels/" + id});
        places.push_back({name + " with its channels together", id, "", "", "/channels/" + subs});
    }
    std::set<std::string> shops;
    for (const auto& named : follow["shop"]) {
        shops.insert(named.value("shop_id", ""));
    }
    nlohmann::json slots = shop.get("Basis/getPredictionList")["data"];
    for (const auto& slot : slots) {
        for (const auto& sale : slot["activitys"]) {
            shops.insert(sale.value("shop_id", ""));
        }
    }
    for (const std::string& id : shops) {
        places.push_back({"the shop " + id, "", "2", id, ""});
    }
    return places;
}

// Footprints no reply names, which the app opens all the same (a keyword followed or typed, the
// goods of a kind) or the tests do.
const Footprint OtherFootprints[] = {
    {"a shop with tags of its own", "", "2", "3410", ""},
    {"a shop of shelves of its own", "", "2", "10086", ""},
    {"the followed keyword 雪地靴", "", "3", "5021", "/keyword_id/5021"},
    {"a keyword by name with tags of its own", "", "4", "羽绒服", "/keyword_name/羽绒服"},
    {"another keyword by name", "", "4", "连衣裙", "/keyword_name/连衣裙"},
    {"the new goods", "", "5", "0", "/is_new/1"},
    {"the hot goods", "", "6", "0", "/is_hot/1"},
    {"the recommended goods", "", "7", "0", "/is_recommend/1"},
    {"an activity", "", "8", "31", "/activity_id/31"},
};

nlohmann::json tagsOf(ShopUser& shop, const Footprint& footprint) {
    if (!footprint.channel.empty()) {
        return shop.get("Subscribe/getTagListByChannel/channel_id/" + footprint.channel)["data"];
    }
    std::string pairs = "type=" + kit::percentEncode(footprint.type) +
                        "&object=" + kit::percentEncode(footprint.object) + "&shops=" + kit::percentEncode(BothMalls);
    return shop.post("Subscribe/getTagListByType", pairs)["data"];
}

// The goods ids a tab's page lists, its four stages one after the other, each row once (a row
// already listed is not listed twice).
std::set<std::string> listedByTab(ShopUser& shop, const std::string& tag, const Footprint& footprint) {
    std::set<std::string> ids;
    for (const char* stage : {"1/is_recommend/1", "1/is_recommend/2", "2/is_recommend/1", "2/is_recommend/2"}) {
        std::string list = "Goods/getTagGoodsList_v1/tag_id/" + tag + "/status/" + std::string(stage) +
                           "/sort_type/1/sort_rule/1/shops/" + BothMalls + "/is_total/1/last_create_time_gid/0" +
                           footprint.tabPairs;
        for (const auto& goods : shop.allPages(list, 100)) {
            ids.insert(goods.value("goods_id", ""));
        }
    }
    return ids;
}

std::vector<Footprint> everyFootprint(ShopUser& shop) {
    std::vector<Footprint> footprints = namedPlaces(shop);
    footprints.insert(footprints.end(), std::begin(OtherFootprints), std::end(OtherFootprints));
    return footprints;
}

void expectCountsAreLists(ShopUser& shop) {
    for (const Footprint& footprint : everyFootprint(shop)) {
        SCOPED_TRACE(footprint.name);
        nlohmann::json tags = tagsOf(shop, footprint);
        ASSERT_TRUE(tags.is_array());
        EXPECT_FALSE(tags.empty());
        for (const auto& tag : tags) {
            if (!tag.is_object() || !tag["tag_id"].is_string()) {
                continue;
            }
            std::string id = tag.value("tag_id", "");
            std::set<std::string> listed = listedByTab(shop, id, footprint);
            EXPECT_FALSE(listed.empty()) << "tag " << id << " opens onto an empty page";
            EXPECT_EQ(tag.value("valid_num", ""), std::to_string(listed.size())) << "tag " << id;
        }
    }
}

TEST(TabCountsTest, EveryTabOfAFootprintCountsWhatItsPageListsForTheUserAtTheMomentAsked) {
    ShopUser shop;
    expectCountsAreLists(shop);

    // A goods item of Tmall's women's tab the user does not like, and the sales of the next hours begun.
    const Footprint tmall{"the Tmall shop", "", "2", "337590", ""};
    std::set<std::string> women = listedByTab(shop, "3302", tmall);
    ASSERT_FALSE(women.empty());
    shop.get("Goods/addDislike/goods_id/" + *women.begin() + "/dis_id/2");
    shop.passSeconds(3 * 3600);
    expectCountsAreLists(shop);
    EXPECT_EQ(listedByTab(shop, "3302", tmall).count(*women.begin()), 0u);
}

TEST(TabCountsTest, AShopOfTheFollowListCountsWhatItsTabsListTogether) {
    ShopUser shop;
    auto expectShopCounts = [&] {
        nlohmann::json shops = shop.get("Subscribe/getAllUserFollowList_v1")["data"]["shop"];
        ASSERT_FALSE(shops.empty());
        for (const auto& named : shops) {
            Footprint footprint{named.value("shop_name", ""), "", "2", named.value("shop_id", ""), ""};
            SCOPED_TRACE(footprint.name);
            std::set<std::string> listed;
            for (const auto& tag : tagsOf(shop, footprint)) {
                std::set<std::string> ofTab = listedByTab(shop, tag.value("tag_id", ""), footprint);
                listed.insert(ofTab.begin(), ofTab.end());
            }
            EXPECT_FALSE(listed.empty());
            EXPECT_EQ(named.value("valid_num", ""), std::to_string(listed.size()));
        }
    };
    expectShopCounts();
    shop.passSeconds(6 * 3600);
    expectShopCounts();

    EXPECT_EQ(tagsOf(shop, {"a shop no list names", "", "2", "999", ""}), nlohmann::json::array())
        << "no tabs of other shops' goods";
}

TEST(TabCountsTest, ATypedSearchsTabsCarryNoCountItsTagListCannotKnow) {
    ShopUser shop;
    std::string pairs = "type=&object=-1&shops=" + kit::percentEncode(BothMalls);
    nlohmann::json tags = shop.post("Subscribe/getTagListByType", pairs)["data"];
    ASSERT_TRUE(tags.is_array());
    ASSERT_FALSE(tags.empty()) << "the tabs still show";
    for (const auto& tag : tags) {
        EXPECT_FALSE(tag.contains("valid_num")) << tag.dump();
    }
}

} // namespace

} // namespace tab_counts_test
