// The count each tab of a footprint's goods screen carries ("valid_num", the badge over the chosen
// tab) is what that tab's page lists over its four stages, asked as the app asks them, for the asking
// user (the goods the user does not like left out) at the moment asked, and a tab whose page would
// list nothing is not offered; every channel and shop the server's replies name has tabs; a shop's
// count in the follow list is what its tabs list together; a typed search, whose words its tag list
// does not carry, gets tabs without counts. A place's "全部" tab holds what its other tabs hold, and
// every goods shown is in the list its tag opens.
#include "EveryGoodsList.h"
#include "GoodsCatalogue.h"
#include "ShopUser.h"

#include "kit/base/Digest.h"

#include <map>
#include <optional>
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

// The goods a list of the tag goods route shows over its four stages, one after the other, each
// stage paged to its end: `pairs` after the stage's, as the app sends them.
std::vector<nlohmann::json> overFourStages(ShopUser& shop, const std::string& tag, const std::string& pairs) {
    std::vector<nlohmann::json> goods;
    for (const char* stage : {"1/is_recommend/1", "1/is_recommend/2", "2/is_recommend/1", "2/is_recommend/2"}) {
        std::string list = "Goods/getTagGoodsList_v1/tag_id/" + tag + "/status/" + std::string(stage) +
                           "/sort_type/1/sort_rule/1/shops/" + BothMalls + "/is_total/1/last_create_time_gid/0" + pairs;
        std::vector<nlohmann::json> page = shop.allPages(list, 100);
        goods.insert(goods.end(), page.begin(), page.end());
    }
    return goods;
}

// The goods ids a tab's page lists, its four stages one after the other, each row once (a row
// already listed is not listed twice).
std::set<std::string> listedByTab(ShopUser& shop, const std::string& tag, const Footprint& footprint) {
    std::set<std::string> ids;
    for (const auto& goods : overFourStages(shop, tag, footprint.tabPairs)) {
        ids.insert(goods.value("goods_id", ""));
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

TEST(TabCountsTest, AShopOfTheFollowListCountsWhatItsTabsListTogetherAndShowsOneOfItsGoods) {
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
            EXPECT_EQ(listed.count(named.value("goods_id", "")), 1u) << "the row's goods is one its tabs list";
        }
    };
    expectShopCounts();
    shop.passSeconds(6 * 3600);
    expectShopCounts();

    EXPECT_EQ(tagsOf(shop, {"a shop no list names", "", "2", "999", ""}), nlohmann::json::array())
        << "no tabs of other shops' goods";
}

// A place's "全部" tab holds every goods its other tabs hold, however many goods its tabs list, at the
// fixtures' moment and once the day's later sales have begun.
TEST(TabCountsTest, EveryPlacesAllTabHoldsEveryGoodsItsOtherTabsHold) {
    ShopUser shop;
    for (int64_t later : {int64_t{0}, int64_t{8 * 3600 + 1800}}) {
        shop.setNow(devserver::FixtureMoment + later);
        for (const Footprint& place : namedPlaces(shop)) {
            SCOPED_TRACE(place.name + ", " + std::to_string(later) + " s after the fixtures' moment");
            std::optional<std::set<std::string>> all;
            std::map<std::string, std::set<std::string>> others;
            for (const auto& tag : tagsOf(shop, place)) {
                if (!tag.is_object() || !tag.value("tag_id", nlohmann::json()).is_string()) {
                    continue;
                }
                std::set<std::string> listed = listedByTab(shop, tag.value("tag_id", ""), place);
                if (tag.value("tag_name", "") == "全部") {
                    all = listed;
                } else {
                    others[tag.value("tag_name", "")] = listed;
                }
            }
            ASSERT_TRUE(all) << "a place opens onto its 全部 tab";
            for (const auto& [tab, listed] : others) {
                for (const std::string& goods : listed) {
                    EXPECT_TRUE(all->contains(goods)) << "全部 leaves out goods " << goods << " of the tab " << tab;
                }
            }
        }
    }
}

// Every goods a list or a place's tab shows on sale or coming is in the list its tag opens (the goods
// feed of the tag, as a goods cell's tag button opens it, over its four stages), at the fixtures'
// moment and once the day's later sales have begun.
TEST(TabCountsTest, EveryGoodsShownIsInTheListItsTagOpens) {
    ShopUser shop;
    // A goods item shown under a mall's listing id (the shared list) is its catalogue goods.
    devserver::GoodsCatalogue catalogue;
    catalogue.load(DEVSERVER_FIXTURES);
    auto goodsItemOf = [&](const nlohmann::json& goods) {
        return catalogue.goodsItemOf(std::stoll(goods.value("goods_id", "0"))).value_or(catalogue.size());
    };
    for (int64_t later : {int64_t{0}, int64_t{8 * 3600 + 1800}}) {
        shop.setNow(devserver::FixtureMoment + later);
        SCOPED_TRACE(std::to_string(later) + " s after the fixtures' moment");
        std::vector<std::pair<std::string, nlohmann::json>> shown = devserver_tests::everyListedGoods(shop.api());
        for (const Footprint& place : namedPlaces(shop)) {
            for (const auto& tag : tagsOf(shop, place)) {
                if (!tag.is_object() || !tag.value("tag_id", nlohmann::json()).is_string()) {
                    continue;
                }
                for (auto& goods : overFourStages(shop, tag.value("tag_id", ""), place.tabPairs)) {
                    shown.emplace_back(place.name + ", tab " + tag.value("tag_name", ""), std::move(goods));
                }
            }
        }
        std::map<std::string, std::set<size_t>> ofTag;
        size_t checked = 0;
        for (const auto& [list, goods] : shown) {
            int64_t stop = std::stoll(goods.value("stop_time", "0"));
            bool ended = stop > 0 && stop <= shop.now();
            const nlohmann::json tags = goods.value("goods_tag", nlohmann::json::array());
            if (ended || tags.empty()) {
                continue;
            }
            std::string tag = tags[0].value("tag_id", "");
            if (!ofTag.contains(tag)) {
                for (const auto& listed : overFourStages(shop, tag, "/is_yugao/0/sex/0")) {
                    ofTag[tag].insert(goodsItemOf(listed));
                }
            }
            EXPECT_TRUE(ofTag[tag].contains(goodsItemOf(goods)))
                << list << ": " << goods.value("goods_name", "") << " is not in the list of its tag " << tag;
            ++checked;
        }
        EXPECT_GT(ofTag.size(), 5u);
        EXPECT_GT(checked, 1000u);
    }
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
