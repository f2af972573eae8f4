// The window program as a person starts it: put somewhere away from the checkout, where it cannot
// find the app package, it says where it looked and stops with a failure, as the headless program
// does, instead of opening a window without pictures, bar titles or first-run pages. Started on a
// home another program uses (a second window, the headless program), it says so and opens none.
// --help says what each flag does; a value a flag does not take is named in one line before anything
// runs, with the same limits as the headless program.
#include "ProgramRun.h"
#include "TempFolder.h"

#include "kit/base/HomeLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>

namespace desktop_program_test {

namespace {

// A program that did not stop would open its window and run on: it is ended after a while, and
// `timeout` then exits with 124.
testing_support::ProgramOutcome runProgram(const std::string& command) {
    return testing_support::runProgram("timeout 30 " + command);
}

// The program in `folder`: a second name for the built file where the file system allows one (the
// program finds its package from where it was started), else a copy.
std::filesystem::path placeProgramIn(const std::filesystem::path& folder) {
    std::filesystem::path placed = folder / "zorva_desktop";
    std::error_code error;
    std::filesystem::create_hard_link(ZORVA_DESKTOP_PROGRAM, placed, error);
    if (error) {
        std::filesystem::copy_file(ZORVA_DESKTOP_PROGRAM, placed, error);
    }
    return error ? std::filesystem::path() : placed;
}

TEST(DesktopProgram, StartedAwayFromTheCheckoutItSaysWhereItLookedAndStops) {
    testing_support::TempFolder away;
    auto program = placeProgramIn(away.path());
    ASSERT_FALSE(program.empty());
    auto outcome = testing_support::runProgram(
        "cd '" + away.path().string() +
        "' && timeout 30 env -u ZORVA_RESOURCES -u ZORVA_SOURCE_DIR ./zorva_desktop --home '" +
        (away.path() / "home").string() + "'");
    EXPECT_EQ(outcome.status, 1) << outcome.output;
    EXPECT_NE(outcome.output.find("zorva_desktop: no app package (Info.plist) in " +
                                  (away.path() / "resources").string() + "; looked in $ZORVA_RESOURCES"),
              std::string::npos)
        << outcome.output;
    EXPECT_FALSE(std::filesystem::exists(away.path() / "home")) << "no app started without its package";
}

TEST(DesktopProgram, PointedAtAFolderWithoutThePackageItSaysSoAndStops) {
    testing_support::TempFolder empty;
    auto outcome = runProgram("env ZORVA_RESOURCES='" + empty.path().string() +
                              "' '" ZORVA_DESKTOP_PROGRAM "' --home '" + (empty.path() / "home").string() + "'");
    EXPECT_EQ(outcome.status, 1) << outcome.output;
    EXPECT_NE(outcome.output.find("zorva_desktop: no app package (Info.plist) in " + empty.path().string()),
              std::string::npos)
        << outcome.output;
}

TEST(DesktopProgram, OnAHomeAnotherProgramUsesItSaysSoAndOpensNoWindow) {
    testing_support::TempFolder folder;
    const std::filesystem::path home = folder.path() / "home";
    kit::HomeLock firstWindow(home);
    ASSERT_TRUE(firstWindow.held());
    auto outcome = runProgram("'" ZORVA_DESKTOP_PROGRAM "' --home '" + home.string() + "'");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, "zorva_desktop: the home folder " + home.string() + " is in use by another program\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home), {}), 1) << "only the lock's own file";
}

// Without --home its home is zorva/home under $XDG_DATA_HOME when that is set, beside the local
// server's state that `make run` keeps there.
TEST(DesktopProgram, ItsDefaultHomeIsUnderXdgDataHomeWhenItIsSet) {
    testing_support::TempFolder data;
    const std::filesystem::path home = data.path() / "zorva" / "home";
    kit::HomeLock firstWindow(home);
    ASSERT_TRUE(firstWindow.held());
    auto outcome = runProgram("env XDG_DATA_HOME='" + data.path().string() + "' '" ZORVA_DESKTOP_PROGRAM "'");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, "zorva_desktop: the home folder " + home.string() + " is in use by another program\n");
}

TEST(DesktopProgram, HelpSaysWhatEachFlagDoes) {
    for (const char* help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        auto outcome = runProgram("'" ZORVA_DESKTOP_PROGRAM "' " + std::string(help));
        EXPECT_EQ(outcome.status, 0) << outcome.output;
        for (const char* line :
             {"\n  --zoom F ", "\n  --device WxH ", "\n  --system-version V ", "\n  --home DIR ", "\n  -h, --help "}) {
            EXPECT_NE(outcome.output.find(line), std::string::npos) << line << " in\n" << outcome.output;
        }
    }
}

// Loose readings took these: a window of no size, of 100000 points or at zoom 0 opened, or ran on
// with the junk dropped. The home is not even made.
TEST(DesktopProgram, AValueAFlagDoesNotTakeIsNamedInOneLineBeforeAnythingRuns) {
    testing_support::TempFolder folder;
    const std::filesystem::path home = folder.path() / "home";
    const std::pair<const char*, const char*> refused[] = {
        {"--device", "nanxnan"},     {"--device", "infxinf"}, {"--device", "100000x100000"},
        {"--device", "375x812junk"}, {"--zoom", "abc"},       {"--zoom", "2junk"},
        {"--zoom", "1e9"},           {"--zoom", "0"},
    };
    for (const auto& [flag, value] : refused) {
        SCOPED_TRACE(std::string(flag) + " " + value);
        auto outcome =
            runProgram("'" ZORVA_DESKTOP_PROGRAM "' --home '" + home.string() + "' " + flag + " '" + value + "'");
        EXPECT_EQ(outcome.status, 2) << outcome.output;
        EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 1) << outcome.output;
        EXPECT_EQ(outcome.output.rfind("zorva_desktop: " + std::string(flag) + " \"" + value + "\" is not ", 0), 0u)
            << outcome.output;
        EXPECT_FALSE(std::filesystem::exists(home));
    }
}

} // namespace

} // namespace desktop_program_test
