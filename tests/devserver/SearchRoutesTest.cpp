// The local server's search results: the goods whose names carry the keyword, in any case of its
// letters, and the goods of the kind it names, each once, on sale in status 1 and coming in status 2
// (ended goods in neither), ordered and paged as the request asks.
#include "CarriedWords.h"
#include "LocalServerTest.h"
#include "ShopUser.h"

#include "FixtureTimes.h"
#include "GoodsCatalogue.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace search_routes_test {

namespace {

using devserver_tests::carriesAny;

class SearchRoutesTest : public devserver_tests::LocalServerTest {
protected:
    void SetUp() override { startServerTakingEveryRequest(); }
    // The goods of one page of a search, asked with the search's pairs.
    nlohmann::json search(const std::string& pairs) {
        return json(m_client->Get("/index.php/Mobile/Goods/getSearchKeywordsGoodsList_v2/" + pairs))["data"];
    }
    static std::vector<std::string> names(const nlohmann::json& goods) {
        std::vector<std::string> listed;
        for (const auto& item : goods) {
            listed.push_back(item.value("goods_name", ""));
        }
        return listed;
    }
    static double price(const nlohmann::json& goods) { return std::stod(goods.value("price", std::string("0"))); }
    static int64_t start(const nlohmann::json& goods) { return std::stoll(goods.value("start_time", std::string())); }
};

TEST_F(SearchRoutesTest, AKeywordFindsTheGoodsWhoseNamesCarryItInEitherCase) {
    EXPECT_EQ(names(search("keyword_name/保温/status/1/page/1/limit/40")),
              (std::vector<std::string>{"便携保温杯 316不锈钢", "不锈钢保温饭盒 多层"}));
    auto coming = search("keyword_name/保温/status/2/page/1/limit/40");
    EXPECT_EQ(names(coming), (std::vector<std::string>{"不锈钢保温杯 男女学生便携水杯 500ml"}));
    EXPECT_GT(start(coming[0]), devserver::FixtureMoment) << "an advance notice";
    EXPECT_EQ(names(search("keyword_name/l码/status/1/page/1/limit/40")), (std::vector<std::string>{"婴儿尿不湿 L码"}));
    EXPECT_TRUE(search("keyword_name/潜水艇/status/1/page/1/limit/40").empty());
    EXPECT_TRUE(search("keyword_name/坚果大礼包/status/1/page/1/limit/40").empty()) << "its sale has ended";
    EXPECT_TRUE(search("keyword_name/坚果大礼包/status/2/page/1/limit/40").empty());
}

TEST_F(SearchRoutesTest, ANamedKeywordsLongListIsSortedAndPagedAsAsked) {
    std::vector<nlohmann::json> listed;
    for (int page = 1; page <= 4; ++page) {
        auto goods =
            search("keyword_name/连衣裙/status/1/sort_type/2/sort_rule/2/page/" + std::to_string(page) + "/limit/40");
        EXPECT_EQ(goods.size(), page < 3 ? 40u : page == 3 ? 10u : 0u) << page;
        listed.insert(listed.end(), goods.begin(), goods.end());
    }
    ASSERT_EQ(listed.size(), 90u);
    std::vector<std::string> ids;
    std::vector<std::string> names;
    for (size_t at = 0; at < listed.size(); ++at) {
        EXPECT_NE(listed[at].value("goods_name", "").find("连衣裙"), std::string::npos);
        EXPECT_LE(start(listed[at]), devserver::FixtureMoment) << "on sale";
        if (at > 0) {
            EXPECT_LE(price(listed[at - 1]), price(listed[at])) << "price, low to high";
        }
        ids.push_back(listed[at].value("goods_id", ""));
        names.push_back(listed[at].value("goods_name", ""));
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "every goods item has an id of its own";
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "no goods item is listed twice";

    auto dearFirst = search("keyword_name/连衣裙/status/1/sort_type/2/sort_rule/1/page/1/limit/40");
    EXPECT_GE(price(dearFirst.front()), price(dearFirst.back()));
    EXPECT_EQ(search("keyword_name/连衣裙/status/2/page/1/limit/40").size(), 12u);
}

// A word of a kind and the goods a shop's search for it finds besides those whose names carry it: the
// goods of `kind` whose names carry one of `kindNames` (none listed: all of them).
struct KindWord {
    const char* word;
    const char* kind;
    std::vector<std::string> kindNames;
};

const KindWord KindWords[] = {
    {"坚果", "美食", {"坚果", "巴旦木", "碧根果", "夏威夷果", "开心果", "核桃", "腰果", "扁桃仁"}},
    {"零食",
     "美食",
     {"零食", "坚果", "巴旦木", "碧根果", "夏威夷果", "开心果", "纸皮核桃", "核桃仁", "腰果", "扁桃仁", "牛轧糖",
      "肉脯", "芒果干", "鱿鱼丝"}},
    {"面膜", "", {}},
    {"护肤", "美妆", {"面膜", "洗面奶", "护手霜", "卸妆", "面霜"}},
    {"彩妆", "美妆", {"口红", "眼影", "粉底", "睫毛膏", "腮红"}},
    {"运动", "运动", {}},
    {"美食", "美食", {}},
    {"数码", "数码", {}},
    {"羽绒服", "", {}},
    {"围巾", "", {}},
    {"跳绳", "", {}},
    {"运动鞋", "鞋包", {"运动鞋", "慢跑鞋", "跑步鞋"}},
    {"靴子", "鞋包", {"靴"}},
    {"童鞋", "鞋包", {"童鞋", "儿童"}},
};

bool foundBy(const KindWord& search, const std::string& name, const std::string& kind) {
    if (name.find(search.word) != std::string::npos) {
        return true;
    }
    return kind == search.kind &&
           (search.kindNames.empty() || std::ranges::any_of(search.kindNames, [&](const auto& word) {
                return name.find(word) != std::string::npos;
            }));
}

TEST(SearchKindWordsTest, ASearchForAKindsWordFindsTheGoodsOfThatKindOnSaleAndComing) {
    devserver::GoodsCatalogue catalogue;
    catalogue.load(DEVSERVER_FIXTURES);
    devserver_tests::ShopUser shop;
    for (const KindWord& search : KindWords) {
        SCOPED_TRACE(search.word);
        std::set<std::string> expected;
        for (size_t index = 0; index < catalogue.size(); ++index) {
            if (foundBy(search, catalogue.nameOf(index), catalogue.item(index).value("kind", "")) &&
                catalogue.stateAt(index, shop.now()) != devserver::SaleState::Ended) {
                expected.insert(std::to_string(catalogue.ownId(index)));
            }
        }
        std::set<std::string> found;
        size_t onSale = 0;
        for (const char* status : {"1", "2"}) {
            for (const auto& goods : shop.allPages(std::string("Goods/getSearchKeywordsGoodsList_v2/keyword_name/") +
                                                   search.word + "/status/" + status)) {
                EXPECT_TRUE(found.insert(goods.value("goods_id", "")).second) << "listed once";
                onSale += status == std::string("1") ? 1 : 0;
            }
        }
        EXPECT_GE(onSale, 1u) << "the shop sells goods of the kind";
        EXPECT_EQ(found, expected);
    }
}

// A word, the words of names that end what their goods are with it (the first word of the name), and
// those it only sits inside: a shop's search lists the goods the word names first, whatever the sort.
struct RankedWord {
    const char* word;
    std::vector<std::string> naming;
    std::vector<std::string> inside;
};

const RankedWord RankedWords[] = {
    {"包", {"托特包", "双肩包", "腰包", "斜挎包", "大礼包"}, {"面包服", "全包", "20包"}},
    {"杯", {"马克杯", "保温杯", "水杯", "玻璃杯"}, {"30杯"}},
    {"茶", {"姜茶", "柚子茶"}, {"茶具", "茶隔"}},
};

// A sort the search screen asks for ("sort_type" and "sort_rule"), and the value of a goods record it
// orders by, rising or falling; none: the shop's own order.
struct Sort {
    const char* pairs;
    std::function<double(const nlohmann::json&)> value;
    bool rising = true;
};

double numberIn(const nlohmann::json& goods, const char* key) {
    return std::stod(goods.value(key, std::string("0")));
}

const Sort Sorts[] = {
    {"sort_type/1/sort_rule/1", nullptr},
    {"sort_type/2/sort_rule/2", [](const nlohmann::json& goods) { return numberIn(goods, "price"); }, true},
    {"sort_type/2/sort_rule/1", [](const nlohmann::json& goods) { return numberIn(goods, "price"); }, false},
    {"sort_type/5/sort_rule/2", [](const nlohmann::json& goods) { return numberIn(goods, "collection_count"); }, true},
    {"sort_type/5/sort_rule/1", [](const nlohmann::json& goods) { return numberIn(goods, "collection_count"); }, false},
    {"sort_type/6/sort_rule/1", [](const nlohmann::json& goods) { return numberIn(goods, "start_time"); }, false},
};

TEST_F(SearchRoutesTest, ASearchListsTheGoodsItsWordNamesFirstAtEverySortEachPartInTheSortsOrder) {
    devserver_tests::ShopUser shop;
    for (const RankedWord& ranked : RankedWords) {
        std::set<bool> namedOrNot;
        for (const Sort& sort : Sorts) {
            for (const char* status : {"1", "2"}) {
                std::string list = "keyword_name/" + std::string(ranked.word) + "/status/" + status + "/" + sort.pairs;
                SCOPED_TRACE(list);
                nlohmann::json whole = search(list + "/page/1/limit/100");
                std::vector<std::string> paged;
                for (const auto& goods : shop.allPages("Goods/getSearchKeywordsGoodsList_v2/" + list, 3)) {
                    paged.push_back(goods.value("goods_name", ""));
                }
                EXPECT_EQ(paged, names(whole)) << "the same order page by page";
                bool insideMet = false;
                for (size_t at = 0; at < whole.size(); ++at) {
                    std::string name = whole[at].value("goods_name", "");
                    bool named = carriesAny(name, ranked.naming);
                    EXPECT_TRUE(named || carriesAny(name, ranked.inside)) << name;
                    EXPECT_FALSE(named && insideMet) << name << " after goods the word only sits inside";
                    if (sort.value && at > 0 &&
                        named == carriesAny(whole[at - 1].value("goods_name", ""), ranked.naming)) {
                        double before = sort.value(whole[at - 1]);
                        double value = sort.value(whole[at]);
                        EXPECT_TRUE(sort.rising ? before <= value : before >= value) << name << " after " << before;
                    }
                    insideMet = insideMet || !named;
                    namedOrNot.insert(named);
                }
            }
        }
        EXPECT_EQ(namedOrNot.size(), 2u) << "goods it names and goods it sits inside";
    }
}

// A shopper's word for a kind of goods for someone, the word of that kind's names, and how many goods
// on sale it finds at least: those for them and those for everyone, sold for both (男女同款), as the
// lists' "sex" counts them for both.
struct WordForWhom {
    const char* word;
    const char* kindWord;
    devserver::Audience whom;
    size_t onSale;
};

const WordForWhom WordsForWhom[] = {
    {"女鞋", "鞋", devserver::Audience::Women, 4},         {"男鞋", "鞋", devserver::Audience::Men, 4},
    {"女毛衣", "毛衣", devserver::Audience::Women, 4},     {"男毛衣", "毛衣", devserver::Audience::Men, 4},
    {"女卫衣", "卫衣", devserver::Audience::Women, 2},     {"男卫衣", "卫衣", devserver::Audience::Men, 1},
    {"女保温杯", "保温杯", devserver::Audience::Women, 1}, {"男保温杯", "保温杯", devserver::Audience::Men, 1},
};

TEST(SearchKindWordsTest, AWordForAKindForSomeoneFindsThatKindsGoodsForThemAndThoseSoldForBoth) {
    devserver::GoodsCatalogue catalogue;
    catalogue.load(DEVSERVER_FIXTURES);
    devserver_tests::ShopUser shop;
    for (const WordForWhom& search : WordsForWhom) {
        SCOPED_TRACE(search.word);
        // The goods of each status's list by id: on sale (1) and coming (2).
        std::map<std::string, std::set<std::string>> expected;
        for (size_t index = 0; index < catalogue.size(); ++index) {
            devserver::SaleState state = catalogue.stateAt(index, shop.now());
            devserver::Audience whom = catalogue.audienceOf(index);
            if (catalogue.nameOf(index).find(search.kindWord) != std::string::npos &&
                (whom == search.whom || whom == devserver::Audience::Everyone) &&
                state != devserver::SaleState::Ended) {
                expected[state == devserver::SaleState::OnSale ? "1" : "2"].insert(
                    std::to_string(catalogue.ownId(index)));
            }
        }
        EXPECT_GE(expected["1"].size(), search.onSale);
        for (const char* status : {"1", "2"}) {
            std::set<std::string> found;
            for (const auto& goods : shop.allPages(std::string("Goods/getSearchKeywordsGoodsList_v2/keyword_name/") +
                                                   search.word + "/status/" + status)) {
                found.insert(goods.value("goods_id", ""));
            }
            EXPECT_EQ(found, expected[status]) << "status " << status;
        }
    }
}

} // namespace

} // namespace search_routes_test
