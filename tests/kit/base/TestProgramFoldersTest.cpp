// A test program leaves nothing behind in a person's home or temporary folder: run with a fresh HOME
// and TMPDIR, its tests, a death test's own run of the program among them, leave both as empty as
// they were. (The program runs a few of its own tests for it.)
#include "FileText.h"
#include "ProgramRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace test_program_folders_test {

namespace {

namespace fs = std::filesystem;

#ifndef NDEBUG
TEST(TestProgramFolders, TestsAndTheirDeathTestsLeaveNothingInTheHomeOrTheTemporaryFolder) {
    testing_support::TempFolder home;
    testing_support::TempFolder temporary;
    const fs::path self = fs::read_symlink("/proc/self/exe");
    auto outcome = testing_support::runProgram(
        "env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME -u GTEST_TOTAL_SHARDS "
        "-u GTEST_SHARD_INDEX HOME='" +
        home.path().string() + "' TMPDIR='" + temporary.path().string() + "' '" + self.string() +
        "' --gtest_filter='Calls/LoopThreadDeathTest.*'");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("[  PASSED  ]"), std::string::npos) << outcome.output;
    EXPECT_EQ(testing_support::strayFiles(home.path(), {}), std::vector<std::string>{});
    EXPECT_EQ(testing_support::strayFiles(temporary.path(), {}), std::vector<std::string>{});
}
#endif

} // namespace

} // namespace test_program_folders_test
