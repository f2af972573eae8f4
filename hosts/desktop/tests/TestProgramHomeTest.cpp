// The tests keep nothing in a person's home. This program runs a few of its own tests, those that
// write the most (a page shown by the real engine, the whole app in its window twice), with a fresh
// HOME and no XDG folder set, as in a plain session: that HOME is as empty afterwards as before.
#include "DesktopTestSupport.h"
#include "FileText.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace test_program_home_test {

namespace {

namespace fs = std::filesystem;

TEST(TestProgramHome, TestsOfPagesAndOfTheAppInItsWindowLeaveNothingInTheHome) {
    REQUIRE_DISPLAY();
    testing_support::TempFolder person;
    const fs::path self = fs::read_symlink("/proc/self/exe");
    auto outcome = testing_support::runProgram(
        "env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME -u GTEST_TOTAL_SHARDS "
        "-u GTEST_SHARD_INDEX HOME='" +
        person.path().string() + "' '" + self.string() +
        "' --gtest_filter=WebKitPageTest.OwnPageTalksWithTheAppBothWays:"
        "DesktopApp.TheWindowShowsTheFirstRunPagesThenTheRootScreenOnTheNextStart");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("[  PASSED  ] 2 tests."), std::string::npos) << outcome.output;
    EXPECT_EQ(testing_support::strayFiles(person.path(), {}), std::vector<std::string>{});
}

} // namespace

} // namespace test_program_home_test
