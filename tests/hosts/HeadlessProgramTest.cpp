// The headless program as a person starts it: run where it cannot find the app package, it says
// where it looked and stops with a failure, writing nothing; started on a home another program
// uses, it says so and stops; an option it does not know gets the usage.
#include "ProgramRun.h"
#include "TempFolder.h"

#include "kit/base/HomeLock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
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

TEST(HeadlessProgramTest, OnAHomeAnotherProgramUsesItSaysSoInOneLineAndTouchesNothing) {
    testing_support::TempFolder folder;
    const std::filesystem::path home = folder.path() / "home";
    kit::HomeLock otherProgram(home);
    ASSERT_TRUE(otherProgram.held());
    const std::filesystem::path out = folder.path() / "out";
    auto outcome =
        runProgram("'" ZORVA_HEADLESS_PROGRAM "' --home '" + home.string() + "' --out '" + out.string() + "'");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, "zorva_headless: the home folder " + home.string() + " is in use by another program\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home), {}), 1) << "only the lock's own file";
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(HeadlessProgramTest, AnOptionItDoesNotKnowGetsTheUsage) {
    auto outcome = runProgram("'" ZORVA_HEADLESS_PROGRAM "' --colour red");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.output.find("usage: zorva_headless [--out DIR] [--home DIR]"), std::string::npos)
        << outcome.output;
}

} // namespace

} // namespace headless_program_test
