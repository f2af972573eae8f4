// Every text the local server writes about a goods item speaks of that goods item, and every figure in
// it agrees with what it counts. One table names each reply field that speaks of a goods item and how
// a person comes to read all of it: the tip of every goods item, the editors' comment on each goods the
// hot tab ranks, for whomever it is asked, the words under each watched goods' curve and how long it
// has been watched, and the titles the shared list and the group buys give their goods. Each text is
// read beside its goods: a word said of one sort of goods alone fits that goods' name or kind, no word
// denies what its name says, no men's goods is sold on a woman's look, a title is its goods' name, and
// a curve's words count that curve.
#include "CarriedWords.h"
#include "ShopUser.h"

#include "GoodsCatalogue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace goods_words_test {

namespace {

using devserver_tests::carriesAny;
using devserver_tests::ShopUser;

// A text a reply writes about a goods item: where it was read, the goods item it is about (nothing:
// none of the catalogue), the text, and the curve when it speaks of one.
struct Said {
    std::string where;
    std::optional<size_t> goods;
    std::string text;
    nlohmann::json curve;
};

// What a field's texts are held to beyond speaking of their goods.
enum class Kind {
    // A tip: every goods item has one.
    Tip,
    // Words a goods item may go without (an empty text says nothing, and shows none).
    Words,
    // A title: the goods' own name.
    Title,
    // Words of a curve: each figure counts the curve (its days, its falls, its rises).
    CurveWords,
    // How long a goods item has been watched, where the list says it: at least the days its curve
    // shows, less today.
    Watched,
};

// A reply field that speaks of goods, and every text a person reads of it.
struct Field {
    const char* name;
    Kind kind;
    std::function<std::vector<Said>(ShopUser&, const devserver::GoodsCatalogue&)> read;
};

std::optional<size_t> goodsOfId(const devserver::GoodsCatalogue& catalogue, const nlohmann::json& id) {
    std::string text = id.is_string() ? id.get<std::string>() : id.dump();
    return text.empty() || text.find_first_not_of("0123456789") != std::string::npos
               ? std::nullopt
               : catalogue.goodsItemOf(std::stoll(text));
}

std::optional<size_t> goodsNamed(const devserver::GoodsCatalogue& catalogue, const std::string& name) {
    for (size_t index = 0; index < catalogue.size(); ++index) {
        if (catalogue.nameOf(index) == name) {
            return index;
        }
    }
    return std::nullopt;
}

// The tip every goods item's detail shows ("details_words", the buy page's bar, and "intro").
std::vector<Said> tips(ShopUser& shop, const devserver::GoodsCatalogue& catalogue) {
    std::vector<Said> said;
    for (size_t index = 0; index < catalogue.size(); ++index) {
        std::string id = std::to_string(catalogue.ownId(index));
        nlohmann::json goods = shop.get("Goods/getGoodsDetail/goods_id/" + id)["data"];
        for (const char* key : {"details_words", "intro"}) {
            said.push_back({std::string("the detail of ") + id + ", " + key, index, goods.value(key, ""), nullptr});
        }
    }
    return said;
}

// The hot tab's rows on sale and coming, for everyone, men and women, with the editors' comments.
std::vector<Said> hotComments(ShopUser& shop, const devserver::GoodsCatalogue& catalogue) {
    std::vector<Said> said;
    for (const char* sex : {"0", "1", "2"}) {
        for (const char* status : {"1", "2"}) {
            std::string list = std::string("Goods/getTagGoodsList_v1/tag_id/76/sort_type/1/sort_rule/1/sex/") + sex +
                               "/status/" + status;
            for (const auto& goods : shop.allPages(list)) {
                said.push_back({list, goodsOfId(catalogue, goods["goods_id"]), goods.value("words", ""), nullptr});
            }
        }
    }
    return said;
}

// The watch list of a user who watches a goods item on sale besides those every user starts with, as
// it stands when watched, a day later (when the first of those has been taken off) and three days
// after the watch.
std::vector<nlohmann::json> watchEntries(ShopUser& shop) {
    std::vector<nlohmann::json> entries;
    shop.watch("5149");
    for (int days : {0, 1, 2}) {
        shop.passDays(days);
        nlohmann::json list = shop.watched();
        entries.insert(entries.end(), list["data"].begin(), list["data"].end());
    }
    return entries;
}

std::vector<Said> curveWords(ShopUser& shop, const devserver::GoodsCatalogue& catalogue) {
    std::vector<Said> said;
    for (const auto& entry : watchEntries(shop)) {
        for (const auto& words : entry.value("curve_word", nlohmann::json::array())) {
            said.push_back({"the watch list", goodsOfId(catalogue, entry["goodsInfo"]["goods_id"]),
                            words.is_string() ? words.get<std::string>() : words.dump(), entry["curve"]});
        }
    }
    return said;
}

std::vector<Said> watchedDays(ShopUser& shop, const devserver::GoodsCatalogue& catalogue) {
    std::vector<Said> said;
    for (const auto& entry : watchEntries(shop)) {
        said.push_back({"the watch list", goodsOfId(catalogue, entry["goodsInfo"]["goods_id"]), entry.value("ding", ""),
                        entry["curve"]});
    }
    return said;
}

// The titles of the shared list's goods out of articles and of the group buys.
std::vector<Said> titles(ShopUser& shop, const devserver::GoodsCatalogue& catalogue) {
    std::vector<Said> said;
    for (const auto& entry : shop.allPages("Fx/getUserAttention/device_id/d1", 100)) {
        if (entry.value("object_type", -1) == 2) {
            const nlohmann::json& goods = entry["goods_info"];
            said.push_back(
                {"the shared list", goodsOfId(catalogue, goods["goods_id"]), goods.value("title", ""), nullptr});
        }
    }
    for (const auto& offer : shop.allPages("Fx/getArticleList/channel_id/33")) {
        std::optional<size_t> goods = goodsNamed(catalogue, offer.value("goods_name", ""));
        std::string where = "the group buy " + offer.value("article_id", "");
        said.push_back({where, goods, offer.value("article_title", ""), nullptr});
    }
    return said;
}

const Field Fields[] = {
    {"the tip", Kind::Tip, tips},
    {"the hot tab's editors' comment (words)", Kind::Words, hotComments},
    {"the words under a watched goods' curve (curve_word)", Kind::CurveWords, curveWords},
    {"how long a goods has been watched (ding)", Kind::Watched, watchedDays},
    {"a title", Kind::Title, titles},
};

// Words said of one sort of goods alone, and what makes a goods item of that sort: a word its name
// carries, or its kind.
struct OneSortsWords {
    std::vector<std::string> words;
    std::vector<std::string> nameWords;
    std::vector<std::string> kinds;
};

const OneSortsWords WordsOfOneSort[] = {
    {{"隔层", "收纳不乱", "肩带", "背一天", "电脑", "A4"}, {"包", "箱"}, {}},
    {{"鞋底", "软底", "鞋面", "鞋身", "鞋舌", "久走", "脚", "穿脱"}, {"鞋", "靴"}, {}},
    {{"万向轮", "拉杆", "登机"}, {"箱"}, {}},
    {{"充绒", "绒含量"}, {"羽绒"}, {}},
    {{"羊羔绒"}, {"羊羔绒"}, {}},
    {{"长绒棉", "全棉", "纯棉"}, {"棉", "T恤"}, {}},
    {{"床品", "被套", "床单"}, {"四件套"}, {}},
    {{"保温"}, {"保温"}, {}},
    {{"孩子", "宝宝", "小朋友", "早教", "亲子"}, {"儿童", "婴儿", "童", "早教", "积木", "乐高", "拼图", "绘本"}, {}},
    {{"不起球", "掉毛", "版型", "显瘦", "内搭", "外穿", "单穿", "机洗"}, {}, {"女装", "男装"}},
    {{"好闻", "香味", "味道"}, {}, {"美妆", "美食"}},
    {{"好吃", "口感", "入口", "解馋", "嚼", "冲泡", "冲调", "冲一杯"}, {}, {"美食"}},
    {{"敏感肌", "干皮", "补水", "保湿", "上妆", "持妆", "显色", "晕染", "服帖", "卸妆"}, {}, {"美妆"}},
    {{"续航", "充电", "快充", "蓝牙", "降噪", "毫安"}, {}, {"数码"}},
};
// A word of a name, and the words that would deny it.
const std::pair<std::string, std::vector<std::string>> DeniedWords[] = {
    {"帆布", {"牛皮", "真皮"}}, {"轻薄", {"加厚"}},     {"宽松", {"收腰"}}, {"纯棉", {"速干"}},
    {"速干", {"纯棉"}},         {"马海毛", {"不掉毛"}}, {"无袖", {"四季"}},
};
// What is said of a woman's look, never of goods for men.
const std::vector<std::string> WomensLookWords = {"显瘦", "小个子", "慵懒", "收腰", "裙"};

// The prices of a curve's days that have one (an "n" marks a day the helper did not check itself).
std::vector<double> pricesOf(const nlohmann::json& curve) {
    std::vector<double> prices;
    for (const auto& point : curve) {
        std::string text = point.is_string() ? point.get<std::string>() : point.is_number() ? point.dump() : "";
        if (size_t mark = text.find('n'); mark != std::string::npos) {
            text.erase(mark, 1);
        }
        if (!text.empty()) {
            prices.push_back(std::stod(text));
        }
    }
    return prices;
}

// Reads a text piece by piece: fixed words and whole numbers, in order.
class TextReader {
public:
    explicit TextReader(std::string_view text) : rest_(text) {}

    bool take(std::string_view word) {
        if (rest_.substr(0, word.size()) != word) {
            return false;
        }
        rest_.remove_prefix(word.size());
        return true;
    }

    std::optional<int> takeNumber() {
        size_t digits = 0;
        while (digits < rest_.size() && digits < 6 && rest_[digits] >= '0' && rest_[digits] <= '9') {
            ++digits;
        }
        if (digits == 0) {
            return std::nullopt;
        }
        int number = std::stoi(std::string(rest_.substr(0, digits)));
        rest_.remove_prefix(digits);
        return number;
    }

    // A number between two words, as in 降价4次.
    std::optional<int> takeCount(std::string_view before, std::string_view after) {
        TextReader trial = *this;
        if (!trial.take(before)) {
            return std::nullopt;
        }
        std::optional<int> number = trial.takeNumber();
        if (!number || !trial.take(after)) {
            return std::nullopt;
        }
        *this = trial;
        return number;
    }

    bool atEnd() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

// The days, falls and rises a curve's words count: 最近N天价格没有变化, or 最近N天 with 降价N次 and/or
// 涨价N次 (a comma between them).
struct CountedChanges {
    int days = 0;
    int falls = 0;
    int rises = 0;
};

std::optional<CountedChanges> countedChangesOf(const std::string& text) {
    TextReader reader(text);
    std::optional<int> days = reader.takeCount("最近", "天");
    if (!days) {
        return std::nullopt;
    }
    if (reader.take("价格没有变化")) {
        return reader.atEnd() ? std::optional(CountedChanges{*days, 0, 0}) : std::nullopt;
    }
    std::optional<int> falls = reader.takeCount("降价", "次");
    if (falls) {
        reader.take("，");
    }
    std::optional<int> rises = reader.takeCount("涨价", "次");
    if ((!falls && !rises) || !reader.atEnd()) {
        return std::nullopt;
    }
    return CountedChanges{*days, falls.value_or(0), rises.value_or(0)};
}

// The count a curve's words give, checked against the curve; a text of figures no check knows, or of
// none but the words of a price class, fails.
void checkCurveWords(const Said& said) {
    static const std::vector<std::string> classWords = {"开抢前价格", "商品已下架，上架后会告诉你",
                                                        "价格有变化会第一时间告诉你"};
    std::vector<double> prices = pricesOf(said.curve);
    int falls = 0;
    int rises = 0;
    for (size_t at = 1; at < prices.size(); ++at) {
        long before = std::lround(prices[at - 1] * 100);
        long after = std::lround(prices[at] * 100);
        falls += after < before ? 1 : 0;
        rises += after > before ? 1 : 0;
    }
    if (std::optional<CountedChanges> counted = countedChangesOf(said.text)) {
        EXPECT_EQ(static_cast<size_t>(counted->days), said.curve.size()) << "the days the curve shows";
        EXPECT_EQ(counted->falls, falls) << "its falls";
        EXPECT_EQ(counted->rises, rises) << "its rises";
    } else {
        EXPECT_TRUE(std::find(classWords.begin(), classWords.end(), said.text) != classWords.end())
            << "words the curve does not count";
    }
}

// How long the helper has watched a goods item covers the days its curve shows, today's included.
void checkWatchedDays(const Said& said) {
    TextReader reader(said.text);
    std::optional<int> days = reader.takeCount("小助手已经帮你盯了", "天");
    if (days && reader.atEnd()) {
        EXPECT_GE(static_cast<size_t>(*days) + 1, said.curve.size()) << "fewer days than its curve shows";
    } else {
        EXPECT_EQ(said.text.find_first_of("0123456789"), std::string::npos) << "a figure nothing counts";
    }
}

void checkSpeaksOfItsGoods(const Said& said, const std::string& name, const std::string& kind, bool forMen) {
    for (const OneSortsWords& sort : WordsOfOneSort) {
        if (carriesAny(said.text, sort.words)) {
            bool ofSort = carriesAny(name, sort.nameWords) ||
                          std::find(sort.kinds.begin(), sort.kinds.end(), kind) != sort.kinds.end();
            EXPECT_TRUE(ofSort) << "said of goods of another sort (" << sort.words.front() << ")";
        }
    }
    for (const auto& [nameWord, denied] : DeniedWords) {
        if (name.find(nameWord) != std::string::npos) {
            EXPECT_FALSE(carriesAny(said.text, denied)) << "denies " << nameWord;
        }
    }
    if (forMen) {
        EXPECT_FALSE(carriesAny(said.text, WomensLookWords)) << "a woman's look";
    }
}

TEST(GoodsWordsTest, EveryTextOfAGoodsSpeaksOfThatGoodsAndEveryFigureAgreesWithWhatItCounts) {
    devserver::GoodsCatalogue catalogue;
    catalogue.load(DEVSERVER_FIXTURES);
    ASSERT_GT(catalogue.size(), 400u);
    for (const Field& field : Fields) {
        SCOPED_TRACE(field.name);
        ShopUser shop;
        std::vector<Said> said = field.read(shop, catalogue);
        EXPECT_GT(said.size(), 5u) << "a person reads the field";
        size_t spoken = 0;
        for (const Said& one : said) {
            ASSERT_TRUE(one.goods.has_value()) << one.where << ": no goods of the catalogue";
            std::string name = catalogue.nameOf(*one.goods);
            SCOPED_TRACE(one.where + ": " + name + ": " + one.text);
            EXPECT_TRUE(!one.text.empty() || field.kind == Kind::Words || field.kind == Kind::Watched)
                << "says nothing";
            spoken += one.text.empty() ? 0 : 1;
            if (field.kind == Kind::Title) {
                EXPECT_EQ(one.text, name);
                continue;
            }
            checkSpeaksOfItsGoods(one, name, catalogue.item(*one.goods).value("kind", ""),
                                  catalogue.audienceOf(*one.goods) == devserver::Audience::Men);
            if (field.kind == Kind::CurveWords) {
                checkCurveWords(one);
            } else if (field.kind == Kind::Watched) {
                checkWatchedDays(one);
            }
        }
        EXPECT_GT(spoken, 0u) << "none of them says anything";
    }
}

} // namespace

} // namespace goods_words_test
