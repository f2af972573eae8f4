/*
 * Checks how MMJsonPaserManager turns goods objects from the server into GoodsModel records. There
 * are three readers: for a general feed, for the feed of one tag, and for goods within an article.
 * They share much of their input but differ in keys, fallbacks and the handling of bad tags. Most
 * cases start from the full sample made by feedGoods, change a few keys and read it again, often
 * with both feed readers to show where they part. Times in the sample follow the test app's clock,
 * because the price range depends on the time left.
 */
#include "GoodsModel.h"
#include "MMJsonPaserManager.h"
#include "ShopModel.h"
#include "TagModel.h"
#include "TestApp.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace goods_readers_test {

namespace {

using testing_support::TestApp;

// A goods object of a general feed as the server sends it, with numbers sent as texts where the
// server does so.
kit::Value feedGoods(double now) {
    // The sale began an hour before now and ends a day after it, so time-dependent fields start
    // out valid. Some values are set against each other: is_baoyou is 0 while activity 54 makes
    // the goods ship free, and the template text starts with a number too large to be used. Of the
    // five tags only 5 and 7 are usable; the others are a null, one with a null id and one whose
    // name is an object. Changing any of these affects several tests.
    return {
        {"goods_id", "3000000123"},
        {"goods_name", "韩都衣舍 2026冬季新款 加厚羊毛大衣 女"},
        {"goods_image", "http://img.example.com/bao/uploaded/i1/coat.jpg"},
        {"goods_min_image", "http://img.example.com/bao/uploaded/i1/coat_200x200.jpg"},
        {"goods_short_url", "http://s.click.example.com/t?e=m%3D2%26s%3D1"},
        {"goods_new_url", "http://s.click.example.com/new?id=3000000123"},
        {"goods_url_for_ios", ""},
        {"stop_time", static_cast<int64_t>(now) + 86400},
        {"start_time", std::to_string(static_cast<int64_t>(now) - 3600)},
        {"price", "199.90"},
        {"lprice", 189.5},
        {"mprice", "259"},
        {"market_price", "599.00"},
        {"price_flag", "1"},
        {"is_baoyou", 0},
        {"goods_image_height", "800"},
        {"goods_image_width", 640},
        {"radar_tip", "近30天最低价"},
        {"has_wap", "1"},
        {"channel_id", "12"},
        {"collection_num", "2345"},
        {"collection_status", 1},
        {"last_create_time_gid", "1797030000_3000000123"},
        {"details_words", "拍下立减20元"},
        {"first_create_time", 1797030000},
        {"24_hour_hot_count", "87"},
        {"activity", {{"activity_id", "54"}, {"activity_name", "双12包邮专场"}}},
        {"shop",
         {{"shop_id", "2200000001"},
          {"shop_name", "韩都衣舍旗舰店"},
          {"intro", "天猫"},
          {"avatar", {{"big", "http://img.example.com/shop_b.png"}, {"tiny", "http://img.example.com/shop_t.png"}}}}},
        {"goods_tag",
         kit::Value::array({nullptr,
                            {{"tag_id", 5}, {"tag_name", "女装"}, {"valid_num", "120"}, {"temp_template", "2"}},
                            {{"tag_id", nullptr}, {"tag_name", "y"}},
                            {{"tag_id", 6}, {"tag_name", {{"broken", true}}}},
                            {{"tag_id", "7"}, {"tag_name", "大衣"}, {"tag_desc", nullptr}}})},
        {"template", {{"12", "12_4"}}},
    };
}

class GoodsReadersTest : public ::testing::Test {
protected:
    std::shared_ptr<MMJsonPaserManager> paser() { return MMJsonPaserManager::sharedPaser(); }
    // The id is what counts for the tag feed, where it picks the entry under "template". The name
    // is the same for all.
    std::shared_ptr<TagModel> tag(int64_t id) {
        std::shared_ptr<TagModel> made = TagModel::initTag();
        made->tag_id = id;
        made->tagName = "女装";
        return made;
    }
    // Reads the app's own clock, so the sample's times and the time left are measured on the same
    // scale.
    double now() { return app.clock().now(); }

    TestApp app;
};

TEST_F(GoodsReadersTest, FeedGoodsFillsEveryFieldByTheValueRule) {
    std::shared_ptr<GoodsModel> goods = paser()->jsonPaserOneGoodsWithDictionary(feedGoods(now()));
    ASSERT_TRUE(goods);
    EXPECT_EQ(goods->feed_id, 3000000123);
    EXPECT_EQ(goods->title, "韩都衣舍 2026冬季新款 加厚羊毛大衣 女");
    EXPECT_EQ(goods->goods_min_image, "http://img.example.com/bao/uploaded/i1/coat_200x200.jpg");
    EXPECT_EQ(goods->goods_short_url, "http://s.click.example.com/t?e=m%3D2%26s%3D1");
    EXPECT_EQ(goods->goods_url_for_ios, "");
    EXPECT_EQ(goods->goods_endtime, static_cast<int64_t>(now()) + 86400);
    EXPECT_EQ(goods->publish_time, static_cast<int64_t>(now()) - 3600);
    EXPECT_DOUBLE_EQ(goods->price, 199.9);
    EXPECT_DOUBLE_EQ(goods->radar_lprice, 189.5);
    EXPECT_DOUBLE_EQ(goods->radar_mprice, 259);
    EXPECT_DOUBLE_EQ(goods->marketPrice, 599);
    EXPECT_TRUE(goods->priceFlag);
    EXPECT_EQ(goods->goods_image_height, 800);
    EXPECT_EQ(goods->goods_image_width, 640);
    EXPECT_EQ(goods->radar_tip, "近30天最低价");
    EXPECT_TRUE(goods->has_wap);
    EXPECT_EQ(goods->channelID, 12);
    EXPECT_EQ(goods->collection_count, 2345);
    EXPECT_EQ(goods->collection_status, 1);
    EXPECT_EQ(goods->last_create_time_gid, 1797030000) << "the leading integer of the text";
    EXPECT_EQ(goods->details_words, "拍下立减20元");
    EXPECT_EQ(goods->first_create_time, 1797030000);
    EXPECT_EQ(goods->hotGoods_count, 87);
    EXPECT_EQ(goods->activityname, "双12包邮专场");
    EXPECT_EQ(goods->activity_id, 54);
    EXPECT_TRUE(goods->is_freeShip) << "activity 54 with a shop ships free whatever is_baoyou says";
    // A low price of 189.5 and a high price of 259 form a range, and a day is left, well over the
    // limit for a general feed.
    EXPECT_TRUE(goods->hasPriceRate);
    ASSERT_TRUE(goods->shopModel);
    EXPECT_EQ(goods->shopModel->shopID, 2200000001);
    EXPECT_EQ(goods->shopModel->shopName, "韩都衣舍旗舰店");
    EXPECT_EQ(goods->shopModel->shopIntro, "天猫");
    EXPECT_EQ(goods->shopModel->bigLogo, "http://img.example.com/shop_b.png");
    EXPECT_EQ(goods->shopModel->tinyLogo, "http://img.example.com/shop_t.png");
    // The text is "12_4": 12 is not below eleven, so the next number, 4, is taken.
    EXPECT_EQ(goods->cellTemplate, 4);
    EXPECT_FALSE(goods->tagModel);
    // Although channel_id is read above, the sample has no "channel" object either, so the tag
    // feed test adds one to show the difference.
    EXPECT_EQ(goods->channelName, "") << "only a tag's feed reads the channel name";

    ASSERT_EQ(goods->tagArray.size(), 2u) << "null, null id and unreadable entries are skipped";
    EXPECT_EQ(goods->tagArray[0]->tag_id, 5);
    // The count arrives as the text "120" under valid_num, and the template under temp_template as
    // "2", so both the key names and the types change on the way.
    EXPECT_EQ(goods->tagArray[0]->effectCnt, 120);
    EXPECT_EQ(goods->tagArray[0]->cellTemplate, 2);
    EXPECT_EQ(goods->tagArray[0]->tagType, 1);
    // The sample sends no width, so the reader works it out itself. The check only asks for more
    // than 2, as the exact number depends on how the text is measured.
    EXPECT_GT(goods->tagArray[0]->nameWidth, 2);
    EXPECT_EQ(goods->tagArray[1]->tag_id, 7);
    // The null tag_desc of this entry does not cost it its place: null is refused for a tag's id,
    // not for its description.
    EXPECT_EQ(goods->tagArray[1]->tagName, "大衣");
}

TEST_F(GoodsReadersTest, TagFeedGoodsReadsItsOwnKeysAndTheTagsTemplate) {
    // A copy of the sample, extended with the keys that only matter in a tag's feed. Flags are
    // sent as texts here: "true" reads as true and "0" as false.
    kit::Value dictionary = feedGoods(now());
    dictionary["channel"] = {{"channel_name", "服饰"}};
    dictionary["sale_count"] = "1520";
    dictionary["paperPrice"] = "45.5";
    dictionary["is_hot"] = "true";
    dictionary["is_recommend"] = "0";
    dictionary["update_price_time"] = 1797000000;
    dictionary["words"] = "小编：这件大衣版型很正";
    std::shared_ptr<TagModel> feedTag = tag(12);
    std::shared_ptr<GoodsModel> goods = paser()->jsonPaserOneGoodsWithDictionaryTagModel(dictionary, feedTag);
    ASSERT_TRUE(goods);
    EXPECT_EQ(goods->channelName, "服饰");
    EXPECT_EQ(goods->saleCount, 1520);
    EXPECT_DOUBLE_EQ(goods->paperPrice, 45.5);
    EXPECT_TRUE(goods->is_hot);
    EXPECT_FALSE(goods->is_recommend);
    EXPECT_EQ(goods->update_price_time, 1797000000);
    EXPECT_EQ(goods->comment, "小编：这件大衣版型很正");
    EXPECT_EQ(goods->hotGoods_count, 0) << "a tag's feed does not read the 24-hour count";
    EXPECT_EQ(goods->cellTemplate, 4) << "the value under the tag's id";
    // Compares pointers: the goods must refer to the very tag that was passed in, not to an equal
    // copy.
    EXPECT_EQ(goods->tagModel, feedTag);
    // The general reader skips a bad entry and goes on to tag 7, while this one stops and keeps
    // what it has. The null at the start is still passed over, or tag 5 would be missing too.
    ASSERT_EQ(goods->tagArray.size(), 1u) << "an unreadable tag entry ends the list";
    EXPECT_EQ(goods->tagArray[0]->tag_id, 5);

    // The template object has an entry for "12" only, so tag 13 finds none and gets 0.
    EXPECT_EQ(paser()->jsonPaserOneGoodsWithDictionaryTagModel(dictionary, tag(13))->cellTemplate, 0);
    dictionary.erase("template");
    EXPECT_EQ(paser()->jsonPaserOneGoodsWithDictionaryTagModel(dictionary, feedTag)->cellTemplate, 0);
    // With no template at all the general feed falls back to 3, where the tag feed gives 0.
    EXPECT_EQ(paser()->jsonPaserOneGoodsWithDictionary(dictionary)->cellTemplate, 3);
}

TEST_F(GoodsReadersTest, PriceRangeNeedsTenSecondsLeftOnlyInAGeneralFeed) {
    kit::Value dictionary = feedGoods(now());
    // Five seconds are too few for the general feed, but the tag feed does not look at the time
    // left. The prices 8 and 12 would allow a range in both.
    dictionary["stop_time"] = static_cast<int64_t>(now()) + 5;
    dictionary["price"] = 10;
    dictionary["lprice"] = 8;
    dictionary["mprice"] = 12;
    EXPECT_FALSE(paser()->jsonPaserOneGoodsWithDictionary(dictionary)->hasPriceRate);
    EXPECT_TRUE(paser()->jsonPaserOneGoodsWithDictionaryTagModel(dictionary, tag(1))->hasPriceRate);
    // The limit is inclusive: exactly ten seconds left is enough.
    dictionary["stop_time"] = static_cast<int64_t>(now()) + 10;
    EXPECT_TRUE(paser()->jsonPaserOneGoodsWithDictionary(dictionary)->hasPriceRate);
    // Low and high are now both 12, which is no range, so both readers say no whatever the time.
    dictionary["lprice"] = 12;
    EXPECT_FALSE(paser()->jsonPaserOneGoodsWithDictionary(dictionary)->hasPriceRate);
    EXPECT_FALSE(paser()->jsonPaserOneGoodsWithDictionaryTagModel(dictionary, tag(1))->hasPriceRate);
}

TEST_F(GoodsReadersTest, GuardedValuesRefuseTheGoodsOtherValuesFallBack) {
    struct Case {
        const char* what;
        const char* key;
        kit::Value value;
        bool made;
    };
    // The first five cases hit guarded keys: a null or a value of the wrong type means no goods at
    // all. In the last four the bad value only costs the field it belongs to.
    const Case cases[] = {
        {"null id", "goods_id", nullptr, false},
        {"null image", "goods_image", nullptr, false},
        {"id as an object", "goods_id", {{"id", 1}}, false},
        {"name as a number", "goods_name", 42, false},
        {"price as a list", "price", kit::Value::array({1}), false},
        {"null radar tip", "radar_tip", nullptr, true},
        {"null activity", "activity", nullptr, true},
        {"shop as a text", "shop", "韩都衣舍", true},
        {"template as a list", "template", kit::Value::array({"4"}), true},
    };
    for (const Case& c : cases) {
        // Adds the name of the case to any failure in this round, as the checks below look the
        // same for all of them.
        SCOPED_TRACE(c.what);
        kit::Value dictionary = feedGoods(now());
        dictionary[c.key] = c.value;
        // The conversion to bool has to be written out, since a shared_ptr does not turn into one
        // by itself in a comparison.
        EXPECT_EQ(bool(paser()->jsonPaserOneGoodsWithDictionary(dictionary)), c.made);
        EXPECT_EQ(bool(paser()->jsonPaserOneGoodsWithDictionaryTagModel(dictionary, tag(12))), c.made);
    }
    // A missing key is not the same as a null one: goods_image as null refuses the goods, but left
    // out it becomes an empty text. An id alone is therefore enough to make goods.
    kit::Value sparse = {{"goods_id", 9}};
    std::shared_ptr<GoodsModel> goods = paser()->jsonPaserOneGoodsWithDictionary(sparse);
    ASSERT_TRUE(goods);
    EXPECT_EQ(goods->goods_image, "");
    EXPECT_FALSE(goods->shopModel);
    EXPECT_FALSE(goods->is_freeShip);
    EXPECT_EQ(goods->cellTemplate, 3);

    // With the activity rule out of play, is_baoyou decides, and the sample sends 0.
    kit::Value noShop = feedGoods(now());
    noShop.erase("shop");
    EXPECT_FALSE(paser()->jsonPaserOneGoodsWithDictionary(noShop)->is_freeShip)
        << "without a shop activity 54 changes nothing";
    // A value that is not an object gives a null result instead of an exception.
    EXPECT_FALSE(paser()->jsonPaserOneGoodsWithDictionary(kit::Value("goods")));
}

TEST_F(GoodsReadersTest, TemplateTextsPickTheFirstCandidateBelowEleven) {
    // The numbers between underscores are tried from left to right and the first below eleven
    // wins: "11_12_10" passes over 11 and 12 and gives 10. If none fits, as in "15_20", the result
    // is 3, the same as with no text. An empty text gives 0, and so does "x_5", because "x" reads
    // as 0 and that already counts as a match.
    const std::pair<std::optional<std::string>, int64_t> cases[] = {
        {"12_4", 4},       {"3_2", 3}, {"15_20", 3}, {"0", 0},         {"", 0},
        {std::nullopt, 3}, {"7", 7},   {"x_5", 0},   {"11_12_10", 10},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(GoodsModel::mostSuitableTemplateFromString(text), expected) << text.value_or("(no text)");
    }
}

TEST_F(GoodsReadersTest, ArticleGoodsTakesTheShopNameFromAText) {
    // An article's goods come with other keys: title for the name, image_url for the image, url
    // for the short link and order_value for the collection count. The shop is a plain text and
    // not an object, so only its name is known.
    kit::Value dictionary = {{"goods_id", "3000000456"},
                             {"title", "三只松鼠 坚果大礼包"},
                             {"price", "88.8"},
                             {"image_url", "http://img.example.com/nuts.jpg"},
                             {"url", "http://s.example.com/n"},
                             {"order_value", "321"},
                             {"collection_status", "1"},
                             {"shop", "三只松鼠旗舰店"}};
    std::shared_ptr<GoodsModel> goods = paser()->jsonPaserOneArticleGoodsWithDictionary(dictionary);
    ASSERT_TRUE(goods);
    EXPECT_EQ(goods->feed_id, 3000000456);
    EXPECT_EQ(goods->title, "三只松鼠 坚果大礼包");
    EXPECT_DOUBLE_EQ(goods->price, 88.8);
    EXPECT_EQ(goods->goods_image, "http://img.example.com/nuts.jpg");
    EXPECT_EQ(goods->goods_short_url, "http://s.example.com/n");
    EXPECT_EQ(goods->collection_count, 321);
    EXPECT_EQ(goods->collection_status, 1);
    ASSERT_TRUE(goods->shopModel);
    EXPECT_EQ(goods->shopModel->shopName, "三只松鼠旗舰店");

    // A null title becomes an empty text here and the goods is still made, unlike a number as
    // goods_name in a feed. Without a shop text, shopModel stays null, so callers have to check
    // it.
    dictionary["title"] = nullptr;
    dictionary.erase("shop");
    goods = paser()->jsonPaserOneArticleGoodsWithDictionary(dictionary);
    ASSERT_TRUE(goods);
    EXPECT_EQ(goods->title, "");
    EXPECT_FALSE(goods->shopModel);
    // The id stays guarded in this reader too: an object in its place means no goods.
    dictionary["goods_id"] = kit::Value::object();
    EXPECT_FALSE(paser()->jsonPaserOneArticleGoodsWithDictionary(dictionary));
}

} // namespace

} // namespace goods_readers_test
