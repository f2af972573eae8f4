// The headless program as a person starts it: run where it cannot find the app package, it says
// where it looked and stops with a failure, writing nothing; an option it does not know gets the
// usage.
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace headless_program_test {

namespace {

struct Outcome {
    int status = -1;
    std::string output;
};

Outcome run(const std::string& command) {
    Outcome outcome;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        return outcome;
    }
    char buffer[512];
    while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) {
        outcome.output.append(buffer, got);
    }
    int raw = ::pclose(pipe);
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return outcome;
}

TEST(HeadlessProgramTest, WithoutItsPackageItSaysWhereItLookedAndStops) {
    testing_support::TempFolder empty;
    testing_support::TempFolder out;
    auto outcome = run("ZORVA_RESOURCES='" + empty.path().string() + "' '" ZORVA_HEADLESS_PROGRAM "' --out '" +
                       out.path().string() + "'");
    EXPECT_EQ(outcome.status, 1) << outcome.output;
    EXPECT_NE(outcome.output.find("no app package (Info.plist) in " + empty.path().string()), std::string::npos)
        << outcome.output;
    EXPECT_TRUE(std::filesystem::is_empty(out.path())) << "no pictures of an app without its package";
}

TEST(HeadlessProgramTest, AnOptionItDoesNotKnowGetsTheUsage) {
    auto outcome = run("'" ZORVA_HEADLESS_PROGRAM "' --colour red");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.output.find("usage: zorva_headless [--out DIR] [--home DIR]"), std::string::npos)
        << outcome.output;
}

} // namespace

} // namespace headless_program_test
