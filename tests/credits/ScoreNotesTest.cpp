// The reading of the score-notes reply: which entries each list takes and as what kind of record,
// the keys each kind copies, and the values that cost an entry or only a field.
#include "credits/ScoreNotes.h"
#include "credits/CreditEntity.h"

#include "account/address/AddressModel.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace score_notes_test {

namespace {

using Acceptance = ScoreNotes::Acceptance;

// What became of an entry: left out of the list, earned credits, or a spending on a gift with or
// without shipping.
enum class Kind { Skipped, Income, Virtual, Physical };

// Reads the kind from the record's class first. A shipped gift also has a scoreForm of 2, so
// testing that field first would report it as Virtual. Any record of the base class whose
// scoreForm is not 1 counts as Virtual.
Kind kindOf(const std::shared_ptr<CreditModel>& record) {
    if (!record) {
        return Kind::Skipped;
    }
    if (std::dynamic_pointer_cast<CreditEntity>(record)) {
        EXPECT_EQ(record->scoreForm, 2);
        EXPECT_EQ(record->level, 2);
        return Kind::Physical;
    }
    return record->scoreForm == 1 ? Kind::Income : Kind::Virtual;
}

// Wraps data in the envelope of a server reply, with an empty message and, unless told otherwise,
// an error number of 0.
kit::Value reply(kit::Value data, int64_t errorNumber = 0) {
    return {{"errno", errorNumber}, {"errmsg", ""}, {"data", std::move(data)}};
}

TEST(ScoreNotesTest, EachListTakesEntriesBySourceTypeAndLevel) {
    // Source type 1 is an earning at either level tried and appears among the credit records only.
    // Source type 2 is a spending: level 2 makes it Physical and level 1 Virtual in both lists,
    // while level 3 or null is still Virtual among the credits but missing from the exchanges.
    // Other source types are skipped, and so is an entry whose level is an array, although its
    // source type alone would be accepted.
    struct Case {
        kit::Value sourceType;
        kit::Value level;
        Kind creditRecords;
        Kind exchangeRecords;
    } cases[] = {
        {1, 0, Kind::Income, Kind::Skipped},
        {1, 2, Kind::Income, Kind::Skipped},
        {2, 2, Kind::Physical, Kind::Physical},
        {"2", "2", Kind::Physical, Kind::Physical},
        {2, 1, Kind::Virtual, Kind::Virtual},
        {2, 3, Kind::Virtual, Kind::Skipped},
        {2, nullptr, Kind::Virtual, Kind::Skipped},
        {3, 1, Kind::Skipped, Kind::Skipped},
        {0, 2, Kind::Skipped, Kind::Skipped},
        {nullptr, 1, Kind::Skipped, Kind::Skipped},
        {kit::Value::object(), 1, Kind::Skipped, Kind::Skipped},
        {2, kit::Value::array({2}), Kind::Skipped, Kind::Skipped},
    };
    for (const Case& c : cases) {
        kit::Value entry = {{"id", 7}, {"source_type", c.sourceType}, {"level", c.level}, {"score", 10}};
        // The entry's own text labels each failure, since the cases have no names.
        std::string name = entry.dump();
        auto inCredits = ScoreNotes::recordOfEntry(entry, Acceptance::CreditRecords);
        auto inExchanges = ScoreNotes::recordOfEntry(entry, Acceptance::ExchangeRecords);
        EXPECT_EQ(kindOf(inCredits), c.creditRecords) << name;
        EXPECT_EQ(kindOf(inExchanges), c.exchangeRecords) << name;
        // Both readings of an entry must agree on its fields; a skipped one is null and has none
        // to check.
        for (const auto& record : {inCredits, inExchanges}) {
            if (record) {
                EXPECT_EQ(record->creID, 7) << name;
                // The level is kept as sent, so 3 stays 3, the text "2" becomes 2, and null falls
                // back to 0.
                EXPECT_EQ(record->level, kit::integerOf(c.level).value_or(0)) << name;
                EXPECT_EQ(record->score, 10) << name;
            }
        }
    }
}

TEST(ScoreNotesTest, EachKindCopiesItsOwnKeys) {
    // One entry carries the keys of all three kinds at once. A field that stays at its default
    // therefore shows that the key was ignored for that kind, not that it was absent.
    kit::Value common = {{"id", "31"},
                         {"user_id", 9},
                         {"score", "15"},
                         {"detail", "每日签到"},
                         {"create_time", 1700000000},
                         {"day_num", 3},
                         {"total_day_num", 12},
                         {"task_id", 1},
                         {"image", "http://x/g.png"},
                         {"code", "AB12"},
                         {"take_desc", "到店出示"},
                         {"status", 2},
                         {"gift_info", "保温杯一只"},
                         {"exchange_rule", "每人一次"},
                         {"transmit", {{"transmit_company", "顺丰"}, {"transmit_numbers", "SF100"}}},
                         {"address",
                          {{"area", "浙江杭州"},
                           {"name", "小满"},
                           {"phone_number", "13800138000"},
                           {"qq_number", "10001"},
                           {"postmail", "310000"},
                           {"street", "文三路"}}}};

    // Each kind starts from a copy or a small change of the same entry, so only source type and
    // level decide which keys are read.
    kit::Value income = common;
    income["source_type"] = 1;
    income["level"] = 0;
    auto earned = ScoreNotes::recordOfEntry(income, Acceptance::CreditRecords);
    ASSERT_TRUE(earned);
    // The id was sent as the text "31" and still arrives as a number.
    EXPECT_EQ(earned->creID, 31);
    EXPECT_EQ(earned->uid, 9);
    EXPECT_EQ(earned->score, 15) << "a numeric text counts as its number";
    EXPECT_EQ(earned->ctime, 1700000000);
    EXPECT_EQ(earned->detail, "每日签到");
    EXPECT_EQ(earned->task_id, 1);
    EXPECT_EQ(earned->conNum, 3);
    EXPECT_EQ(earned->totalNum, 12);
    EXPECT_EQ(earned->wcode, "") << "an earning has no code";
    EXPECT_EQ(earned->image, "");
    EXPECT_EQ(earned->useDesc, "");

    kit::Value spent = common;
    spent["source_type"] = 2;
    spent["level"] = 1;
    auto gift = ScoreNotes::recordOfEntry(spent, Acceptance::ExchangeRecords);
    ASSERT_TRUE(gift);
    EXPECT_EQ(gift->scoreForm, 2);
    EXPECT_EQ(gift->wcode, "AB12");
    EXPECT_EQ(gift->image, "http://x/g.png");
    EXPECT_EQ(gift->useDesc, "到店出示");
    EXPECT_EQ(gift->ctime, 1700000000);
    // The entry does have a task_id of 1 and a day_num of 3, so the zeros here show that they were
    // left uncopied.
    EXPECT_EQ(gift->task_id, 0) << "a spending line has no task";
    EXPECT_EQ(gift->conNum, 0);

    // Changing only the level from 1 to 2 turns the record into a CreditEntity. The cast gives
    // null for any other class, and the assertion then stops the test before the fields are used.
    spent["level"] = 2;
    auto shipped = std::dynamic_pointer_cast<CreditEntity>(ScoreNotes::recordOfEntry(spent, Acceptance::CreditRecords));
    ASSERT_TRUE(shipped);
    EXPECT_EQ(shipped->wcode, "") << "a shipped gift has no code";
    EXPECT_EQ(shipped->useDesc, "到店出示");
    EXPECT_EQ(shipped->intStatus, 2);
    // Company and number come from the nested transmit object, not from the entry itself.
    EXPECT_EQ(shipped->strTransCompany, "顺丰");
    EXPECT_EQ(shipped->strTransNumbers, "SF100");
    EXPECT_EQ(shipped->giftInfo, "保温杯一只");
    EXPECT_EQ(shipped->useRule, "每人一次");
    ASSERT_TRUE(shipped->address);
    EXPECT_EQ(shipped->address->strArea, "浙江杭州");
    EXPECT_EQ(shipped->address->strName, "小满");
    EXPECT_EQ(shipped->address->strTeleNum, "13800138000");
    EXPECT_EQ(shipped->address->strQQNum, "10001");
    EXPECT_EQ(shipped->address->strPostcode, "310000");
    EXPECT_EQ(shipped->address->street, "文三路");
    // The nested address carries no id, and the entry's own 31 must not be taken for one.
    EXPECT_EQ(shipped->address->addID, 0);
}

TEST(ScoreNotesTest, ABadValueCostsItsEntryOrOnlyItsField) {
    // Null in a plain field costs only that field, which falls back to 0 or an empty text. An
    // address that is text instead of an object leaves the record without an address but does not
    // drop it.
    kit::Value physical = {{"id", 2},           {"source_type", 2},    {"level", 2},        {"score", nullptr},
                           {"detail", nullptr}, {"transmit", nullptr}, {"address", "浙江"}, {"status", nullptr}};
    auto entity =
        std::dynamic_pointer_cast<CreditEntity>(ScoreNotes::recordOfEntry(physical, Acceptance::CreditRecords));
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->score, 0);
    EXPECT_EQ(entity->detail, "");
    EXPECT_EQ(entity->intStatus, 0);
    EXPECT_EQ(entity->strTransCompany, "");
    EXPECT_EQ(entity->strTransNumbers, "");
    EXPECT_FALSE(entity->address);
    // Swaps the two bad values, so that both address and transmit are tried once as null and once
    // as text.
    physical["address"] = nullptr;
    physical["transmit"] = "顺丰";
    entity = std::dynamic_pointer_cast<CreditEntity>(ScoreNotes::recordOfEntry(physical, Acceptance::CreditRecords));
    ASSERT_TRUE(entity);
    EXPECT_FALSE(entity->address);
    EXPECT_EQ(entity->strTransCompany, "");

    // Unlike null, an object or array where a number belongs costs the whole entry: 2 goes for its
    // score, 3 for its status and 4 for its user_id. The text and the null between them are no
    // entries at all. Entry 5 has no score, and a missing key does no harm.
    kit::Value list = kit::Value::array({
        {{"id", 1}, {"source_type", 1}, {"score", 5}},
        {{"id", 2}, {"source_type", 1}, {"score", {{"n", 5}}}},
        "not an entry",
        nullptr,
        {{"id", 3}, {"source_type", 2}, {"level", 2}, {"status", kit::Value::array()}},
        {{"id", 4}, {"source_type", 2}, {"level", 1}, {"user_id", kit::Value::object()}},
        {{"id", 5}, {"source_type", 2}, {"level", 1}, {"code", "Q9"}},
    });
    auto records = ScoreNotes::recordsOfReply(reply(list), Acceptance::CreditRecords);
    ASSERT_TRUE(records);
    std::vector<int64_t> ids;
    for (const auto& record : *records) {
        ids.push_back(record->creID);
    }
    // Compared as a sequence, so the survivors must also keep the order of the reply.
    EXPECT_EQ(ids, (std::vector<int64_t>{1, 5}));
}

TEST(ScoreNotesTest, AListUnderDataIsReadWhateverTheErrnoAndNoListIsToldApartFromAnEmptyOne) {
    // A single earning: accepted among the credit records, skipped among the exchanges, so the
    // same list can give one record or none.
    kit::Value one = kit::Value::array({{{"id", 1}, {"source_type", 1}}});
    // The error number is 1 here, yet the record is still read, because the list under data
    // decides and not the number.
    auto refused = ScoreNotes::recordsOfReply(reply(one, 1), Acceptance::CreditRecords);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->size(), 1u);

    auto empty = ScoreNotes::recordsOfReply(reply(kit::Value::array()), Acceptance::ExchangeRecords);
    // The result itself must be present and only its contents empty; that is how a caller tells
    // the end of the records from a reply it could not read.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    auto allSkipped = ScoreNotes::recordsOfReply(reply(one), Acceptance::ExchangeRecords);
    ASSERT_TRUE(allSkipped) << "a list whose entries are all skipped is still a list";
    EXPECT_TRUE(allSkipped->empty());

    // Covers data that is null, an object or a text, a reply without the data key, and replies
    // that are not objects. The text "[]" looks like a list but is not parsed as one.
    for (const kit::Value& noList : {reply(nullptr), reply(kit::Value::object()), reply("[]"), kit::Value{{"errno", 0}},
                                     kit::Value(nullptr), kit::Value("text")}) {
        EXPECT_FALSE(ScoreNotes::recordsOfReply(noList, Acceptance::CreditRecords)) << noList.dump();
    }
}

TEST(ScoreNotesTest, APageIsAskedByLimitPageAndType) {
    // Names and values alternate, separated by slashes. The page number is the one passed in, the
    // limit is 40 for both types, and the type is 3 for exchanges and 1 for all records.
    EXPECT_EQ(ScoreNotes::pageForm(2, ScoreNotes::ExchangeRecords), "limit/40/page/2/type/3");
    EXPECT_EQ(ScoreNotes::pageForm(1, ScoreNotes::AllRecords), "limit/40/page/1/type/1");
}

} // namespace

} // namespace score_notes_test
