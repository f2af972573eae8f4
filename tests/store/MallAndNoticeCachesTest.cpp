/*
 * Checks how the shared mapper moves mall lists and notice slots between memory, its cache files
 * and the seed in the package. The tests put a file in the documents folder, damage it or remove
 * it, then ask the mapper for its list and compare ids or hours. A relaunch between writing and
 * reading shows that a list survives in storage. The order of calls matters, because slots held in
 * memory hide the file until an empty list is set.
 */
#include "MMDBManager.h"
#include "MMJsonPaserManager.h"
#include "NoticeModel.h"
#include "RealShopModel.h"
#include "TestApp.h"

#include "kit/base/Files.h"
#include "kit/base/PropertyList.h"
#include "kit/base/Sqlite.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mall_and_notice_caches_test {

namespace {

using testing_support::TestApp;

std::shared_ptr<RealShopModel> mall(int64_t id) {
    auto made = RealShopModel::initRealShopModel();
    made->shopID = id;
    made->shopName = "mall " + std::to_string(id);
    return made;
}

// Keeps the order of the list, so comparing the result checks order as well as membership.
std::vector<int64_t> idsOf(const MMJsonPaserManager::MallList& malls) {
    std::vector<int64_t> ids;
    for (const auto& entry : malls) {
        ids.push_back(entry->shopID);
    }
    return ids;
}

std::vector<int64_t> hoursOf(const MMJsonPaserManager::NoticeList& slots) {
    std::vector<int64_t> hours;
    for (const auto& slot : slots) {
        hours.push_back(slot->hour);
    }
    return hours;
}

kit::Value reply(std::initializer_list<int> hours) {
    // Starting from an explicit array keeps "data" a list even without hours: reply({}) carries an
    // empty list, not a null.
    kit::Value data = kit::Value::array();
    for (int hour : hours) {
        data.push_back({{"hour", hour}, {"title", std::to_string(hour) + "点场"}, {"start_time", 1797040800}});
    }
    return {{"errno", 0}, {"errmsg", ""}, {"data", data}};
}

class MallAndNoticeCachesTest : public ::testing::Test {
protected:
    // Members are built before the constructor body runs, so the app is already there when the
    // database is created.
    MallAndNoticeCachesTest() { MMDBManager::sharedManager()->createProductDataBase(); }
    // Asks for the shared instance at each call and keeps no pointer, so a call after a relaunch
    // gets the instance shared at that time.
    static std::shared_ptr<MMJsonPaserManager> mapper() { return MMJsonPaserManager::sharedPaser(); }
    std::filesystem::path document(const char* name) const { return app.context().folders().documents() / name; }

    TestApp app;
};

TEST_F(MallAndNoticeCachesTest, MallAttributesGiveTheTwoMarketplacesInCacheOrder) {
    // Of the five malls stored, 337590 and 441981 are expected back, in stored order. The seed in
    // the next test gives the same two the other way round, so the order follows the source.
    mapper()->keyedArchiverShopProArray({mall(3), mall(337590), mall(7), mall(441981), mall(9)});
    app.relaunch();
    EXPECT_EQ(idsOf(mapper()->getShopProDataWithType()), (std::vector<int64_t>{337590, 441981}));
}

TEST_F(MallAndNoticeCachesTest, WithoutAReadableCacheThePackagesSeedIsStoredAndUsed) {
    ASSERT_TRUE(kit::writeFileAtomically(document("ShopProCacheData"), "damaged"));
    EXPECT_EQ(idsOf(mapper()->getShopProDataWithType()), (std::vector<int64_t>{441981, 337590}));
    EXPECT_NE(kit::readFile(document("ShopProCacheData")), std::optional<std::string>("damaged"));
    auto dataBase = kit::SqliteDatabase::open(document("Zorva.db"));
    kit::SqliteStatement* count = dataBase->prepare("SELECT count(*) FROM kShopAttributeTable");
    ASSERT_TRUE(count && count->step() == kit::SqliteStatement::StepResult::Row);
    EXPECT_EQ(count->columnInteger(0), 3) << "the seed filled the shop-attribute table";
    count->reset();
}

TEST_F(MallAndNoticeCachesTest, SlotsInMemoryComeFirstAndAnEmptyListReadsTheFileAgain) {
    EXPECT_EQ(hoursOf(mapper()->noticeArray()), (std::vector<int64_t>{10, 12, 20})) << "the package's seed";
    EXPECT_TRUE(kit::fileExists(document("NoticeData.plist")));

    // A reply that is not empty is also written to the file. The file then holds four slots and
    // memory gets three, so the length of a list tells which of them was read.
    auto slots = mapper()->noticeSlotsFromReply(reply({9, 11, 13, 15}));
    ASSERT_TRUE(slots);
    mapper()->setNoticeArray({(*slots)[0], (*slots)[1], (*slots)[2]});
    ASSERT_TRUE(kit::removePath(document("NoticeData.plist")));
    EXPECT_EQ(hoursOf(mapper()->noticeArray()), (std::vector<int64_t>{9, 11, 13})) << "the file is not read";
    EXPECT_EQ(mapper()->noticeArray()[0], (*slots)[0]) << "the very records handed over";

    // The file holds the whole reply with its "data" key, not the bare list of slots.
    ASSERT_TRUE(kit::writePropertyList(document("NoticeData.plist"), reply({9, 11, 13, 15})));
    mapper()->setNoticeArray({});
    EXPECT_EQ(hoursOf(mapper()->noticeArray()), (std::vector<int64_t>{9, 11, 13, 15}));
    app.relaunch();
    EXPECT_EQ(hoursOf(MMJsonPaserManager::sharedPaser()->noticeArray()), (std::vector<int64_t>{9, 11, 13, 15}));
}

TEST_F(MallAndNoticeCachesTest, OnlyAStorableNonEmptyReplyReplacesTheNoticeFile) {
    mapper()->noticeSlotsFromReply(reply({10, 12, 14}));
    auto stored = [&] {
        return kit::readPropertyList(document("NoticeData.plist"));
    };
    // This snapshot is compared after the next three replies, none of which may change the file.
    const auto first = stored();
    ASSERT_TRUE(first);

    auto empty = mapper()->noticeSlotsFromReply(reply({}));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    kit::Value withNull = reply({8, 9, 10});
    // A property list has no null value, so this reply can be read into slots but not stored.
    withNull["data"][1]["title"] = nullptr;
    auto slots = mapper()->noticeSlotsFromReply(withNull);
    ASSERT_TRUE(slots);
    EXPECT_EQ(hoursOf(*slots), (std::vector<int64_t>{8, 9, 10})) << "the reply is still read";
    // An object under "data" gives no list at all, whereas the empty array above gives a list with
    // nothing in it.
    EXPECT_FALSE(mapper()->noticeSlotsFromReply(*kit::parseValue(R"({"errno": 0, "data": {"hour": 1}})")));
    EXPECT_EQ(stored(), first);

    kit::Value mixed = reply({7, 8});
    mixed["data"].push_back(nullptr);
    mixed["data"].push_back("noon");
    slots = mapper()->noticeSlotsFromReply(mixed);
    EXPECT_EQ(hoursOf(*slots), (std::vector<int64_t>{7, 8})) << "entries that are no object make no slot";
}

TEST_F(MallAndNoticeCachesTest, ADamagedNoticeFileGivesNoSlots) {
    ASSERT_TRUE(kit::writeFileAtomically(document("NoticeData.plist"), "<?xml version=\"1.0\"?><plist><dict><key>"));
    // A notice file that exists but cannot be parsed gives an empty list. The seed is not used in
    // its place, unlike with the damaged mall cache above.
    EXPECT_TRUE(mapper()->noticeArray().empty());
    mapper()->noticeSlotsFromReply(reply({10, 12, 14}));
    mapper()->setNoticeArray({});
    EXPECT_EQ(mapper()->noticeArray().size(), 3u) << "the next good reply replaced the damaged file";
}

} // namespace

} // namespace mall_and_notice_caches_test
