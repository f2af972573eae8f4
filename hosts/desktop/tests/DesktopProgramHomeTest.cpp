// What the window program keeps in a person's home: its home folder under ~/.local/share/zorva holds
// everything, the web pages' data and the web engine's cache included, and nothing else of it
// appears in the person's home (the graphics driver keeps its own cache there, as for every
// program). The pages' data an earlier version kept where the engine keeps it by default moves into
// the default home, and stays where it is while the window runs on another home.
#include "DesktopTestSupport.h"
#include "WindowProgram.h"

#include "FileText.h"

#include "desktop/WebData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace desktop_program_home_test {

namespace {

namespace fs = std::filesystem;

using desktoptest::WindowProgram;
using testing_support::fileText;
using testing_support::strayFiles;
using testing_support::writeText;

bool holdsAFile(const fs::path& folder) {
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (entry->is_regular_file()) {
            return true;
        }
    }
    return false;
}

// Runs the window until it has launched the app, then ends it; its output.
std::string runWindow(const fs::path& personHome, const std::vector<std::string>& arguments = {}) {
    WindowProgram window(personHome, arguments);
    EXPECT_TRUE(window.waitUntilRunning()) << window.output();
    int ended = window.stop();
    EXPECT_EQ(ended, 0) << window.output();
    return window.output();
}

const fs::path DefaultHome = ".local/share/zorva/home";
// The graphics driver's shader cache, which it keeps for every program that draws with it.
const fs::path ShaderCache = ".cache/mesa_shader_cache";

TEST(DesktopProgramHome, TheWindowKeepsThePagesDataInItsHomeAndNothingElseInThePersonsHome) {
    REQUIRE_DISPLAY();
    testing_support::TempFolder person;
    // The first run makes the home; the second starts the web engine on a home past its first run.
    runWindow(person.path());
    WindowProgram window(person.path(), {});
    ASSERT_TRUE(window.waitUntilRunning()) << window.output();
    auto webData = desktop::WebData::foldersOf(person.path() / DefaultHome);
    EXPECT_TRUE(desktoptest::spinUntil([&] { return holdsAFile(webData.data) && holdsAFile(webData.cache); }))
        << "the engine's own files are in the home";
    int ended = window.stop();
    EXPECT_EQ(ended, 0) << window.output();
    EXPECT_EQ(strayFiles(person.path(), {DefaultHome, ShaderCache}), std::vector<std::string>{});
}

TEST(DesktopProgramHome, ThePagesDataOfAnEarlierVersionMovesIntoTheDefaultHome) {
    REQUIRE_DISPLAY();
    testing_support::TempFolder person;
    const fs::path earlierData = person.path() / ".local/share/zorva_desktop";
    const fs::path earlierCache = person.path() / ".cache/zorva_desktop";
    writeText(earlierData / "kept-by-a-page", "a page's data");
    writeText(earlierCache / "WebKitCache/kept-by-the-engine", "a cached reply");

    const fs::path phone2 = person.path() / "phone2";
    runWindow(person.path(), {"--home", phone2.string()});
    EXPECT_EQ(fileText(earlierData / "kept-by-a-page"), "a page's data") << "left for the default home";
    EXPECT_EQ(fileText(earlierCache / "WebKitCache/kept-by-the-engine"), "a cached reply");

    std::string output = runWindow(person.path());
    auto webData = desktop::WebData::foldersOf(person.path() / DefaultHome);
    EXPECT_EQ(fileText(webData.data / "kept-by-a-page"), "a page's data");
    EXPECT_EQ(fileText(webData.cache / "WebKitCache/kept-by-the-engine"), "a cached reply");
    EXPECT_FALSE(fs::exists(earlierData));
    EXPECT_FALSE(fs::exists(earlierCache));
    EXPECT_NE(output.find("zorva_desktop: moved the pages' data of an earlier version from " + earlierData.string() +
                          " to " + webData.data.string() + "\n"),
              std::string::npos)
        << output;
}

} // namespace

} // namespace desktop_program_home_test
