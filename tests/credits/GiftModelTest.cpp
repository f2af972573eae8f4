// A gift read from the gift list's entries and kept through the list's archive.
#include "credits/GiftModel.h"

#include "store/ArchivedLists.h"

#include "TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace gift_model_test {

namespace {

TEST(GiftModelTest, AnEntrySetsEveryFieldAndNumbersMayComeAsText) {
    // Some numbers are text and some are plain, as both forms must be read. The id 3000000001 is
    // above 2147483647, the largest signed 32-bit value, so a narrower read would change it.
    kit::Value entry = {{"gift_id", "3000000001"},
                        {"level", 1},
                        {"total_num", "7"},
                        {"gift_image", "g.png"},
                        {"score", 150},
                        {"gift_title", "话费10元"},
                        {"take_desc", "充值"},
                        {"exchange_desc", "每人一次"},
                        {"gift_info", "直充"},
                        {"market_price", "10.00"},
                        {"supplier", "某运营商"}};
    auto gift = GiftModel::fromGiftEntry(entry);
    ASSERT_TRUE(gift);
    EXPECT_EQ(gift->inteID, 3000000001);
    EXPECT_EQ(gift->inteNum, 7);
    EXPECT_EQ(gift->inteScore, 150);
    EXPECT_TRUE(gift->isVirtual());
    EXPECT_EQ(gift->inteImage, "g.png");
    EXPECT_EQ(gift->inteTitle, "话费10元");
    EXPECT_EQ(gift->useDesc, "充值");
    EXPECT_EQ(gift->useRule, "每人一次");
    EXPECT_EQ(gift->giftInfo, "直充");
    EXPECT_EQ(gift->marketPrice, "10.00");
    EXPECT_EQ(gift->supplier, "某运营商");
    // An entry that is not an object, such as null or bare text, gives no gift at all, so callers
    // have to check the result before using it.
    EXPECT_FALSE(GiftModel::fromGiftEntry(nullptr));
    EXPECT_FALSE(GiftModel::fromGiftEntry("gift"));
}

TEST(GiftModelTest, OnlyLevelOneIsAVirtualGiftAndNullsKeepTheDefaults) {
    struct Case {
        kit::Value level;
        // Level 1 counts both as a number and as the text "1". A null level ends up not virtual,
        // as does a level of 0.
        bool isVirtual;
    } cases[] = {{1, true}, {"1", true}, {2, false}, {3, false}, {0, false}, {nullptr, false}};
    for (const Case& c : cases) {
        // The null price must read as empty text and the null score as 0, whatever the level of
        // the case is.
        auto gift = GiftModel::fromGiftEntry({{"level", c.level}, {"market_price", nullptr}, {"score", nullptr}});
        EXPECT_EQ(gift->isVirtual(), c.isVirtual) << c.level.dump();
        EXPECT_EQ(gift->marketPrice, "");
        EXPECT_EQ(gift->inteScore, 0);
    }
    EXPECT_FALSE(GiftModel::fromGiftEntry(kit::Value::object())->isVirtual()) << "no level";
}

TEST(GiftModelTest, AnArchivedListComesBackWithAllElevenFields) {
    testing_support::TempFolder folder;
    auto full = GiftModel::initInte();
    // 4294967297 is 2 to the power of 32, plus 1. Cut to 32 bits it would come back as 1, so the
    // archive has to keep all 64.
    full->inteID = 4294967297;
    full->inteLevel = 2;
    full->inteNum = 3;
    full->inteScore = 500;
    full->inteImage = "i";
    full->inteTitle = "t";
    full->useDesc = "d";
    full->useRule = "r";
    full->giftInfo = "g";
    full->marketPrice = "99";
    full->supplier = "s";
    // The second gift has its defaults untouched, which checks that unset fields survive the
    // archive too and that the order is kept.
    std::vector<std::shared_ptr<GiftModel>> list{full, GiftModel::initInte()};
    ASSERT_TRUE(writeArchivedList(list, folder.path() / "InteCacheData"));
    auto back = readArchivedList<GiftModel>(folder.path() / "InteCacheData");
    // The result has to be tested before it is dereferenced below.
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    // Both sides are dereferenced to compare the fields; the gifts read back are new objects, so
    // comparing the pointers would fail.
    EXPECT_EQ(*(*back)[0], *full);
    EXPECT_EQ(*(*back)[1], *GiftModel::initInte());
}

} // namespace

} // namespace gift_model_test
