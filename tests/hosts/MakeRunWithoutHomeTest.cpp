// `make run` in a session without HOME: as the window program does then, it takes the user's home
// folder from the system's user list, keeping its compiler cache there and the local server's state
// beside the window's default home. The build folder the script is given holds stand-ins for the two
// programs, which say what they were given and touch nothing.
#include "FileText.h"
#include "MakeRunStandIns.h"
#include "ProgramRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace make_run_without_home_test {

namespace {

void writeProgram(const std::filesystem::path& file, const std::string& script) {
    make_run_test::writeProgram(file, "#!/bin/sh\n" + script);
}

std::string usersHomeFolder() {
    const passwd* user = ::getpwuid(::getuid());
    return user ? user->pw_dir : "";
}

TEST(MakeRunWithoutHome, TheServersStateIsBesideTheWindowsHomeInTheUsersHomeFolder) {
    testing_support::TempFolder build;
    const std::filesystem::path given = build.path() / "server-arguments";
    // The server prints its address once it listens, and runs until the window has closed.
    writeProgram(build.path() / "tools/devserver/zorva_devserver",
                 "printf '%s\\n' \"$@\" > '" + given.string() + "'\necho http://127.0.0.1:9\nexec sleep 600\n");
    writeProgram(build.path() / "hosts/desktop/zorva_desktop", "exit 0\n");

    auto outcome = testing_support::runProgram("env -u HOME -u XDG_DATA_HOME DISPLAY=:0 '" ZORVA_RUN_APP "' '" +
                                               build.path().string() + "'");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(testing_support::fileText(given).find("\n--state\n" + usersHomeFolder() + "/.local/share/zorva/server\n"),
              std::string::npos)
        << testing_support::fileText(given);
}

TEST(MakeRunWithoutHome, TheCompilerCacheIsInTheUsersHomeFolder) {
    const std::filesystem::path checkout = std::filesystem::path(ZORVA_RUN_APP).parent_path().parent_path();
    auto outcome = testing_support::runProgram(
        "env -u HOME -u CCACHE_DIR -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s --no-print-directory -C '" +
        checkout.string() + "' --eval='print-cache: ; @echo \"$$CCACHE_DIR\"' print-cache");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_EQ(outcome.output, usersHomeFolder() + "/.cache/zorva-ccache\n");
}

} // namespace

} // namespace make_run_without_home_test
