/*
 * Feeds literal JSON replies, or lists already read into kit::Value, to MMJsonPaserManager and to
 * the readers of single models, then checks which entries become objects, in what order and with
 * which field values. A list that cannot be found comes back as an empty optional, which the tests
 * keep apart from a list with no entries. The fixture sets up the app and its database first,
 * since goods lists leave out what the user disliked. Two tests carry the goods on through the kit
 * archive, and the last one measures title heights.
 */
#include "ArticleModel.h"
#include "AttrInfo.h"
#include "GoodsModel.h"
#include "GroupModel.h"
#include "HeapUse.h"
#include "MMDBManager.h"
#include "MMJsonPaserManager.h"
#include "ShopModel.h"
#include "TagModel.h"
#include "TestApp.h"
#include "WeiXinModel.h"
#include "WsMenuModel.h"

#include "kit/base/KeyedArchive.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace list_mappers_test {

namespace {

using testing_support::TestApp;

// A hot-list reply: a null entry, a goods refused for its null id, a broken entry, and goods whose
// numbers come as texts.
const char* const GoodsReply = R"json({
  "errno": 1, "errmsg": "部分数据",
  "data": [
    {"goods_id": "101", "goods_name": "南极人 保暖内衣 男士加绒", "price": "59.00", "stop_time": "1897037200",
     "goods_image": "http://img.example.com/101.jpg", "template": {"3": "2_1"}},
    null,
    {"goods_id": null, "goods_name": "坏数据", "price": 1},
    "broken",
    {"goods_id": 2147483653, "goods_name": "小米 充电宝 20000mAh", "price": 129, "goods_image": null},
    {"goods_id": 2147483654, "goods_name": "小米 手环 8", "price": 249.0, "mprice": null},
    {"goods_id": 103, "goods_name": "洁柔 抽纸 24包", "price": "39.9", "shop": null, "activity": null}
  ]
})json";

class ListMappersTest : public ::testing::Test {
protected:
    // The app member is built before this body runs, so the database is created for that app.
    ListMappersTest() { MMDBManager::sharedManager()->createProductDataBase(); }
    // Asks for the shared instance at every call, so a test that relaunches the app does not go on
    // with one it fetched before.
    std::shared_ptr<MMJsonPaserManager> paser() { return MMJsonPaserManager::sharedPaser(); }
    // Keeps list order, so one comparison checks both which goods were kept and how they are
    // ordered. Items are dereferenced unchecked: a null pointer in the list would crash here.
    static std::vector<int64_t> ids(const MMJsonPaserManager::GoodsList& goods) {
        std::vector<int64_t> result;
        for (const auto& item : goods) {
            result.push_back(item->feed_id);
        }
        return result;
    }

    TestApp app;
};

// Three of the seven entries remain. Null, the plain text and the null id go, and so does
// 2147483653, whose goods_image is null; 2147483654, with no goods_image at all, stays. That id is
// above 2147483647, so cutting it to 32 bits would show.
TEST_F(ListMappersTest, GoodsListsSkipNullRefusedAndDislikedEntriesAndKeepReplyOrder) {
    std::shared_ptr<TagModel> hot = TagModel::initTag();
    hot->tag_id = 3;
    auto plain = paser()->jsonPaserGoodsWithData(GoodsReply);
    auto tagged = paser()->jsonPaserGoodsWithDataTagModel(GoodsReply, hot);
    ASSERT_TRUE(plain && tagged);
    EXPECT_EQ(ids(*plain), (std::vector<int64_t>{101, 2147483654, 103})) << "errno is not looked at";
    EXPECT_EQ(ids(*tagged), ids(*plain));
    // The template object is keyed by tag id: the tag has id 3, the first goods carries "3":
    // "2_1", and the part before the underscore is the expected 2.
    EXPECT_EQ((*tagged)[0]->cellTemplate, 2);
    EXPECT_EQ((*tagged)[0]->tagModel, hot);

    auto disliked = std::make_shared<GoodsModel>();
    disliked->feed_id = 2147483654;
    MMDBManager::sharedManager()->insertOneDislikeOfGoods(disliked, "不喜欢");
    // The dislike is stored before the relaunch, so the lists read next must learn of it from the
    // database file.
    app.relaunch();
    EXPECT_EQ(ids(*paser()->jsonPaserGoodsWithData(GoodsReply)), (std::vector<int64_t>{101, 103}));
    EXPECT_EQ(ids(*paser()->jsonPaserGoodsWithDataTagModel(GoodsReply, hot)), (std::vector<int64_t>{101, 103}));
    kit::Value entry = {{"goods_id", 2147483654}, {"goods_name", "小米 手环 8"}};
    EXPECT_TRUE(paser()->jsonPaserOneGoodsWithDictionary(entry)) << "a single goods is read whatever the user disliked";
}

// Stands among archived goods and notes the most heap in use while the archive is being written.
class HeapProbe final : public kit::Archivable {
public:
    // Keeps the address of the caller's variable, which must outlive the probe.
    explicit HeapProbe(size_t& most) : m_most(&most) {}
    std::string archiveClassName() const override { return "HeapProbe"; }
    // Adds no fields to the archive. It only samples the heap at the moment the writer reaches
    // this entry, and keeps the largest sample.
    void encodeWithArchive(kit::ArchiveWriter&) const override {
        *m_most = std::max(*m_most, testing_support::heapBytesInUse());
    }

private:
    size_t* m_most;
};

// The body holds 200000 empty objects: one to start with and 199999 from the loop. An entry with
// no goods_id still becomes a goods, unlike one whose goods_id is null, so only the cap limits the
// list.
TEST_F(ListMappersTest, AHugeReplyOfEmptyGoodsIsCutToTheListCapAndArchivedInProportion) {
    std::string body = R"({"data": [{})";
    for (int i = 1; i < 200000; ++i) {
        body += ",{}";
    }
    body += "]}";
    auto goods = paser()->jsonPaserGoodsWithData(body);
    ASSERT_TRUE(goods);
    ASSERT_EQ(goods->size(), MMJsonPaserManager::MaxListEntries);

    // The baseline is taken once the goods exist, so their own memory is not counted. Starting the
    // maximum at the same value keeps the later unsigned subtraction from wrapping.
    size_t before = testing_support::heapBytesInUse(), most = before;
    HeapProbe probe(most);
    std::vector<const kit::Archivable*> list;
    for (const auto& item : *goods) {
        list.push_back(item.get());
        // The size counts probes too: the first one follows 100 goods, and each later one follows
        // 99 more. It is the same object every time, and the list only borrows its entries, so the
        // goods and the probe must live until the writing ends.
        if (list.size() % 100 == 0) {
            list.push_back(&probe);
        }
    }
    kit::ArchiveWriter root = kit::ArchiveWriter::forArchive();
    root.encodeArchivables(kit::ArchiveRootKey, list);
    std::optional<std::string> bytes = kit::archivedDataWithTopLevel(root);
    ASSERT_TRUE(bytes);
    // One more sample while the writer and the finished bytes are both alive, a moment no probe
    // inside the list can see.
    most = std::max(most, testing_support::heapBytesInUse());
    EXPECT_LT(static_cast<double>(most - before) / static_cast<double>(goods->size()), 2048)
        << "bytes of heap per goods while writing, the file included";
    // The probes were archived among the goods but are not counted when the list is read back as
    // GoodsModel.
    EXPECT_EQ(kit::unarchiveObjectList<GoodsModel>(*bytes).size(), goods->size());
}

TEST_F(ListMappersTest, NulCharactersOfAReplyAreDroppedSoItsListIsArchivedAndReadBack) {
    auto goods = paser()->jsonPaserGoodsWithData(R"({"data": [{"goods_id": 7, "goods_name": "保暖\u0000内衣",
        "goods_image": "http://img.example.com/7\u0000.jpg", "shop": {"shop_id": 9, "shop_name": "\u0000南极人"}}]})");
    ASSERT_TRUE(goods);
    ASSERT_EQ(goods->size(), 1u);
    std::optional<std::string> bytes = kit::archivedDataOfList(*goods);
    ASSERT_TRUE(bytes) << "the list is written";
    auto read = kit::unarchiveObjectList<GoodsModel>(*bytes);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->title, "保暖内衣");
    EXPECT_EQ(read[0]->goods_image, "http://img.example.com/7.jpg");
    ASSERT_TRUE(read[0]->shopModel);
    EXPECT_EQ(read[0]->shopModel->shopName, "南极人");
}

TEST_F(ListMappersTest, RepliesWithoutAListGiveNothing) {
    // The flag tells whether a list is expected: an empty data array gives a list without entries,
    // while an object, a missing key or a bare top-level array gives none. The spaces bring null
    // to ten bytes, so its length alone is no reason to refuse it.
    const std::pair<const char*, bool> cases[] = {
        {R"({"errno": 0, "data": {"goods_id": 1}})", false},
        {R"({"errno": 0, "errmsg": "ok"})", false},
        {R"({"errno": 0, "data": []})", true},
        {R"([{"goods_id": 1, "goods_name": "x"}])", false},
        {"null      ", false},
        {"{\"data\":[", false},
        {"{\"a\":1}", false}, // shorter than 10 bytes
        {"", false},
    };
    for (const auto& [body, gives] : cases) {
        auto goods = paser()->jsonPaserGoodsWithData(body);
        EXPECT_EQ(goods.has_value(), gives) << body;
        if (goods) {
            EXPECT_TRUE(goods->empty());
        }
        EXPECT_EQ(paser()->jsonPaserArticleListWithData(body).has_value(), gives) << body;
    }
}

// Two of the six entries remain. An empty or missing article_id drops the article, and so does the
// numeric 8802, but a null one is kept and reads as an empty id.
TEST_F(ListMappersTest, ArticleListReadsArticlesAndSkipsTheUnusable) {
    const char* reply = R"json({"errno": 0, "data": [
      {"article_id": "8801", "article_title": "冬季护肤指南：干皮必备的5款面霜", "comment_num": "36",
       "create_time": 1797000000, "read_num": "10234", "collection_num": 88, "collection_status": "0",
       "user_info": {"user_name": "美妆小编"}, "attr": {"attr_id": "1", "attr_name": "热门"},
       "channel_list": [{"channel_id": "25", "channel_name": "福利"}],
       "content": [{"type": 1, "text": "正文"}, {"type": 2, "image_min_url": "http://img.example.com/a.jpg"},
                   {"type": "2"}, {"type": 3, "image_min_url": null}, null],
       "article_url": "http://api.example.com/a/8801", "order_value": 5501, "text": "全文",
       "is_allow_comment": 1, "new_price1": "9.9", "price": 19.9, "tg_user_count": "120"},
      null,
      {"article_id": "", "article_title": "空id"},
      {"article_title": "没有id"},
      {"article_id": null, "article_title": "null id"},
      {"article_id": 8802, "article_title": "数字id"}
    ]})json";
    auto articles = paser()->jsonPaserArticleListWithData(reply);
    ASSERT_TRUE(articles);
    ASSERT_EQ(articles->size(), 2u);
    const ArticleModel& first = *(*articles)[0];
    EXPECT_EQ(first.article_id, "8801");
    EXPECT_EQ(first.comment_num, 36);
    EXPECT_EQ(first.read_num, 10234);
    EXPECT_EQ(first.collection_number, 88);
    EXPECT_FALSE(first.collection_status);
    EXPECT_EQ(first.user_name, "美妆小编");
    EXPECT_EQ(first.attr_info->attr_id, 1);
    EXPECT_EQ(first.attr_info->attr_name, "热门");
    EXPECT_EQ(first.channel_list[0]["channel_name"], "福利");
    // Of the five content parts only one has an image address; the text part, the part without an
    // address, the null address and the null part add nothing.
    EXPECT_EQ(first.image_list, std::vector<std::string>{"http://img.example.com/a.jpg"});
    EXPECT_EQ(first.page_value, "5501");
    // The model's content comes from the reply's text key; the reply's content array only supplies
    // the images.
    EXPECT_EQ(first.content, "全文");
    EXPECT_TRUE(first.is_allow_comment);
    EXPECT_DOUBLE_EQ(first.group_price, 9.9);
    EXPECT_DOUBLE_EQ(first.price, 19.9);
    EXPECT_DOUBLE_EQ(first.tg_user_count, 120);
    const ArticleModel& nullID = *(*articles)[1];
    EXPECT_EQ(nullID.article_id, "");
    EXPECT_EQ(nullID.article_title, "null id");
    // The second article has no attr, yet attr_info must still point to an object, or this line
    // would crash.
    EXPECT_EQ(nullID.attr_info->attr_id, 0);
    EXPECT_TRUE(nullID.image_list.empty());
}

TEST_F(ListMappersTest, GroupListReadsTheGivenKey) {
    const char* reply = R"json({"errno": 0, "tuangou": [
      {"article_id": "9001", "goods_name": "阳澄湖大闸蟹 8只装", "goods_image": "http://img.example.com/crab.jpg",
       "price": "398", "new_price1": "9.9", "new_price2": 598, "tg_start_time": "1797000000",
       "tg_end_time": 1797100000, "tg_user_count": "1205",
       "shop": {"shop_id": "3000000001", "shop_name": "蟹老板", "intro": null, "avatar": {"tiny": "http://t.png"}}},
      {"article_id": "9002", "goods_name": "无图", "goods_image": ""},
      {"article_id": "9003", "goods_name": "图为null", "goods_image": null, "shop": null},
      {"goods_name": "缺id", "goods_image": "x"},
      null
    ]})json";
    // The caller names the key that holds the list; a sound reply without that key gives nothing.
    EXPECT_FALSE(paser()->jsonPaserGroupListWithData(reply, "data"));
    auto groups = paser()->jsonPaserGroupListWithData(reply, "tuangou");
    ASSERT_TRUE(groups);
    // The empty image, the missing id and the null entry are dropped. A null image is not treated
    // like an empty one: 9003 stays, with an empty address.
    ASSERT_EQ(groups->size(), 2u);
    const GroupModel& crab = *(*groups)[0];
    EXPECT_EQ(crab.article_id, "9001");
    EXPECT_DOUBLE_EQ(crab.price, 398);
    EXPECT_DOUBLE_EQ(crab.group_price, 9.9);
    EXPECT_DOUBLE_EQ(crab.market_price, 598);
    EXPECT_EQ(crab.tg_start_time, "1797000000");
    // Times are kept as text, whether the reply sends a text or a number.
    EXPECT_EQ(crab.tg_end_time, "1797100000");
    EXPECT_DOUBLE_EQ(crab.tg_user_count, 1205);
    EXPECT_EQ(crab.shopModel->shopID, 3000000001);
    EXPECT_EQ(crab.shopModel->shopName, "蟹老板");
    EXPECT_EQ(crab.shopModel->shopIntro, "");
    EXPECT_EQ(crab.shopModel->tinyLogo, "http://t.png");
    const GroupModel& nullImage = *(*groups)[1];
    EXPECT_EQ(nullImage.article_id, "9003");
    EXPECT_EQ(nullImage.goods_image, "");
    // A null shop gives an empty shop with id 0, not a null pointer.
    ASSERT_TRUE(nullImage.shopModel);
    EXPECT_EQ(nullImage.shopModel->shopID, 0);
}

TEST_F(ListMappersTest, SellersAndMenusFromAnAlreadyReadList) {
    kit::Value sellers = kit::Value::array({
        {{"id", "31"},
         {"user_id", "7001"},
         {"code", "100023"},
         {"weixin_id", "wx_meili"},
         {"weixin_name", ""},
         {"desc", "  专营日韩美妆\n"},
         {"wx_status", "2"},
         {"channel_id", 4},
         {"qr_code_img_id", "55"}},
        nullptr,
        {{"id", 32}, {"desc", ""}, {"wx_status", 2}},
        // Without an id a profile is no profile: it would stand in for another in later requests.
        {{"id", nullptr}, {"weixin_name", "小林"}},
        {{"id", ""}, {"weixin_name", "小周"}},
        {{"weixin_name", "小吴"}},
    });
    auto weixin = paser()->jsonPaserWeiXinListWithData(sellers);
    ASSERT_TRUE(weixin);
    ASSERT_EQ(weixin->size(), 2u);
    // Ids come out as text from both "31" and the number 32, unlike article ids, where a number
    // drops the entry.
    EXPECT_EQ((*weixin)[0]->object_id, "31");
    EXPECT_EQ((*weixin)[0]->code, 100023);
    // A name that is present but empty gets this placeholder, while a missing one stays empty, as
    // the second seller shows.
    EXPECT_EQ((*weixin)[0]->weixin_name, "这是微信名");
    EXPECT_EQ((*weixin)[0]->desc, "专营日韩美妆");
    EXPECT_EQ((*weixin)[0]->wx_status, 2);
    EXPECT_EQ((*weixin)[0]->channel_id, 4);
    EXPECT_EQ((*weixin)[0]->qr_code_img_id, 55);
    EXPECT_EQ((*weixin)[1]->object_id, "32");
    EXPECT_EQ((*weixin)[1]->desc, "暂无描述");
    EXPECT_EQ((*weixin)[1]->weixin_name, "") << "a missing name stays empty";
    EXPECT_EQ((*weixin)[1]->wx_status, 2);
    // The reader of a single profile also refuses an object without an id.
    EXPECT_FALSE(WeiXinModel::jsonPaserOneWeiXinWithDictionary(kit::Value::object()));

    kit::Value menus = kit::Value::array(
        {nullptr,
         {{"id", ""}, {"title", "空"}},
         {{"id", "9"}, {"title", "快速加粉"}, {"is_ios_del", "1"}, {"tzlj_url", "http://ws.example.com/9"}},
         {{"id", nullptr}, {"title", "无id"}},
         {{"title", "缺id"}}});
    auto menu = paser()->jsonPaserWsMenuWithData(menus);
    ASSERT_TRUE(menu);
    // Menus follow the article rule, not the seller rule: an empty or missing id drops the entry,
    // a null one keeps it with an empty id.
    ASSERT_EQ(menu->size(), 2u);
    EXPECT_EQ((*menu)[0]->menu_id, "9");
    EXPECT_EQ((*menu)[0]->is_del, 1);
    EXPECT_EQ((*menu)[0]->tzlj_url, "http://ws.example.com/9");
    EXPECT_EQ((*menu)[1]->menu_id, "");
    EXPECT_EQ((*menu)[1]->title, "无id");

    EXPECT_FALSE(paser()->jsonPaserWeiXinListWithData(kit::Value::object()));
    EXPECT_FALSE(paser()->jsonPaserWsMenuWithData(nullptr));
}

TEST_F(ListMappersTest, ShortcutTagsFollowTheirOwnRules) {
    // A null tag_id refuses the tag, but a missing one gives a tag with id 0.
    EXPECT_FALSE(TagModel::jsonPaserOneTagWithDictionary({{"tag_id", nullptr}, {"tag_name", "x"}}));
    std::shared_ptr<TagModel> noID = TagModel::jsonPaserOneTagWithDictionary({{"tag_name", "x"}});
    ASSERT_TRUE(noID);
    EXPECT_EQ(noID->tag_id, 0);
    // A tag read from a dictionary starts from zeros here, not from the 3, 1 and 100 that initTag
    // sets.
    EXPECT_EQ(noID->cellTemplate, 0);
    EXPECT_EQ(noID->tagType, 0);
    EXPECT_EQ(noID->tagCat, 0);
    EXPECT_EQ(noID->short_title, "") << "a missing short title stays empty";
    // The word is tried at the start, the end and the middle of the name; each time the whole name
    // shrinks to it.
    for (const char* name : {"全部商品", "女装全部", "精选全部好货"}) {
        EXPECT_EQ(TagModel::jsonPaserOneTagWithDictionary({{"tag_id", "3"}, {"tag_name", name}})->tagName, "全部");
    }
    std::shared_ptr<TagModel> shortcut =
        TagModel::jsonPaserOneTagWithDictionary({{"tag_id", "3000000007"},
                                                 {"tag_name", "9块9包邮"},
                                                 {"short_title", ""},
                                                 {"goods_count", "512"},
                                                 {"has_child", "yes"},
                                                 {"icon_url", "http://img.example.com/99.png"},
                                                 {"tag_desc", "天天特价"}});
    EXPECT_EQ(shortcut->tag_id, 3000000007);
    EXPECT_EQ(shortcut->short_title, "这是短标题");
    EXPECT_EQ(shortcut->goods_count, 512);
    // The text "yes" counts as true, not only numbers.
    EXPECT_TRUE(shortcut->has_child);
    EXPECT_EQ(shortcut->icon_url, "http://img.example.com/99.png");
    EXPECT_EQ(shortcut->tagDesc, "天天特价");

    std::shared_ptr<TagModel> defaults = TagModel::initTag();
    EXPECT_EQ(defaults->cellTemplate, 3);
    EXPECT_EQ(defaults->tagType, 1);
    EXPECT_EQ(defaults->tagCat, 100);
}

TEST_F(ListMappersTest, TitleHeightWrapsAtAnyCharacterWithinTheBox) {
    const std::string title = "冬季护肤指南：干皮必备的5款面霜，每一款都经过编辑部两周的实测对比";
    // A box height of 0 sets no limit: the result is still a full line high.
    double oneLine = paser()->heightForRowWithTitleString("短标题", {300, 0});
    double wrapped = paser()->heightForRowWithTitleString(title, {150, 0});
    EXPECT_GT(oneLine, 15);
    // The title has no spaces, so it can fill three or more lines only by breaking between
    // characters.
    EXPECT_GE(wrapped, 3 * oneLine);
    // The unlimited height is at least three lines, so a box of 2.5 lines must really cut it.
    EXPECT_LE(paser()->heightForRowWithTitleString(title, {150, 2.5 * oneLine}), 2.5 * oneLine);
}

} // namespace

} // namespace list_mappers_test
