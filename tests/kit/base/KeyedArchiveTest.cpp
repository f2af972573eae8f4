/*
 * Checks that records written through a keyed archive come back the same, from bytes and from
 * files, and that damaged, foreign or refused ones come back as nothing. Two record types play the
 * app's classes: each writes its fields by key and rebuilds itself from a reader, and a goods
 * record holds shops, so one round trip passes through nested objects, lists and lists of lists.
 * The tests share one sample record and one comparison helper, and the helper repeats some of the
 * sample's texts, so the two must change together.
 */
#include "kit/base/KeyedArchive.h"
#include "kit/base/Files.h"
#include "kit/base/PropertyList.h"

#include "TempFolder.h"

#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace keyed_archive_test {

using kit::ArchiveReader;
using kit::ArchiveWriter;
using kit::Value;

namespace {

// The small record that goods hold singly, in a list and in a list of lists. Its class name is
// stored with its fields, which is why the bytes of a goods record read as a FakeShop give
// nothing.
struct FakeShop : kit::Archivable {
    static constexpr const char* ArchiveClassName = "FakeShop";
    std::string name;
    float score = 0;

    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithArchive(ArchiveWriter& archive) const override {
        archive.encodeText("name", name);
        archive.encodeFloat("score", score);
    }
    // Refuses nothing: a shop comes back whatever the reader holds, with the fallback in a field
    // that was not stored. FakeGoods differs in this.
    static std::shared_ptr<FakeShop> initWithArchive(const ArchiveReader& archive) {
        auto shop = std::make_shared<FakeShop>();
        shop->name = archive.decodeText("name");
        shop->score = archive.decodeFloat("score");
        return shop;
    }
};

// Has a field for each kind of value the archive is tested with; the float is covered by the shop.
// The keys in encodeWithArchive and initWithArchive must match letter for letter, because a
// misspelt key reads as a missing field and falls back without an error.
struct FakeGoods : kit::Archivable {
    static constexpr const char* ArchiveClassName = "FakeGoods";
    int64_t goodsId = 0;
    double price = 0;
    bool onSale = false;
    std::string title;
    std::string thumbnail;
    std::shared_ptr<FakeShop> shop;
    std::vector<std::shared_ptr<FakeShop>> branches;
    std::vector<std::vector<std::shared_ptr<FakeShop>>> sections;
    Value extra;

    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithArchive(ArchiveWriter& archive) const override {
        archive.encodeInteger("goods_id", goodsId);
        archive.encodeDouble("price", price);
        archive.encodeBool("on_sale", onSale);
        archive.encodeText("title", title);
        // Raw bytes go in as data, not text: text in a property list has to be UTF-8 without a
        // NUL, so these bytes would be mended or refused there.
        archive.encodeData("thumbnail", thumbnail);
        // A missing shop is stored by leaving its key out, and decodeObject gives null for a key
        // that is not there, so null survives the round trip.
        if (shop) {
            archive.encodeObject("shop", *shop);
        }
        archive.encodeObjectList("branches", branches);
        archive.encodeListOfObjectLists("sections", sections);
        archive.encodeValue("extra", extra);
    }
    // A goods record without an id is useless to the app and refused.
    static std::shared_ptr<FakeGoods> initWithArchive(const ArchiveReader& archive) {
        // Asks for the key and not the value, so a stored id of 0 is accepted. Returning null is
        // how a class refuses its record, and a list being read then skips that entry.
        if (!archive.containsKey("goods_id")) {
            return nullptr;
        }
        auto goods = std::make_shared<FakeGoods>();
        goods->goodsId = archive.decodeInteger("goods_id");
        goods->price = archive.decodeDouble("price");
        goods->onSale = archive.decodeBool("on_sale");
        goods->title = archive.decodeText("title");
        goods->thumbnail = archive.decodeData("thumbnail");
        goods->shop = archive.decodeObject<FakeShop>("shop");
        goods->branches = archive.decodeObjectList<FakeShop>("branches");
        goods->sections = archive.decodeListOfObjectLists<FakeShop>("sections");
        // decodeValue gives an empty optional for a missing key; here that becomes a null Value,
        // the same as a field that was never set.
        goods->extra = archive.decodeValue("extra").value_or(Value());
        return goods;
    }
};

// Stored under the goods' name but without an id: its own class refuses it.
struct IdlessGoods : kit::Archivable {
    std::string archiveClassName() const override { return FakeGoods::ArchiveClassName; }
    void encodeWithArchive(ArchiveWriter& archive) const override { archive.encodeText("title", "no id"); }
};

std::shared_ptr<FakeShop> shopNamed(const std::string& name, float score) {
    auto shop = std::make_shared<FakeShop>();
    shop->name = name;
    shop->score = score;
    return shop;
}

// The values are picked to break a careless encoding: an id too large for 32 bits, quotes and
// Chinese in the title, a null in a list and an empty inner list.
FakeGoods sampleGoods() {
    FakeGoods goods;
    goods.goodsId = 3000000000123;
    goods.price = 12.3;
    goods.onSale = true;
    goods.title = "夏季新款连衣裙 \"包邮\" 100%";
    // The length is given because the bytes hold a NUL; built from the literal alone, the string
    // would end after "PNG" with 4 bytes instead of 6.
    goods.thumbnail = std::string("\x89PNG\0\xFF", 6);
    goods.shop = shopNamed("天天小店", 4.8f);
    goods.branches = {shopNamed("北京店", 4.5f), nullptr, shopNamed("上海店", 3.9f)};
    goods.sections = {{shopNamed("a", 1)}, {}, {shopNamed("b", 2), shopNamed("c", 3)}};
    // A property list cannot hold null, so the archive has to store "nickname" some other way and
    // give null back. The keys that begin with a dollar sign look like the archive's own, such as
    // "$class" and "$root", and must still come back as plain data.
    goods.extra = {{"tags", {"女装", "夏季"}}, {"nickname", nullptr}, {"$odd", {{"$null", true}}}};
    return goods;
}

// An ASSERT that fails in here ends this helper, not the test that called it. Shops are compared
// with the texts of sampleGoods rather than with the second argument.
void expectSameGoods(const FakeGoods& back, const FakeGoods& goods) {
    EXPECT_EQ(back.goodsId, goods.goodsId);
    EXPECT_EQ(back.price, goods.price);
    EXPECT_EQ(back.onSale, goods.onSale);
    EXPECT_EQ(back.title, goods.title);
    EXPECT_EQ(back.thumbnail, goods.thumbnail);
    ASSERT_TRUE(back.shop);
    EXPECT_EQ(back.shop->name, "天天小店");
    EXPECT_EQ(back.shop->score, 4.8f);
    // Three branches go in and two come back: the null between them is dropped, so the shop that
    // was at index 2 is now at index 1.
    ASSERT_EQ(back.branches.size(), 2u);
    EXPECT_EQ(back.branches[1]->name, "上海店");
    ASSERT_EQ(back.sections.size(), 3u);
    EXPECT_EQ(back.sections[0].size(), 1u);
    // An empty inner list keeps its place, unlike a null entry, so the sections after it keep
    // their index.
    EXPECT_TRUE(back.sections[1].empty());
    ASSERT_EQ(back.sections[2].size(), 2u);
    EXPECT_EQ(back.sections[2][1]->name, "c");
    EXPECT_EQ(back.extra, goods.extra);
}

} // namespace

TEST(KeyedArchive, RecordRoundTripsWithNestedObjectsListsAndValues) {
    FakeGoods goods = sampleGoods();
    std::optional<std::string> bytes = kit::archivedData(goods);
    ASSERT_TRUE(bytes.has_value());
    auto back = kit::unarchiveObject<FakeGoods>(*bytes);
    ASSERT_TRUE(back);
    expectSameGoods(*back, goods);

    // Fields the record never wrote fall back.
    Value noFields = Value::object();
    // The reader works on a plain Value too, with no archive around it.
    ArchiveReader empty(noFields);
    EXPECT_EQ(empty.decodeInteger("missing", 7), 7);
    EXPECT_EQ(empty.decodeText("missing"), "");
    EXPECT_FALSE(empty.decodeObject<FakeShop>("missing"));
    EXPECT_TRUE(empty.decodeObjectList<FakeShop>("missing").empty());
    EXPECT_FALSE(empty.decodeValue("missing"));
}

TEST(KeyedArchive, ListsValuesAndFilesRoundTrip) {
    testing_support::TempFolder folder;
    FakeGoods goods = sampleGoods();
    IdlessGoods idless;
    // The idless entry stands between two good ones, so the count of 2 shows that reading goes on
    // after a refused entry.
    std::vector<const kit::Archivable*> mixed = {&goods, &idless, &goods};
    auto list = kit::unarchiveObjectList<FakeGoods>(*kit::archivedDataOfList(mixed));
    ASSERT_EQ(list.size(), 2u) << "the refused entry is skipped";
    expectSameGoods(*list[1], goods);

    auto sections = kit::unarchiveListOfObjectLists<FakeShop>(*kit::archivedDataOfListOfLists(goods.sections));
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[2][0]->name, "b");

    const Value currentUser = {{"user_id", int64_t{3000000001}}, {"nickname", "小明"}, {"avatar", nullptr}};
    EXPECT_EQ(kit::unarchiveValue(*kit::archivedDataOfValue(currentUser)), currentUser);

    // The same path is written three times, with an object, a list and a value, so each later read
    // also shows that the earlier content was replaced.
    auto path = folder.path() / "Caches" / "goods.archive";
    ASSERT_TRUE(kit::archiveRootObjectToFile(goods, path));
    auto fromFile = kit::unarchiveObjectWithFile<FakeGoods>(path);
    ASSERT_TRUE(fromFile);
    expectSameGoods(*fromFile, goods);
    std::vector<std::shared_ptr<FakeShop>> shops = {shopNamed("x", 1)};
    ASSERT_TRUE(kit::archiveRootListToFile(shops, path));
    EXPECT_EQ(kit::unarchiveObjectListWithFile<FakeShop>(path).size(), 1u);
    ASSERT_TRUE(kit::archiveRootValueToFile(currentUser, path));
    EXPECT_EQ(kit::unarchiveValueWithFile(path), currentUser);
    EXPECT_FALSE(kit::unarchiveObjectWithFile<FakeGoods>(folder.path() / "missing"));
}

// Archives written by key (a user under "CurrentUser") read back by key, the root among the keys.
TEST(KeyedArchive, TopLevelKeysBesideTheRoot) {
    kit::ArchiveWriter byKey;
    byKey.encodeValue("CurrentUser", Value{{"uid", 7}});
    // The sample is a temporary that is gone after this statement, so the writer must have taken
    // all it needs from it by then.
    byKey.encodeObject("Goods", sampleGoods());
    std::optional<kit::KeyedArchive> archive = kit::KeyedArchive::fromData(*kit::archivedDataWithTopLevel(byKey));
    ASSERT_TRUE(archive);
    EXPECT_FALSE(archive->hasRoot());
    kit::KeyedArchive copy = *archive;
    // The copy is read after the original has gone, which would fail if it still pointed into the
    // archive it was copied from.
    archive.reset();
    // The extra parentheses keep the macro from taking the comma inside the braces as the start of
    // another argument.
    EXPECT_EQ(copy.topLevel().decodeValue("CurrentUser"), (Value{{"uid", 7}}));
    auto goods = copy.topLevel().decodeObject<FakeGoods>("Goods");
    ASSERT_TRUE(goods);
    expectSameGoods(*goods, sampleGoods());

    testing_support::TempFolder folder;
    ASSERT_TRUE(kit::archiveRootValueToFile(Value::array(), folder.path() / "empty"));
    auto empty = kit::KeyedArchive::fromFile(folder.path() / "empty");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->hasRoot()) << "an empty list is a root, unlike no archive";
    EXPECT_FALSE(kit::KeyedArchive::fromFile(folder.path() / "missing"));
    // Starts with the header of a binary property list, so the refusal has to come from what
    // follows it.
    EXPECT_FALSE(kit::KeyedArchive::fromData("bplist00 damaged"));
}

TEST(KeyedArchive, NonFiniteNumbersReadAsDamagedValues) {
    for (double damaged : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(damaged);
        FakeGoods goods = sampleGoods();
        goods.price = damaged;
        // In the value, a damaged number turns to null in its place, so the list still has two
        // entries and the key "rate" stays.
        goods.extra = {{"rate", damaged}, {"list", {1.5, damaged}}};
        std::shared_ptr<FakeGoods> back = kit::unarchiveObject<FakeGoods>(*kit::archivedData(goods));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->price, 0) << "the field keeps its default";
        EXPECT_EQ(back->title, goods.title) << "the rest of the record is read";
        EXPECT_EQ(back->extra, Value({{"rate", nullptr}, {"list", {1.5, nullptr}}}));

        // Under the id, whatever reads it as a number, flag or text finds nothing: the record
        // that needs an id is refused.
        Value fields = {{"$class", "FakeGoods"}, {"goods_id", damaged}, {"on_sale", damaged}};
        std::string bytes =
            *kit::serializePropertyList({{"$archiver", "ZorvaKeyedArchive"}, {"$version", 1}, {"$root", fields}});
        EXPECT_FALSE(kit::unarchiveObject<FakeGoods>(bytes));
        ArchiveReader reader(fields);
        // The fallbacks differ from what an empty field would give (7 and not 0, true and not
        // false), so they can only have come from the caller.
        EXPECT_EQ(reader.decodeInteger("goods_id", 7), 7);
        EXPECT_EQ(reader.decodeFloat("goods_id", 2.5f), 2.5f);
        EXPECT_TRUE(reader.decodeBool("on_sale", true));
        EXPECT_EQ(reader.decodeText("goods_id", "none"), "none");
    }
}

TEST(KeyedArchive, DamagedOrForeignArchivesGiveNothing) {
    std::string bytes = *kit::archivedData(sampleGoods());
    // In order: no bytes, half an archive, one byte short, no archiver or version, another
    // archiver's name, another version, and a list where the dictionary should be. The last four
    // are well-formed property lists, so the archive's own checks must turn them away.
    std::vector<std::string> damaged = {
        "",
        bytes.substr(0, bytes.size() / 2),
        bytes.substr(0, bytes.size() - 1),
        *kit::serializePropertyList({{"$root", {{"$class", "FakeGoods"}, {"goods_id", 1}}}}),
        *kit::serializePropertyList({{"$archiver", "Other"}, {"$version", 1}, {"$root", 1}}),
        *kit::serializePropertyList({{"$archiver", "ZorvaKeyedArchive"}, {"$version", 2}}),
        *kit::serializePropertyList(Value::array()),
    };
    for (size_t i = 0; i < damaged.size(); ++i) {
        EXPECT_FALSE(kit::unarchiveObject<FakeGoods>(damaged[i])) << i;
        EXPECT_TRUE(kit::unarchiveObjectList<FakeGoods>(damaged[i]).empty()) << i;
        EXPECT_FALSE(kit::unarchiveValue(damaged[i])) << i;
    }
    // Stored under another class name, or refused by the class itself.
    EXPECT_FALSE(kit::unarchiveObject<FakeShop>(bytes));
    // Here the refused record is the root, so the whole result is null, where in a list the entry
    // is skipped.
    EXPECT_FALSE(kit::unarchiveObject<FakeGoods>(*kit::archivedData(IdlessGoods())));
    // Flipped bits give a record or nothing, never a crash.
    for (size_t at = 0; at < bytes.size(); ++at) {
        std::string flipped = bytes;
        // 0x5A turns four of the eight bits, so the byte is sure to change: 'b' (0x62) becomes '8'
        // (0x38). The result is dropped because both outcomes are allowed.
        flipped[at] ^= static_cast<char>(0x5A);
        (void)kit::unarchiveObject<FakeGoods>(flipped);
    }
}

} // namespace keyed_archive_test
