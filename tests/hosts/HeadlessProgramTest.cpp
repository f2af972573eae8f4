// The headless program as a person starts it: run where it cannot find the app package, it says
// where it looked and stops with a failure, writing nothing; an option it does not know gets the
// usage.
#include "ProgramRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace headless_program_test {

namespace {

using testing_support::runProgram;

TEST(HeadlessProgramTest, WithoutItsPackageItSaysWhereItLookedAndStops) {
    testing_support::TempFolder empty;
    testing_support::TempFolder out;
    auto outcome = runProgram("ZORVA_RESOURCES='" + empty.path().string() + "' '" ZORVA_HEADLESS_PROGRAM "' --out '" +
                              out.path().string() + "'");
    EXPECT_EQ(outcome.status, 1) << outcome.output;
    EXPECT_NE(outcome.output.find("no app package (Info.plist) in " + empty.path().string()), std::string::npos)
        << outcome.output;
    EXPECT_TRUE(std::filesystem::is_empty(out.path())) << "no pictures of an app without its package";
}

TEST(HeadlessProgramTest, AnOptionItDoesNotKnowGetsTheUsage) {
    auto outcome = runProgram("'" ZORVA_HEADLESS_PROGRAM "' --colour red");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.output.find("usage: zorva_headless [--out DIR] [--home DIR]"), std::string::npos)
        << outcome.output;
}

} // namespace

} // namespace headless_program_test
