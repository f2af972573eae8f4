// Reading addresses from a reply: entries that are no object are skipped, JSON null keeps the
// blank text, an id given as text reads as the number, and an exchange's address has no id.
#include "AddressModel.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace address_model_test {

namespace {

TEST(AddressModelTest, ReadsTheEntriesOfAListReplyInOrder) {
    kit::Value data = kit::Value::parse(R"([
        {"address_id": "501", "name": "林小满", "phone_number": "13800138000", "qq_number": null,
         "postmail": "200040", "area": "上海市上海市静安区", "street": "南京西路1266号"},
        null,
        "not an address",
        {"address_id": 502, "name": "周末", "phone_number": 13900139000, "postmail": null},
        {"name": "兑换记录里的地址", "area": "广东省东莞市", "street": "东城大道8号"}
    ])");
    AddressModel::List list = AddressModel::addressListWithData(data);
    ASSERT_EQ(list.size(), 3u);

    EXPECT_EQ(list[0]->addID, 501) << "an id given as text";
    EXPECT_EQ(list[0]->strName, "林小满");
    EXPECT_EQ(list[0]->strTeleNum, "13800138000");
    EXPECT_EQ(list[0]->strQQNum, "") << "JSON null keeps the blank text";
    EXPECT_EQ(list[0]->strPostcode, "200040");
    EXPECT_EQ(list[0]->strArea, "上海市上海市静安区");
    EXPECT_EQ(list[0]->street, "南京西路1266号");

    EXPECT_EQ(list[1]->addID, 502);
    EXPECT_EQ(list[1]->strTeleNum, "13900139000") << "a number is taken as its text";
    EXPECT_EQ(list[1]->strPostcode, "");
    EXPECT_EQ(list[1]->street, "") << "a missing key keeps the blank text";

    EXPECT_EQ(list[2]->addID, 0) << "an exchange's address carries no id";
    EXPECT_EQ(list[2]->strArea, "广东省东莞市");
    for (const auto& address : list) {
        EXPECT_FALSE(address->isDefault) << "the default comes from the row, never from the reply";
    }
}

TEST(AddressModelTest, AReplyWithoutAListGivesNoAddresses) {
    for (const char* data : {"null", R"({"address_id": 1})", "[]"}) {
        EXPECT_TRUE(AddressModel::addressListWithData(kit::Value::parse(data)).empty()) << data;
    }
}

} // namespace

} // namespace address_model_test
