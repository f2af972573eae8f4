// The headless program as a person starts it: run where it cannot find the app package, it says
// where it looked and stops with a failure, writing nothing; started on a home another program
// uses, it says so and stops; an option it does not know gets the usage, --help says what each flag
// does, and a value a flag does not take is named in one line before anything runs. Run twice on one
// home and into one folder, the second walk passes over the first-run pages and leaves only its own
// pictures beside what a person put there. On a machine in any time zone it walks the app on the
// phone's, China's, and draws the same days and hours; however busy the machine, the same pictures.
#include "FileText.h"
#include "ProgramRun.h"
#include "TempFolder.h"

#include "kit/base/HomeLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

TEST(HeadlessProgramTest, HelpSaysWhatEachFlagDoes) {
    for (const char* help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        auto outcome = runProgram("'" ZORVA_HEADLESS_PROGRAM "' " + std::string(help));
        EXPECT_EQ(outcome.status, 0) << outcome.output;
        for (const char* line :
             {"\n  --out DIR ", "\n  --home DIR ", "\n  --device WxH ", "\n  --zoom F ", "\n  -h, --help "}) {
            EXPECT_NE(outcome.output.find(line), std::string::npos) << line << " in\n" << outcome.output;
        }
        EXPECT_NE(outcome.output.find("200 to 2000"), std::string::npos) << "the range of a screen side";
    }
}

// `make run ARGS=--help` starts neither the server nor a program: it says which program starts and
// lists the window's flags as well as the headless program's.
TEST(HeadlessProgramTest, MakeRunHelpListsBothProgramsFlags) {
    auto outcome = runProgram("'" ZORVA_RUN_APP "' '" ZORVA_BUILD_DIR "' --help");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    std::vector<std::string> lines = {"usage: zorva_headless", "\n  --out DIR "};
#ifdef ZORVA_DESKTOP_BUILT
    lines.insert(lines.end(), {"usage: zorva_desktop", "\n  --system-version V "});
#endif
    for (const auto& line : lines) {
        EXPECT_NE(outcome.output.find(line), std::string::npos) << line << " in\n" << outcome.output;
    }
    EXPECT_EQ(outcome.output.find("local API server at"), std::string::npos) << outcome.output;
}

// The line names the value; the program stops before it makes the pictures' folder.
TEST(HeadlessProgramTest, AValueAFlagDoesNotTakeIsNamedInOneLineBeforeAnythingRuns) {
    testing_support::TempFolder folder;
    const std::filesystem::path out = folder.path() / "out";
    const std::pair<const char*, const char*> refused[] = {
        {"--device", "nanxnan"},     {"--device", "infxinf"}, {"--device", "100000x100000"},
        {"--device", "375x812junk"}, {"--device", "199x568"}, {"--device", "375.5x667"},
        {"--device", "-375x667"},    {"--device", "375"},     {"--zoom", "abc"},
        {"--zoom", "nan"},           {"--zoom", "0"},         {"--zoom", "2x"},
        {"--zoom", "1e9"},
    };
    for (const auto& [flag, value] : refused) {
        SCOPED_TRACE(std::string(flag) + " " + value);
        auto outcome =
            runProgram("'" ZORVA_HEADLESS_PROGRAM "' --out '" + out.string() + "' " + flag + " '" + value + "'");
        EXPECT_EQ(outcome.status, 2) << outcome.output;
        EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 1) << outcome.output;
        EXPECT_EQ(outcome.output.rfind("zorva_headless: " + std::string(flag) + " \"" + value + "\" is not ", 0), 0u)
            << outcome.output;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

// Values in range get past the flags: the program goes on to look for its package.
TEST(HeadlessProgramTest, ScreenSidesAndZoomsInRangeAreTaken) {
    testing_support::TempFolder empty;
    for (const char* flags :
         {"--device 200x2000 --zoom 0.5", "--device 2000x200 --zoom 4", "--device 375x667 --zoom 1.5"}) {
        SCOPED_TRACE(flags);
        auto outcome =
            runProgram("ZORVA_RESOURCES='" + empty.path().string() + "' '" ZORVA_HEADLESS_PROGRAM "' " + flags);
        EXPECT_EQ(outcome.status, 1) << outcome.output;
        EXPECT_NE(outcome.output.find("no app package"), std::string::npos) << outcome.output;
    }
}

// The walk on a machine in another zone draws the phone's days and hours, and its clock at each step
// is the same however the machine runs it: two walks at once, in two zones, picture every screen
// alike byte for byte, the days and hours they show (the notices' slots, the records' times, a
// publishing form's start, an ended activity, the home's date and its tip bar) and what counts down
// (the group buys' and the activities' time left) included. A second walk on the home of the first
// runs to its end, passes over what the app shows only once, and leaves only its own pictures beside
// what a person keeps.
TEST(HeadlessProgramTest, InAnyZoneTheWalkDrawsThePhonesHoursAndASecondWalkOnItsHomeLeavesOnlyItsOwnPictures) {
    testing_support::TempFolder folder;
    const std::filesystem::path home = folder.path() / "home";
    const std::filesystem::path beijing = folder.path() / "beijing";
    const std::filesystem::path losAngeles = folder.path() / "los-angeles";
    const std::string inBeijing =
        "TZ=Asia/Shanghai '" ZORVA_HEADLESS_PROGRAM "' --home '" + home.string() + "' --out '" + beijing.string() + "'";
    const std::string inLosAngeles =
        "TZ=America/Los_Angeles '" ZORVA_HEADLESS_PROGRAM "' --out '" + losAngeles.string() + "'";
    // Both at once: each has a home and a server of its own.
    auto first = runProgram(inBeijing + " & first=$!; " + inLosAngeles + "; second=$?; wait $first && exit $second");
    ASSERT_EQ(first.status, 0) << first.output;
    size_t pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(beijing)) {
        if (entry.path().extension() != ".png") {
            continue;
        }
        ++pictures;
        const std::filesystem::path picture = entry.path().filename();
        std::string shown = testing_support::fileText(beijing / picture);
        ASSERT_FALSE(shown.empty()) << picture;
        EXPECT_TRUE(shown == testing_support::fileText(losAngeles / picture)) << picture << " differs";
    }
    for (const char* picture : {"notice_slots.png", "credit_records.png", "credit_exchange_records.png",
                                "activity_publish_time.png", "activity_preview_ended.png", "union_hub_12_left.png",
                                "07-root-screen.png", "21-next-sale-slot.png", "activity_info.png"}) {
        EXPECT_TRUE(std::filesystem::exists(beijing / picture)) << picture;
    }
    EXPECT_GT(pictures, 100u);

    ASSERT_TRUE(std::filesystem::exists(beijing / "01-start-picture-1.png"));
    // What a person keeps beside the pictures, one of them named like a picture.
    for (const char* own : {"holiday.png", "notes.txt"}) {
        std::ofstream(beijing / own) << "mine";
    }
    auto second = runProgram(inBeijing);
    EXPECT_EQ(second.status, 0) << second.output;
    const std::string passedOver = "zorva_headless: the home " + home.string() +
                                   " was used before; the walk passed over what the app shows only once: "
                                   "the first-run pages, the login (a user is still logged in)\n";
    auto said = second.output.find(passedOver);
    EXPECT_NE(said, std::string::npos) << second.output;
    EXPECT_EQ(second.output.find(passedOver, said + 1), std::string::npos) << "said once";
    EXPECT_FALSE(std::filesystem::exists(beijing / "01-start-picture-1.png")) << "the first walk's picture is gone";
    for (const char* picture : {"07-root-screen.png", "09-mine-logged-in.png", "home_hot.png"}) {
        EXPECT_TRUE(std::filesystem::exists(beijing / picture)) << picture;
    }
    for (const char* own : {"holiday.png", "notes.txt"}) {
        EXPECT_TRUE(std::filesystem::exists(beijing / own)) << own;
    }
}

} // namespace

} // namespace headless_program_test
