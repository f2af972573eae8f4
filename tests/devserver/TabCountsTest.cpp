// The count each tab of a footprint's goods screen carries ("valid_num", the badge over the chosen
// tab) is what that tab's page lists over its four stages, asked as the app asks them, for the asking
// user (the goods the user does not like left out) at the moment asked; a typed search, whose words
// its tag list does not carry, gets tabs without counts.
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
    const char* name;
    std::string channel;
    std::string type;
    std::string object;
    std::string tabPairs;
};

const Footprint Footprints[] = {
    {"a channel", "12", "", "", "/channels/12"},
    {"a channel without goods", "3400", "", "", "/channels/3400"},
    {"a shop with tags of its own", "", "2", "3410", ""},
    {"a shop of shelves of its own", "", "2", "10086", ""},
    {"the Tmall shop opened from an advance notice", "", "2", "337590", ""},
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

void expectCountsAreLists(ShopUser& shop) {
    for (const Footprint& footprint : Footprints) {
        SCOPED_TRACE(footprint.name);
        nlohmann::json tags = tagsOf(shop, footprint);
        ASSERT_TRUE(tags.is_array());
        ASSERT_FALSE(tags.empty());
        for (const auto& tag : tags) {
            if (!tag.is_object() || !tag["tag_id"].is_string()) {
                continue;
            }
            std::string id = tag.value("tag_id", "");
            EXPECT_EQ(tag.value("valid_num", ""), std::to_string(listedByTab(shop, id, footprint).size()))
                << "tag " << id;
        }
    }
}

TEST(TabCountsTest, EveryTabOfAFootprintCountsWhatItsPageListsForTheUserAtTheMomentAsked) {
    ShopUser shop;
    expectCountsAreLists(shop);

    // A goods item of the women's tab the user does not like, and the sales of the next hours begun.
    Footprint tmall = Footprints[4];
    std::set<std::string> women = listedByTab(shop, "12", tmall);
    ASSERT_FALSE(women.empty());
    shop.get("Goods/addDislike/goods_id/" + *women.begin() + "/dis_id/2");
    shop.passSeconds(3 * 3600);
    expectCountsAreLists(shop);
    EXPECT_EQ(listedByTab(shop, "12", tmall).count(*women.begin()), 0u);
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
