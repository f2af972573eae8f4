// The local server's goods are one catalogue: every goods item any list route shows opens through
// the goods detail route as the same goods (name, price, shop, tip, picture, times); a home channel,
// a category and its sub-categories list goods of their kind, a category those of all its
// sub-categories; the group buy of the home header is the group-buy channel's; and each goods' buy
// link leads to its page on the shops' host.
#include "GoodsCatalogue.h"
#include "EveryGoodsList.h"
#include "LocalServerTest.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace goods_catalogue_test {

namespace {

// What a person sees of a goods item wherever it shows.
const char* const ShownKeys[] = {"goods_name",      "price",       "market_price", "shop_id",   "shop_name",
                                 "intro",           "goods_image", "start_time",   "stop_time", "goods_url_for_ios",
                                 "goods_short_url", "has_wap"};

class GoodsCatalogueTest : public devserver_tests::LocalServerTest {
protected:
    void SetUp() override { startServerTakingEveryRequest(); }
    // An API route's reply, asked without a socket.
    nlohmann::json api(const std::string& routeAndPairs) {
        // Calls the server's answer function directly. With exceptions turned off, a body that is
        // not JSON parses to a discarded value instead of throwing here.
        auto reply = m_server->answer("GET", "/index.php/Mobile/" + routeAndPairs, {});
        return nlohmann::json::parse(reply.body, nullptr, false);
    }
    // The kind is the name of the first tag; goods without tags give an empty string, which equals
    // no kind the tests name. value() returns a copy, and binding it to a const reference keeps
    // that copy alive until the function returns.
    static std::string kindOf(const nlohmann::json& goods) {
        const auto& tags = goods.value("goods_tag", nlohmann::json::array());
        return tags.empty() ? std::string() : tags[0].value("tag_name", std::string());
    }
    // Hands the shared walk of the lists this fixture's api as its way of asking. Each goods item
    // comes back paired with the list it was found on, which the tests use in their messages.
    std::vector<std::pair<std::string, nlohmann::json>> everyListedGoods() {
        return devserver_tests::everyListedGoods([this](const std::string& list) { return api(list); });
    }
};

TEST_F(GoodsCatalogueTest, EveryGoodsEveryListShowsOpensThroughTheDetailRouteAsTheSameGoods) {
    auto listed = everyListedGoods();
    // The checks sit inside the loop, so a walk that found little or nothing would pass unnoticed
    // without this floor.
    ASSERT_GT(listed.size(), 1000u);
    std::map<std::string, nlohmann::json> shownAs;
    std::set<std::string> lists;
    for (const auto& [list, goods] : listed) {
        std::string id = goods.value("goods_id", "");
        SCOPED_TRACE(list + ": " + id + " " + goods.value("goods_name", ""));
        // Cuts the list's path at its second slash, so that lists differing only in their
        // parameters count as one route: "Goods/getTagGoodsList_v1/tag_id/12" becomes
        // "Goods/getTagGoodsList_v1". The count of routes after the loop rests on this.
        lists.insert(list.substr(0, list.find('/', list.find('/') + 1)));
        nlohmann::json detail = api("Goods/getGoodsDetail/goods_id/" + id);
        ASSERT_EQ(detail.value("errno", -1), 0);
        nlohmann::json shown;
        for (const char* key : ShownKeys) {
            // A key missing on both sides compares null with null and agrees; a key missing on one
            // side only fails. That is why the names are checked for being non-empty further down.
            EXPECT_EQ(detail["data"].value(key, nlohmann::json()), goods.value(key, nlohmann::json())) << key;
            shown[key] = goods.value(key, nlohmann::json());
        }
        EXPECT_FALSE(goods.value("goods_name", "").empty());
        EXPECT_FALSE(goods.value("shop_name", "").empty());
        // emplace keeps the first entry for an id and returns it when the id comes again. Each
        // later sighting is thus compared with the first one, and a new id is compared with
        // itself.
        auto [known, added] = shownAs.emplace(id, shown);
        EXPECT_EQ(known->second, shown) << "an id shows one goods item on every list";
    }
    EXPECT_EQ(lists.size(), 8u) << testing::PrintToString(lists);
    // The counterpart of the loop: an id of no goods is answered with an error, so the errno of 0
    // asked for above does tell found goods from unknown ones.
    EXPECT_EQ(api("Goods/getGoodsDetail/goods_id/424242424242")["errno"], 10002) << "no list shows it";
}

TEST_F(GoodsCatalogueTest, AChannelACategoryAndASubCategoryListGoodsOfTheirKind) {
    struct Case {
        const char* list;
        const char* kind;
        // Every goods item carries one of the words, and each word is carried by one.
        std::vector<std::string> words;
    };
    // The first three rows ask for a home channel by its tag_id. The others keep tag_id at 0 and
    // name a category (3, 6) or sub-categories (301,302) in channels, where several are joined by
    // commas.
    const Case cases[] = {
        {"tag_id/12/status/1", "女装", {}},
        {"tag_id/21/status/2", "美食", {}},
        {"tag_id/52/status/1", "家居", {}},
        {"tag_id/0/is_yugao/0/status/1/is_recommend/1/channels/3", "女装", {}},
        {"tag_id/0/is_yugao/0/status/1/is_recommend/1/channels/6", "美食", {}},
        {"tag_id/0/is_yugao/0/status/1/is_recommend/1/channels/301,302", "女装", {"羽绒服", "连衣裙"}},
        {"tag_id/0/is_yugao/0/status/1/is_recommend/1/channels/601", "美食", {"坚果", "巴旦木", "核桃"}},
        {"tag_id/0/is_yugao/0/status/1/is_recommend/1/channels/901,902", "美妆", {"面膜", "口红", "眼影"}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.list);
        auto goods =
            devserver_tests::goodsOf(api(std::string("Goods/getTagGoodsList_v1/") + each.list + "/page/1/limit/40"));
        // An empty list would skip the loop, and a row without words would then pass with nothing
        // checked.
        ASSERT_FALSE(goods.empty());
        std::set<std::string> carried;
        for (const auto& item : goods) {
            std::string name = item.value("goods_name", "");
            EXPECT_EQ(kindOf(item), each.kind) << name;
            for (const std::string& word : each.words) {
                if (name.find(word) != std::string::npos) {
                    carried.insert(word);
                }
            }
            EXPECT_TRUE(each.words.empty() || !carried.empty()) << name;
        }
        // The set holds each word once, so equal sizes mean that every word turned up in some
        // name. For 301,302 both 羽绒服 and 连衣裙 must appear, which shows that neither sub-category
        // was dropped. A row without words compares 0 with 0.
        EXPECT_EQ(carried.size(), each.words.size()) << "the goods of every asked channel";
    }
    auto others = devserver_tests::goodsOf(api("Goods/getTagGoodsList_v1/tag_id/48/status/1/page/1/limit/40"));
    // The set folds repeated kinds together, so the check below asks for at least five different
    // ones, however many goods the list holds.
    std::set<std::string> kinds;
    for (const auto& item : others) {
        kinds.insert(kindOf(item));
    }
    EXPECT_GT(kinds.size(), 4u) << "a channel of no kind lists goods of every kind";
}

TEST_F(GoodsCatalogueTest, ASearchResultIsSoldByItsOwnShopWithItsOwnTip) {
    auto found =
        devserver_tests::goodsOf(api("Goods/getSearchKeywordsGoodsList_v2/keyword_name/饭盒/status/1/page/1/limit/40"));
    // Exactly one result is needed: the next line takes the first, and the values expected below
    // belong to that goods item alone.
    ASSERT_EQ(found.size(), 1u);
    nlohmann::json detail = api("Goods/getGoodsDetail/goods_id/" + found[0].value("goods_id", ""))["data"];
    EXPECT_EQ(detail.value("goods_name", ""), "不锈钢保温饭盒 多层");
    EXPECT_EQ(detail.value("shop_name", ""), "居家优选日用百货");
    EXPECT_EQ(detail.value("intro", ""), "三层分格，保温六小时");
    EXPECT_EQ(kindOf(detail), "家居");
}

TEST_F(GoodsCatalogueTest, TheHomeHeadersGroupBuyIsTheGroupBuyChannelsOwn) {
    nlohmann::json header = api("Fx/getArticleList_v1");
    nlohmann::json channel = api("Fx/getArticleList/channel_id/33/page/1/limit/40");
    // Guards the indexing below, which reads two entries from each reply.
    ASSERT_EQ(header.value("tuangou", nlohmann::json::array()).size(), 2u);
    for (size_t at = 0; at < 2; ++at) {
        // Whole records are compared, so every field must agree, and the header must show the
        // channel's first two offers in the channel's order.
        EXPECT_EQ(header["tuangou"][at], channel["data"][at]) << at;
    }
    // Two equal records could still both be the wrong ones, so the first is also pinned by its
    // name and id.
    EXPECT_EQ(header["tuangou"][0].value("goods_name", ""), "夏季凉席 竹席三件套");
    EXPECT_EQ(header["tuangou"][0].value("article_id", ""), "33001");
}

TEST_F(GoodsCatalogueTest, AGoodsBuyLinkLeadsToItsPageOnTheShopsHost) {
    // at() throws on an empty list, so the test fails here and does not go on with a missing item.
    nlohmann::json goods =
        devserver_tests::goodsOf(api("Goods/getTagGoodsList_v1/tag_id/15/status/1/page/1/limit/40")).at(0);
    std::string link = goods.value("goods_url_for_ios", "");
    std::string shops = m_server->shopsUrl();
    // rfind with position 0 matches only at the start of the link. The slash belongs to the check:
    // without it, a host on port 1234 would also match a link to port 12345. It also means that
    // the part cut off below is a path beginning with a slash.
    ASSERT_EQ(link.rfind(shops + "/", 0), 0u) << link;
    EXPECT_NE(shops, m_server->baseUrl()) << "no page of the app's own";
    EXPECT_EQ(goods.value("goods_short_url", ""), link);

    // The page is fetched over a real connection, because the shops have an address of their own
    // and the link must work there.
    httplib::Client shop(shops);
    auto page = shop.Get(link.substr(shops.size()));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    for (const char* key : {"goods_name", "price", "shop_name", "goods_image"}) {
        EXPECT_NE(page->body.find(goods.value(key, "")), std::string::npos) << key << "\n" << page->body;
    }
    auto missing = shop.Get("/item.htm?id=424242424242");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

// A goods item of a kind carries one of the kind's words in its name: what makes it belong there.
TEST(GoodsCatalogueKindsTest, EveryGoodsSitsInAKindItsNameBelongsTo) {
    // A word counts wherever it stands in the name, and may serve several kinds: 羽绒服 is listed for
    // both 女装 and 男装. The test therefore shows that a name fits its kind, not that it fits no
    // other. Goods of a new kind need a row here, and a name with none of its kind's words needs a
    // word added.
    const std::map<std::string, std::vector<std::string>> kinds = {
        {"女装", {"卫衣", "裤", "围巾", "羽绒服", "连衣裙", "毛衣", "大衣", "外套", "帽", "袖套"}},
        {"男装", {"羽绒服", "毛衣", "卫衣", "T恤", "手套", "夹克"}},
        {"鞋包", {"鞋", "靴", "包", "行李箱"}},
        {"美食",
         {"糖", "零食", "坚果", "果", "巴旦木", "核桃", "腰果", "扁桃仁", "姜茶", "柚子茶", "咖啡", "枸杞", "蜂蜜",
          "奶粉", "枣", "肉脯", "鱿鱼丝"}},
        {"美妆", {"面膜", "洗面奶", "护手霜", "口红", "卸妆", "面霜", "眼影", "腮红", "睫毛膏", "粉底"}},
        {"家居", {"杯", "四件套", "餐具", "毯", "水壶", "加湿器", "暖宝宝", "台灯", "收纳盒", "饭盒", "茶具", "凉席"}},
        {"数码", {"键盘", "耳机", "充电宝", "手机壳", "数据线", "手环"}},
        {"母婴", {"婴儿", "儿童", "早教", "积木", "乐高", "拼图"}},
        {"运动", {"跳绳"}},
    };
    // The catalogue is loaded straight from the fixtures, with no server, so this covers all its
    // goods and not just those that some list shows.
    devserver::GoodsCatalogue catalogue;
    catalogue.load(DEVSERVER_FIXTURES);
    ASSERT_GT(catalogue.size(), 400u);
    for (size_t index = 0; index < catalogue.size(); ++index) {
        std::string name = catalogue.nameOf(index);
        std::string kind = catalogue.item(index).value("kind", "");
        SCOPED_TRACE(std::to_string(catalogue.ownId(index)) + " " + name + " of " + kind);
        EXPECT_GT(catalogue.shelfOfGoods(index), 0) << "a kind the catalogue shelves";
        auto words = kinds.find(kind);
        // An assertion that stops the test, because the next check dereferences the iterator,
        // which must not be done at the end of the map. An item without a kind also ends here, as
        // the empty string has no row.
        ASSERT_NE(words, kinds.end()) << "a kind of the table";
        EXPECT_TRUE(std::any_of(words->second.begin(), words->second.end(), [&](const std::string& word) {
            return name.find(word) != std::string::npos;
        })) << "its name is none of its kind's";
    }
}

// Every goods record of every list names its shop's logo (a mall's, for goods listed as a mall sells
// them), and the group buys theirs: a picture the server serves, each shop's and mall's its own, no
// goods' or tag's picture.
TEST_F(GoodsCatalogueTest, EveryGoodsAndGroupBuyNamesItsOwnShopsLogoThatTheServerServes) {
    // Gathers the pictures that are no shop's logo: the tags' icons, the followed channels' icons
    // and the goods' own images.
    std::set<std::string> otherPictures;
    nlohmann::json tags = api("Subscribe/getTagListByType/type/1/object/0")["data"];
    for (const auto& tag : tags) {
        otherPictures.insert(tag.value("icon_url", ""));
    }
    nlohmann::json followed = api("Subscribe/getAllUserFollowList_v1")["data"];
    for (const auto& channel : followed["channel"]) {
        otherPictures.insert(channel["icons"].value("new_icon", ""));
    }
    // The shops are only collected at first. Their logos are compared after both loops, when
    // otherPictures is complete; checked on the way, a logo equal to the image of a later goods
    // item would slip through.
    std::vector<std::pair<std::string, nlohmann::json>> shops;
    for (const auto& [list, goods] : everyListedGoods()) {
        otherPictures.insert(goods.value("goods_image", ""));
        shops.emplace_back(list + ": " + goods.value("goods_name", ""), goods["shop"]);
    }
    nlohmann::json offers = api("Fx/getArticleList/channel_id/33/page/1/limit/40")["data"];
    ASSERT_FALSE(offers.empty());
    for (const auto& offer : offers) {
        shops.emplace_back("the group buy " + offer.value("goods_name", ""), offer["shop"]);
    }
    // Entries without a picture have put an empty string into the set; it is taken out so that the
    // count below covers real pictures only.
    otherPictures.erase("");
    ASSERT_GT(otherPictures.size(), 5u);
    // The two maps look at the pairs from both sides, which together makes shop and logo one to
    // one.
    std::map<std::string, std::string> logoOfShop;
    std::map<std::string, std::string> shopOfLogo;
    for (const auto& [where, shop] : shops) {
        SCOPED_TRACE(where);
        std::string id = shop.value("shop_id", "");
        std::string logo = shop.value("avatar", nlohmann::json::object()).value("tiny", "");
        ASSERT_FALSE(logo.empty()) << "the shop " << id << " has no logo";
        // emplace returns the entry already there, so a later sighting is held against the first.
        // If shop 1 shows logo A and later logo B, this line fails; if shop 2 then shows logo A,
        // the next one does, since A already belongs to shop 1.
        EXPECT_EQ(logoOfShop.emplace(id, logo).first->second, logo) << "one logo of the shop " << id;
        EXPECT_EQ(shopOfLogo.emplace(logo, id).first->second, id) << "the logo of another shop";
        EXPECT_FALSE(otherPictures.contains(logo)) << logo << " is another thing's picture";
    }
    EXPECT_GE(logoOfShop.size(), 14u) << "the shops of the lists and the malls";
    // Runs over the distinct logos, so each picture is asked for once however many goods share its
    // shop.
    for (const auto& [logo, shop] : shopOfLogo) {
        std::string base = m_server->baseUrl();
        // Must hold before the address is cut: answer() is given a path, and removing the base
        // leaves one that begins with "/static/".
        ASSERT_EQ(logo.rfind(base + "/static/", 0), 0u) << logo;
        auto served = m_server->answer("GET", logo.substr(base.size()), {});
        EXPECT_EQ(served.status, 200) << logo;
        // Only the start of the type is compared, so a logo may be in any image format.
        EXPECT_EQ(served.contentType.rfind("image/", 0), 0u) << logo;
    }
}

} // namespace

} // namespace goods_catalogue_test
