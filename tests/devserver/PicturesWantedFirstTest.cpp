// The pictures the window asks for while a carry-over runs: each is moved at the next step and served
// as first read until that step has ended, however the carry-over's start is told, and none once it
// has ended.
#include "PicturesWantedFirst.h"

#include <gmock/gmock.h>

#include <string>

namespace pictures_wanted_first_test {

namespace {

using devserver::KeptPicture;
using devserver::PicturesWantedFirst;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* Avatar = "/static/uploads/1.jpg";

// A carry-over is told it runs as it is started, and again as its thread begins: a picture asked for
// between the two is still moved first and served as read.
TEST(PicturesWantedFirstTest, APictureAskedForAsTheCarryOverBeginsIsMovedAtItsFirstStep) {
    PicturesWantedFirst wanted;
    wanted.carryOverRuns(true);
    wanted.readFromTheFile(Avatar, KeptPicture{"image/jpeg", "jpeg", 1700000000});
    wanted.carryOverRuns(true);

    EXPECT_THAT(wanted.takeForNextStep(), ElementsAre(Avatar));
    ASSERT_TRUE(wanted.held(Avatar));
    EXPECT_EQ(wanted.held(Avatar)->bytes, "jpeg");
    EXPECT_THAT(wanted.takeForNextStep(), IsEmpty());
    EXPECT_FALSE(wanted.held(Avatar)) << "held after its step ended";

    wanted.readFromTheFile(Avatar, KeptPicture{"image/jpeg", "jpeg", 1700000000});
    wanted.carryOverRuns(false);
    EXPECT_FALSE(wanted.held(Avatar));
    wanted.readFromTheFile(Avatar, KeptPicture{"image/jpeg", "jpeg", 1700000000});
    EXPECT_THAT(wanted.takeForNextStep(), IsEmpty()) << "wanted with no carry-over running";
}

} // namespace

} // namespace pictures_wanted_first_test
