// The subscription changes of a footprint edit: which pins changed (matched by kind and id, keywords
// without a server id by name ignoring case) and which deletions the server must hear of.
#include "feeds/siftnew/SubscribeChanges.h"

#include "kit/base/Digest.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace subscribe_changes_test {

namespace {

// Checks how lists of footprints become the change records sent to the server. entry() builds one
// footprint from its kind, id, name and pin. pinChanges() compares the lists from before and after
// an edit, deleteChanges() works from the deleted entries alone, and batchValue() packs such
// records into one string.
std::shared_ptr<FootprintsModel> entry(int64_t cat, int64_t id, const std::string& name, bool pinned) {
    auto footprint = std::make_shared<FootprintsModel>();
    footprint->fpCat = cat;
    footprint->fpID = id;
    footprint->fpName = name;
    footprint->fPinup = pinned;
    return footprint;
}

TEST(SubscribeChangesTest, PinChangesFollowTheOrderBeforeTheEditWithEachKindsCodeAndSubject) {
    FootprintsModel::List before{entry(1, 12, "女装", false),   entry(2, 441981, "淘宝", true),
                                 entry(3, 55, "羽绒服", false), entry(3, -1, "Scarf", false),
                                 entry(3, -1, "围巾", false),   entry(6, 0, "热门", false),
                                 entry(4, -1, "卫衣", true)};
    // The order is shuffled and one keyword is in capitals, so matching can rely on neither
    // position nor case. The last entry keeps its pin and must yield no record.
    FootprintsModel::List current{entry(3, -1, "围巾", true), entry(3, -1, "SCARF", true),
                                  entry(6, 0, "热门", true),  entry(3, 55, "羽绒服", true),
                                  entry(1, 12, "女装", true), entry(2, 441981, "淘宝", false),
                                  entry(4, -1, "卫衣", true)};
    // Status "1" pins and "2" unpins. Kind 3 with an id is sent as type "3" with that id; with id
    // -1 it becomes type "4" with the name as now spelled, "SCARF". Kind 6 goes out as type "0".
    kit::Value expected = kit::Value::parse(R"([
        {"type": "1", "content": 12, "status": "1"},
        {"type": "2", "content": 441981, "status": "2"},
        {"type": "3", "content": 55, "status": "1"},
        {"type": "4", "content": "SCARF", "status": "1"},
        {"type": "4", "content": "围巾", "status": "1"},
        {"type": "0", "content": 0, "status": "1"}
    ])");
    EXPECT_EQ(subscribe_changes::pinChanges(before, current), expected);
    EXPECT_TRUE(subscribe_changes::pinChanges(before, before).empty());
}

TEST(SubscribeChangesTest, DeletionsUnsubscribeThePinnedFootprintsTheServerKnowsById) {
    // Two entries must drop out: the second is not pinned, and the fourth has id -1, so there is
    // no id to send.
    FootprintsModel::List deleted{entry(1, 12, "女装", true), entry(2, 441981, "淘宝", false),
                                  entry(3, 55, "羽绒服", true), entry(3, -1, "围巾", true), entry(9, 7, "活动", true)};
    // Here the content is the id as text, "12", where pinChanges() gives the number 12. Kind 9 is
    // sent as type "0".
    kit::Value expected = kit::Value::parse(R"([
        {"type": "1", "content": "12", "status": "2"},
        {"type": "3", "content": "55", "status": "2"},
        {"type": "0", "content": "7", "status": "2"}
    ])");
    EXPECT_EQ(subscribe_changes::deleteChanges(deleted), expected);
}

TEST(SubscribeChangesTest, TheBatchValueIsTheChangesAsJsonInStandardBase64) {
    kit::Value changes = kit::Value::parse(R"([{"type": "4", "content": "围巾", "status": "1"}])");
    std::string value = subscribe_changes::batchValue(changes);
    // Some Base64 encoders wrap long output; this value must stay on one line.
    EXPECT_EQ(value.find('\n'), std::string::npos);
    auto text = kit::base64Decode(value);
    ASSERT_TRUE(text);
    // Compares parsed values, so the spacing or escaping of the JSON text does not matter.
    EXPECT_EQ(kit::Value::parse(*text), changes);
}

} // namespace

} // namespace subscribe_changes_test
