/*
 * Sends the store's records through the keyed archive and pins down which fields come back, which
 * fall back to their defaults and under which keys they are stored. The record tests start from a
 * filled record, reset the unarchived fields in a copy and compare that copy with the record read
 * back, so a newly added field that is compared but not archived fails here. The last two tests
 * need a running TestApp because they work on files: the changed-goods cache in the library
 * folder, and the caches that come with the package.
 */
#include "ArticleModel.h"
#include "AttrInfo.h"
#include "FullRecords.h"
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

namespace archives_test {

namespace {

using testing_support::TestApp;

TEST(ArchivesTest, GoodsComesBackWholeButForItsUnarchivedFields) {
    std::shared_ptr<GoodsModel> goods = fullGoods();
    std::shared_ptr<GoodsModel> back = roundTrip(*goods);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->goods_url_for_ios, "");
    EXPECT_EQ(back->first_create_time, 0);
    EXPECT_EQ(back->hotGoods_count, 0);
    EXPECT_FALSE(back->showNewTag);
    EXPECT_EQ(back->price, 123456.78) << "prices keep their double value";
    // The width is stored in single precision: 27.123456789 comes back as about 27.123457. The
    // price above is compared exactly because it keeps its double.
    EXPECT_FLOAT_EQ(static_cast<float>(back->tagArray[0]->nameWidth), 27.123456789f);

    // From here the whole record is compared. The four fields that are not archived are reset in
    // the expected copy, which must be kept in step with the list of archived fields.
    GoodsModel expected = *goods;
    expected.goods_url_for_ios.clear();
    expected.first_create_time = 0;
    expected.hotGoods_count = 0;
    expected.showNewTag = false;
    // The rounded widths are overwritten with the exact ones, since the rounding alone would make
    // the whole-record comparison fail.
    back->tagModel->nameWidth = expected.tagModel->nameWidth;
    for (size_t i = 0; i < back->tagArray.size(); ++i) {
        back->tagArray[i]->nameWidth = expected.tagArray[i]->nameWidth;
    }
    EXPECT_EQ(*back, expected);

    kit::Value fields = storedFields(*goods);
    // The key is spelled this way in the archive and differs from the member's name. Correcting
    // the spelling would lose the image of goods that are already stored.
    EXPECT_EQ(fields["goods_iamge"], goods->goods_image);
    // The short address is the one stored under "goods_url", another key that does not follow its
    // member.
    EXPECT_EQ(fields["goods_url"], goods->goods_short_url);
    EXPECT_FALSE(fields.contains("goods_url_for_ios"));

    GoodsModel bare;
    std::shared_ptr<GoodsModel> bareBack = roundTrip(bare);
    ASSERT_TRUE(bareBack);
    EXPECT_EQ(*bareBack, bare) << "no shop and no tag stay absent";
}

TEST(ArchivesTest, TagsShopsAndAttributesUseTheirArchiveKeys) {
    std::shared_ptr<TagModel> tag = fullShortcutTag();
    std::shared_ptr<TagModel> tagBack = roundTrip(*tag);
    ASSERT_TRUE(tagBack);
    EXPECT_EQ(tagBack->icon_url, "");
    EXPECT_EQ(tagBack->short_title, "");
    EXPECT_EQ(tagBack->goods_count, 0);
    EXPECT_FALSE(tagBack->has_child);
    // The expected value takes the same way as the archive, from double to float and back, so an
    // exact comparison is possible.
    EXPECT_EQ(tagBack->nameWidth, static_cast<double>(static_cast<float>(tag->nameWidth)));
    // The id is above 2147483647, so a field cut to 32 bits on the way would show.
    EXPECT_EQ(tagBack->tag_id, 3000000009);
    EXPECT_EQ(tagBack->tagCat, 100);
    EXPECT_TRUE(tagBack->is_business);

    std::shared_ptr<ShopModel> shop = fullShop();
    std::shared_ptr<ShopModel> shopBack = roundTrip(*shop);
    ASSERT_TRUE(shopBack);
    EXPECT_EQ(shopBack->followNum, 0);
    // The follower number is not archived. It is put back by hand so that all other fields can be
    // compared at once.
    shopBack->followNum = shop->followNum;
    EXPECT_EQ(*shopBack, *shop);
    kit::Value shopFields = storedFields(*shop);
    EXPECT_EQ(shopFields["uid"], 3000000001);
    EXPECT_EQ(shopFields["uname"], "韩都衣舍旗舰店");
    EXPECT_EQ(shopFields["is_follow"], true);

    std::shared_ptr<RealShopModel> mall = fullMall();
    // The stored key is longer than the member, which is supPostagePrice.
    EXPECT_EQ(storedFields(*mall)["supplyPostagePrice"], 99);
    std::shared_ptr<RealShopModel> mallBack = roundTrip(*mall);
    ASSERT_TRUE(mallBack);
    EXPECT_EQ(*mallBack, *mall);

    UserInfo user = *fullUser();
    EXPECT_EQ(*roundTrip(user), user);
}

TEST(ArchivesTest, ArticleKeepsContentAttributeAndListsAndDropsTheGroupBuyFields) {
    std::shared_ptr<ArticleModel> article = fullArticle();

    std::shared_ptr<ArticleModel> back = roundTrip(*article);
    ASSERT_TRUE(back);
    // These eight fields are not archived and are expected at their defaults; everything else, the
    // lists included, must come back equal.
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
    PVModel page = *fullPage();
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
    // Saving null is ignored and does not erase the cache: feed 7 is still there after the
    // relaunch.
    paser->saveRightGoods(nullptr);
    app.relaunch();

    // Read twice to show that reading does not use the record up.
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

    // A file that is no archive reads as no goods at all, without an error to the caller.
    ASSERT_TRUE(kit::writeFileAtomically(app.context().folders().library() / "RightCacheGoods", "not an archive"));
    EXPECT_FALSE(MMJsonPaserManager::sharedPaser()->getRightGoods());
    // A readable record is stored again first; otherwise the damaged file alone would explain the
    // missing goods after clearCache().
    MMJsonPaserManager::sharedPaser()->saveRightGoods(other);
    MMCacheManager::clearCache();
    EXPECT_FALSE(MMJsonPaserManager::sharedPaser()->getRightGoods());
}

} // namespace

namespace {

TEST(ArchivesTest, PackageBundledCachesReadBackAsTheirRecords) {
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
    // Unlike the two archives above, this file is JSON text, a follow-list reply in the server's
    // form, so it is parsed and not unarchived.
    std::optional<std::string> follow = kit::readFile(folders.resource("UserAllFollow"));
    ASSERT_TRUE(follow);
    std::optional<kit::Value> reply = kit::parseValue(*follow);
    ASSERT_TRUE(reply);
    // The default of -1 makes a reply without "errno" fail, where a default of 0 would pass for
    // success.
    EXPECT_EQ(kit::readInteger(*reply, "errno", -1), 0);
    EXPECT_TRUE((*reply)["data"]["shop"].is_array());
    std::optional<kit::Value> notices = kit::readPropertyList(folders.resource("NoticeData.plist"));
    ASSERT_TRUE(notices);
    EXPECT_EQ((*notices)["data"].size(), 3u);
}

} // namespace

} // namespace archives_test
