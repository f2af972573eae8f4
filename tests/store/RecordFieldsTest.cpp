#include "RecordFields.h"
#include "ArticleModel.h"
#include "AttentionModel.h"
#include "AttrInfo.h"
#include "ChannelModel.h"
#include "CustomKWModel.h"
#include "FootprintsModel.h"
#include "FullRecords.h"
#include "GoodsModel.h"
#include "PVModel.h"
#include "RealShopModel.h"
#include "ShopModel.h"
#include "TagModel.h"
#include "UserInfo.h"

#include "kit/base/Files.h"
#include "kit/base/KeyedArchive.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace record_fields_test {

namespace {

template <class T> kit::Value archivedField(const RecordField<T>& field, const T& record) {
    kit::ArchiveWriter writer;
    field.encode(record, writer, field.archiveKey);
    return writer.fields();
}

// Walks the record's field table: every field of `full` differs from a new record (so the check
// below means something), an archived field comes back as it was archived, and a field without an
// archive key comes back at its default.
template <class T> void expectTableRoundTrip(const T& full) {
    SCOPED_TRACE(T::ArchiveClassName);
    const T blank;
    std::shared_ptr<T> back = roundTrip(full);
    ASSERT_TRUE(back);
    for (const RecordField<T>& field : T::fields()) {
        const char* name = field.archiveKey ? field.archiveKey : field.replyKey ? field.replyKey : "(compared only)";
        SCOPED_TRACE(name);
        if (field.same) {
            EXPECT_FALSE(field.same(full, blank)) << "the full record leaves this field at its default";
        }
        if (field.archiveKey) {
            EXPECT_EQ(archivedField(field, *back), archivedField(field, full));
        } else {
            EXPECT_TRUE(field.same(*back, blank));
        }
    }
}

TEST(RecordFieldsTest, EveryArchivedFieldOfEveryRecordComesBack) {
    expectTableRoundTrip(*fullGoods());
    expectTableRoundTrip(*fullShortcutTag());
    expectTableRoundTrip(*fullShop());
    expectTableRoundTrip(*fullArticle());
    expectTableRoundTrip(*fullArticle()->attr_info);
    expectTableRoundTrip(*fullMall());
    expectTableRoundTrip(*fullPicture());
    expectTableRoundTrip(*fullUser());
    expectTableRoundTrip(*fullPage());
    expectTableRoundTrip(*fullPage()->posArray.front());
    expectTableRoundTrip(*fullSubChannel(121));
    expectTableRoundTrip(*fullChannel());
    expectTableRoundTrip(*fullKeyword());
    expectTableRoundTrip(*fullFootprint());
}

// The fixtures were written before the records' archives were built from their field tables: the
// tables must write the same bytes and read those files back whole.
template <class T> void expectStoredArchiveUnchanged(const T& full) {
    SCOPED_TRACE(T::ArchiveClassName);
    std::optional<std::string> stored =
        kit::readFile(std::filesystem::path(STORE_FIXTURES) / (std::string(T::ArchiveClassName) + ".archive"));
    ASSERT_TRUE(stored);
    EXPECT_TRUE(kit::archivedData(full) == *stored) << "written byte for byte as before";
    std::shared_ptr<T> back = kit::unarchiveObject<T>(*stored);
    ASSERT_TRUE(back);
    EXPECT_TRUE(kit::archivedData(*back) == *stored) << "every stored field read back";
    EXPECT_EQ(storedFields(*back), storedFields(full));
}

TEST(RecordFieldsTest, ArchivesWrittenBeforeReadAndWriteAsBefore) {
    expectStoredArchiveUnchanged(*fullGoods());
    expectStoredArchiveUnchanged(*fullTag(3000000009, "羊毛"));
    expectStoredArchiveUnchanged(*fullShop());
    expectStoredArchiveUnchanged(*fullArticle());
    expectStoredArchiveUnchanged(*fullMall());
    expectStoredArchiveUnchanged(*fullUser());
    expectStoredArchiveUnchanged(*fullPage());
    expectStoredArchiveUnchanged(*fullSubChannel(121));
    expectStoredArchiveUnchanged(*fullChannel());
    expectStoredArchiveUnchanged(*fullKeyword());
    expectStoredArchiveUnchanged(*fullFootprint());
}

} // namespace

} // namespace record_fields_test
