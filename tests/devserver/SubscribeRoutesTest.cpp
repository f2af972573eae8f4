// The local server's reading of a subscription batch: what a valid batch decodes to, and the
// values it refuses whole.
#include "SubscribeRoutes.h"

#include "kit/base/Digest.h"

#include <gtest/gtest.h>

namespace subscribe_routes_test {

namespace {

using devserver::SubscribeChange;

// Wraps readable JSON in the Base64 form the decoder takes, so a case can fail for what its JSON
// holds and not for its encoding.
std::string encoded(const std::string& json) {
    return kit::base64Encode(json);
}

TEST(SubscribeRoutesTest, AValidBatchDecodesToItsChanges) {
    auto changes = devserver::decodeSubscribeBatch(encoded(R"([
        {"type": "1", "content": 12, "status": "1"},
        {"type": "3", "content": "55", "status": "2"},
        {"type": "4", "content": "围巾", "status": "1"}
    ])"));
    // Stops the test here if the batch was refused, since the next check dereferences the result.
    ASSERT_TRUE(changes);
    // The third value records how content was sent: the bare number 12 becomes the text "12" with
    // false, while the quoted "55" gives true.
    EXPECT_EQ(*changes, (std::vector<SubscribeChange>{
                            {"1", "12", false, "1"}, {"3", "55", true, "2"}, {"4", "围巾", true, "1"}}));
}

TEST(SubscribeRoutesTest, ABatchWithAnyFaultIsRefusedWhole) {
    // The first value skips encoded(), so it fails as Base64; the rest fail on their JSON. In the
    // last one a valid change precedes the 5, and the batch is still refused.
    const std::string bad[] = {
        "not base64!",
        encoded("not json"),
        encoded("[]"),
        encoded(R"({"type": "1", "content": 12, "status": "1"})"),
        encoded(R"([{"type": "1", "content": 12}])"),
        encoded(R"([{"type": 1, "content": 12, "status": "1"}])"),
        encoded(R"([{"type": "5", "content": 12, "status": "1"}])"),
        encoded(R"([{"type": "1", "content": 12, "status": "3"}])"),
        encoded(R"([{"type": "1", "content": "女装", "status": "1"}])"),
        encoded(R"([{"type": "4", "content": 12, "status": "1"}])"),
        encoded(R"([{"type": "4", "content": "", "status": "1"}])"),
        encoded(R"([{"type": "1", "content": 12, "status": "1", "extra": 1}])"),
        encoded(R"([{"type": "1", "content": 12, "status": "1"}, 5])"),
    };
    for (const auto& value : bad) {
        // Declared inside the loop so that a reason left by an earlier value cannot satisfy the
        // check for this one.
        std::string why;
        EXPECT_FALSE(devserver::decodeSubscribeBatch(value, &why)) << value;
        EXPECT_FALSE(why.empty()) << value;
    }
}

} // namespace

} // namespace subscribe_routes_test
