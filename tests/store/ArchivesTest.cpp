#include "ArticleModel.h"
#include "AttrInfo.h"
#include "GoodsModel.h"
#include "MMCacheManager.h"
#include "MMJsonPaserManager.h"
#include "PVModel.h"
#include "RealShopModel.h"
#include "ShopModel.h"
#include "TagModel.h"
#include "TestApp.h"
#include "UserInfo.h"

#include "kit/base/Files.h"
#include "kit/base/KeyedArchive.h"
#include "kit/base/PropertyList.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using testing_support::TestApp;

template <class T> std::shared_ptr<T> roundTrip(const T& record) {
    std::optional<std::string> bytes = kit::archivedData(record);
    return bytes ? kit::unarchiveObject<T>(*bytes) : nullptr;
}

template <class T> kit::Value storedFields(const T& record) {
    kit::ArchiveWriter writer;
    record.encodeWithArchive(writer);
    return writer.fields();
}

std::shared_ptr<TagModel> fullTag(int64_t id, const std::string& name) {
    std::shared_ptr<TagModel> tag = TagModel::initTag();
    tag->tag_id = id;
    tag->tagName = name;
    tag->tagDesc = "冬季保暖好物";
    tag->followed_num = 3021;
    tag->tagImage = "http://img.example.com/tag.png";
    tag->cellTemplate = 2;
    tag->tagType = 4;
    tag->nameWidth = 27.123456789;
    tag->effectCnt = 88;
    tag->isTop = 1;
    tag->isRemind = 1;
    tag->is_business = true;
    return tag;
}

std::shared_ptr<ShopModel> fullShop() {
    std::shared_ptr<ShopModel> shop = ShopModel::initShop();
    shop->shopID = 3000000001;
    shop->shopName = "韩都衣舍旗舰店";
    shop->shopIntro = "天猫";
    shop->bigLogo = "http://img.example.com/b.png";
    shop->tinyLogo = "http://img.example.com/t.png";
    shop->valid_num = 120;
    shop->isFollowed = true;
    shop->followNum = 999;
    shop->first_image = "http://img.example.com/f.jpg";
    shop->first_intro = "新品 5%off";
    shop->latestGoodsId = 3000000777;
    return shop;
}

std::shared_ptr<GoodsModel> fullGoods() {
    auto goods = std::make_shared<GoodsModel>();
    goods->channelID = 12;
    goods->channelName = "服饰";
    goods->collection_count = 2345;
    goods->collection_status = 1;
    goods->goods_endtime = 1797123456;
    goods->publish_time = 1797000000;
    goods->feed_id = 3000000123;
    goods->title = "韩都衣舍 加厚羊毛大衣 'limited' 5%off";
    goods->goods_image = "http://img.example.com/coat.jpg";
    goods->goods_min_image = "http://img.example.com/coat_s.jpg";
    goods->goods_short_url = "http://s.example.com/short";
    goods->goods_new_url = "http://s.example.com/new";
    goods->goods_url_for_ios = "http://s.example.com/ios";
    goods->goods_image_height = 800;
    goods->goods_image_width = 640;
    goods->price = 123456.78;
    goods->radar_lprice = 12.3;
    goods->radar_mprice = 259.9;
    goods->marketPrice = 599.0;
    goods->radar = "雷达";
    goods->radar_tip = "近30天最低价";
    goods->shopModel = fullShop();
    goods->shopModel->followNum = 0;
    goods->hasPriceRate = true;
    goods->has_wap = true;
    goods->activityname = "双12";
    goods->activity_id = 54;
    goods->tagModel = fullTag(12, "女装");
    goods->tagArray = {fullTag(5, "大衣"), fullTag(3000000009, "羊毛")};
    goods->saleCount = 1520;
    goods->cellTemplate = 4;
    goods->paperPrice = 45.5;
    goods->is_hot = true;
    goods->is_recommend = true;
    goods->is_freeShip = true;
    goods->comment = "小编推荐";
    goods->update_price_time = 1797000001;
    goods->index = 7;
    goods->last_create_time_gid = 1797030000;
    goods->first_create_time = 1797030000;
    goods->priceFlag = true;
    goods->details_words = "拍下立减";
    goods->hotGoods_count = 87;
    goods->showNewTag = true;
    return goods;
}

TEST(ArchivesTest, GoodsComesBackWholeButForItsUnarchivedFields) {
    std::shared_ptr<GoodsModel> goods = fullGoods();
    std::shared_ptr<GoodsModel> back = roundTrip(*goods);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->goods_url_for_ios, "");
    EXPECT_EQ(back->first_create_time, 0);
    EXPECT_EQ(back->hotGoods_count, 0);
    EXPECT_FALSE(back->showNewTag);
    EXPECT_EQ(back->price, 123456.78) << "prices keep their double value";
    EXPECT_FLOAT_EQ(static_cast<float>(back->tagArray[0]->nameWidth), 27.123456789f);

    GoodsModel expected = *goods;
    expected.goods_url_for_ios.clear();
    expected.first_create_time = 0;
    expected.hotGoods_count = 0;
    expected.showNewTag = false;
    back->tagModel->nameWidth = expected.tagModel->nameWidth;
    for (size_t i = 0; i < back->tagArray.size(); ++i) {
        back->tagArray[i]->nameWidth = expected.tagArray[i]->nameWidth;
    }
    EXPECT_EQ(*back, expected);

    kit::Value fields = storedFields(*goods);
    EXPECT_EQ(fields["goods_iamge"], goods->goods_image);
    EXPECT_EQ(fields["goods_url"], goods->goods_short_url);
    EXPECT_FALSE(fields.contains("goods_url_for_ios"));

    GoodsModel bare;
    std::shared_ptr<GoodsModel> bareBack = roundTrip(bare);
    ASSERT_TRUE(bareBack);
    EXPECT_EQ(*bareBack, bare) << "no shop and no tag stay absent";
}

TEST(ArchivesTest, TagsShopsAndAttributesUseTheirArchiveKeys) {
    std::shared_ptr<TagModel> tag = fullTag(3000000009, "羊毛");
    tag->icon_url = "http://img.example.com/icon.png";
    tag->short_title = "短";
    tag->goods_count = 5;
    tag->has_child = true;
    std::shared_ptr<TagModel> tagBack = roundTrip(*tag);
    ASSERT_TRUE(tagBack);
    EXPECT_EQ(tagBack->icon_url, "");
    EXPECT_EQ(tagBack->short_title, "");
    EXPECT_EQ(tagBack->goods_count, 0);
    EXPECT_FALSE(tagBack->has_child);
    EXPECT_EQ(tagBack->nameWidth, static_cast<double>(static_cast<float>(tag->nameWidth)));
    EXPECT_EQ(tagBack->tag_id, 3000000009);
    EXPECT_EQ(tagBack->tagCat, 100);
    EXPECT_TRUE(tagBack->is_business);

    std::shared_ptr<ShopModel> shop = fullShop();
    std::shared_ptr<ShopModel> shopBack = roundTrip(*shop);
    ASSERT_TRUE(shopBack);
    EXPECT_EQ(shopBack->followNum, 0);
    shopBack->followNum = shop->followNum;
    EXPECT_EQ(*shopBack, *shop);
    kit::Value shopFields = storedFields(*shop);
    EXPECT_EQ(shopFields["uid"], 3000000001);
    EXPECT_EQ(shopFields["uname"], "韩都衣舍旗舰店");
    EXPECT_EQ(shopFields["is_follow"], true);

    std::shared_ptr<RealShopModel> mall = RealShopModel::initRealShopModel();
    mall->shopName = "京东";
    mall->shopID = 2;
    mall->loginUrl = "https://m.example.com/login";
    mall->shopping_cart = "https://m.example.com/cart";
    mall->backMoney = "返现3%";
    mall->goodsPay = "货到付款";
    mall->supPostagePrice = 99;
    mall->tryCenterUrl = "https://m.example.com/try";
    EXPECT_EQ(storedFields(*mall)["supplyPostagePrice"], 99);
    std::shared_ptr<RealShopModel> mallBack = roundTrip(*mall);
    ASSERT_TRUE(mallBack);
    EXPECT_EQ(*mallBack, *mall);

    UserInfo user;
    user.user_name = "小林";
    user.user_sign = "abc'123";
    EXPECT_EQ(*roundTrip(user), user);
}

TEST(ArchivesTest, ArticleKeepsContentAttributeAndListsAndDropsTheGroupBuyFields) {
    auto article = std::make_shared<ArticleModel>();
    article->article_id = "8801";
    article->article_title = "冬季护肤指南";
    article->comment_num = 36;
    article->create_time = 1797000000;
    article->user_name = "美妆小编";
    article->attr_info = AttrInfo::initAttrInfo();
    article->attr_info->attr_id = 1;
    article->attr_info->attr_name = "热门";
    article->channel_list = kit::Value::array({{{"channel_id", "25"}, {"channel_name", "福利"}}});
    article->channel_id_list = kit::Value::array({25, nullptr});
    article->image_list = {"http://img.example.com/a.jpg", "http://img.example.com/b.jpg"};
    article->content = "全文";
    article->collection_status = true;
    article->article_url = "http://api.example.com/a";
    article->article_share_url = "http://api.example.com/s";
    article->read_num = 10234;
    article->collection_number = 88;
    article->page_value = "5501";
    article->is_allow_comment = true;
    article->image_url = "http://img.example.com/banner.jpg";
    article->loop_id = "3";
    article->goods_name = "大闸蟹";
    article->goods_image = "http://img.example.com/crab.jpg";
    article->price = 398;
    article->group_price = 9.9;
    article->tg_user_count = 1205;

    std::shared_ptr<ArticleModel> back = roundTrip(*article);
    ASSERT_TRUE(back);
    ArticleModel expected = *article;
    expected.is_allow_comment = false;
    expected.image_url.clear();
    expected.loop_id.clear();
    expected.goods_name.clear();
    expected.goods_image.clear();
    expected.price = 0;
    expected.group_price = 0;
    expected.tg_user_count = 0;
    EXPECT_EQ(*back, expected);
    EXPECT_EQ(storedFields(*article)["collection_num"], 88);
}

TEST(ArchivesTest, CounterPagesKeepTheirPositions) {
    PVModel page;
    page.pvID = "C00";
    page.pvCnt = 3;
    page.pvLastUdp = 1797000000;
    auto position = std::make_shared<PosModel>();
    position->pvID = "C00";
    position->posID = "P00";
    position->posCnt = 2;
    position->posLastUdp = 1797000001;
    page.posArray = {position};
    std::shared_ptr<PVModel> back = roundTrip(page);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, page);
}

TEST(ArchivesTest, ChangedGoodsCacheOutlivesARelaunchUntilTheCachesAreCleared) {
    TestApp app;
    std::shared_ptr<MMJsonPaserManager> paser = MMJsonPaserManager::sharedPaser();
    EXPECT_FALSE(paser->getRightGoods());
    auto goods = std::make_shared<GoodsModel>();
    goods->feed_id = 7;
    goods->collection_status = 1;
    goods->collection_count = 12;
    paser->saveRightGoods(goods);
    paser->saveRightGoods(nullptr);
    app.relaunch();

    for (int call = 0; call < 2; ++call) {
        std::shared_ptr<GoodsModel> cached = MMJsonPaserManager::sharedPaser()->getRightGoods();
        ASSERT_TRUE(cached);
        EXPECT_EQ(cached->feed_id, 7);
        EXPECT_EQ(cached->collection_status, 1);
        EXPECT_EQ(cached->collection_count, 12);
    }
    auto other = std::make_shared<GoodsModel>();
    other->feed_id = 3000000008;
    MMJsonPaserManager::sharedPaser()->saveRightGoods(other);
    EXPECT_EQ(MMJsonPaserManager::sharedPaser()->getRightGoods()->feed_id, 3000000008);

    ASSERT_TRUE(kit::writeFileAtomically(app.context().folders().library() / "RightCacheGoods", "not an archive"));
    EXPECT_FALSE(MMJsonPaserManager::sharedPaser()->getRightGoods());
    MMJsonPaserManager::sharedPaser()->saveRightGoods(other);
    MMCacheManager::clearCache();
    EXPECT_FALSE(MMJsonPaserManager::sharedPaser()->getRightGoods());
}

} // namespace

namespace {

TEST(ArchivesTest, PackageSeedsReadBackAsTheirRecords) {
    TestApp app;
    const kit::AppFolders& folders = app.context().folders();
    std::vector<std::shared_ptr<TagModel>> tags =
        kit::unarchiveObjectListWithFile<TagModel>(folders.resource("TagCacheData"));
    ASSERT_FALSE(tags.empty());
    EXPECT_EQ(tags[0]->tagName, "推荐");
    EXPECT_EQ(tags[0]->tagCat, 100);
    std::vector<std::shared_ptr<RealShopModel>> malls =
        kit::unarchiveObjectListWithFile<RealShopModel>(folders.resource("ShopProCacheData"));
    ASSERT_EQ(malls.size(), 3u);
    EXPECT_EQ(malls[2]->supPostagePrice, 99);
    std::optional<std::string> follow = kit::readFile(folders.resource("UserAllFollow"));
    ASSERT_TRUE(follow);
    std::optional<kit::Value> reply = kit::parseValue(*follow);
    ASSERT_TRUE(reply);
    EXPECT_EQ(kit::readInteger(*reply, "errno", -1), 0);
    EXPECT_TRUE((*reply)["data"]["shop"].is_array());
    std::optional<kit::Value> notices = kit::readPropertyList(folders.resource("NoticeData.plist"));
    ASSERT_TRUE(notices);
    EXPECT_EQ((*notices)["data"].size(), 3u);
}

} // namespace
