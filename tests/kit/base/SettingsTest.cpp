/*
 * Checks typed settings kept in a property list file: what absent or mismatched keys read as, what
 * a new object on the same path sees, and what is left on disk after damage, a failed write or a
 * killed process. Changes reach the file through synchronize or the destructor, so tests end a
 * scope or synchronize before they read it back. A second Settings on the path plays the part of a
 * restarted app.
 */
#include "kit/base/Settings.h"
#include "kit/base/Files.h"
#include "kit/base/PropertyList.h"

#include "ProcessLimits.h"
#include "TempFolder.h"

#include <csignal>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

namespace settings_test {

using kit::Settings;
using kit::Value;

namespace {

// GoogleTest builds a new fixture for each test, so every test has its own folder and starts
// without a settings file.
class SettingsFile : public ::testing::Test {
protected:
    std::filesystem::path file() const { return m_folder.path() / "Library" / "Preferences" / "com.app.plist"; }

private:
    testing_support::TempFolder m_folder;
};

} // namespace

TEST_F(SettingsFile, AbsentKeysReadAsZeroFalseAndEmpty) {
    Settings settings(file());
    EXPECT_FALSE(settings.boolForKey("missing"));
    EXPECT_EQ(settings.integerForKey("missing"), 0);
    EXPECT_EQ(settings.doubleForKey("missing"), 0.0);
    EXPECT_EQ(settings.stringForKey("missing"), "");
    EXPECT_EQ(settings.dataForKey("missing"), "");
    EXPECT_EQ(settings.arrayForKey("missing"), Value::array());
    EXPECT_EQ(settings.dictionaryForKey("missing"), Value::object());
    EXPECT_TRUE(settings.objectForKey("missing").is_null());
    // Only this tells an absent key from a stored zero, false or empty string, which the typed
    // getters report alike.
    EXPECT_FALSE(settings.hasKey("missing"));

    // Reads of a value of another kind follow the app's value rule.
    settings.setString("count", "12");
    settings.setString("flag", "YES");
    settings.setDouble("price", 9.9);
    EXPECT_EQ(settings.integerForKey("count"), 12);
    EXPECT_TRUE(settings.boolForKey("flag"));
    EXPECT_EQ(settings.stringForKey("price"), "9.9");
    // The fraction is cut off, not rounded: 9.9 gives 9.
    EXPECT_EQ(settings.integerForKey("price"), 9);
    EXPECT_EQ(settings.arrayForKey("count"), Value::array());
}

TEST_F(SettingsFile, ValuesSurviveReopeningAndDefaultsAreNeverStored) {
    // The id is above 2147483647, so a value squeezed into 32 signed bits anywhere on the way
    // would come back changed.
    const Value user = {{"user_id", int64_t{3000000001}}, {"nickname", "小明"}, {"tags", {"a", "b"}}};
    {
        Settings settings(file());
        settings.registerDefaults({{"pageSize", 20}, {"nightMode", true}});
        EXPECT_EQ(settings.integerForKey("pageSize"), 20);
        EXPECT_TRUE(settings.hasKey("nightMode"));
        settings.setInteger("pageSize", 40);
        settings.setBool("firstLaunch", true);
        settings.setString("city", "杭州");
        // The length is passed explicitly because the first byte is NUL: without it the string
        // would end there and be empty. The byte 0xFF is not valid UTF-8, so this value has to
        // travel as data rather than as text.
        settings.setData("token", std::string("\0\x01\xFF", 3));
        EXPECT_TRUE(settings.setObject("CurrentUser", user));
        settings.setInteger("removed", 1);
        settings.removeObjectForKey("removed");
        // The destructor writes.
    }
    EXPECT_TRUE(kit::readPropertyList(file())->is_object());
    Settings reopened(file());
    EXPECT_EQ(reopened.integerForKey("pageSize"), 40);
    // This key was only registered as a default, while pageSize was also set, so of the two only
    // pageSize is in the file.
    EXPECT_FALSE(reopened.hasKey("nightMode"));
    EXPECT_FALSE(reopened.hasKey("removed"));
    EXPECT_TRUE(reopened.boolForKey("firstLaunch"));
    EXPECT_EQ(reopened.stringForKey("city"), "杭州");
    EXPECT_EQ(reopened.dataForKey("token"), std::string("\0\x01\xFF", 3));
    EXPECT_EQ(reopened.dictionaryForKey("CurrentUser"), user);
    // Removing a stored key uncovers the registered default again.
    reopened.registerDefaults({{"pageSize", 20}});
    reopened.removeObjectForKey("pageSize");
    EXPECT_EQ(reopened.integerForKey("pageSize"), 20);
}

TEST_F(SettingsFile, NullIsRefusedAndNothingIsStored) {
    Settings settings(file());
    // A null is refused at whatever depth it sits: as a member here, in a nested list next, then
    // as the value itself. The whole value is turned down, not just the null part.
    EXPECT_FALSE(settings.setObject("CurrentUser", {{"nickname", nullptr}}));
    EXPECT_FALSE(settings.setObject("list", {1, {nullptr}}));
    EXPECT_FALSE(settings.setObject("plain", nullptr));
    EXPECT_FALSE(settings.hasKey("CurrentUser"));
    EXPECT_FALSE(settings.hasKey("list"));
    EXPECT_TRUE(settings.synchronize());
    // With nothing stored, synchronize still writes a file, holding an empty dictionary.
    EXPECT_EQ(*kit::readPropertyList(file()), Value::object());
}

TEST_F(SettingsFile, DamagedFileStartsEmptyAndIsReplacedOnWrite) {
    std::string valid = *kit::serializePropertyList({{"a", 1}, {"b", "text"}});
    // Three kinds of damage: a list cut short by 7 bytes, text that is no property list, and a
    // well-formed list whose root is an array instead of a dictionary.
    for (const std::string& damaged :
         {valid.substr(0, valid.size() - 7), std::string("garbage"), *kit::serializePropertyList({1, 2})}) {
        ASSERT_TRUE(kit::writeFileAtomically(file(), damaged));
        {
            Settings settings(file());
            EXPECT_FALSE(settings.hasKey("a"));
            settings.setInteger("c", 3);
        }
        // Only the new key is there, so nothing from the damaged content was carried over.
        EXPECT_EQ(*kit::readPropertyList(file()), Value({{"c", 3}}));
    }
}

TEST_F(SettingsFile, FailedWriteKeepsTheOldFile) {
    {
        Settings settings(file());
        settings.setString("kept", "old");
        ASSERT_TRUE(settings.synchronize());
    }
    std::string before = *kit::readFile(file());
    // A write that runs out of room (here the file size limit) fails as a full disk would.
    Settings settings(file());
    // At 65536 bytes the value cannot fit under the 4096 byte limit set below.
    settings.setData("big", std::string(64 * 1024, 'x'));
    bool written = true;
    {
        // Kept in its own block so that the limit ends before the checks and the later write,
        // which needs the room.
        testing_support::FileSizeLimit limit(4096);
        written = settings.synchronize();
    }

    EXPECT_FALSE(written);
    EXPECT_EQ(*kit::readFile(file()), before);
    // The folder holds the settings file alone, so the failed write left no temporary file behind.
    EXPECT_EQ(kit::listFolder(file().parent_path()), std::vector<std::string>{"com.app.plist"});
    EXPECT_EQ(Settings(file()).stringForKey("kept"), "old");
    // The failed write did not discard the change in memory: the same object can write it once
    // there is room.
    EXPECT_TRUE(settings.synchronize()) << "a later write goes through";
    EXPECT_EQ(Settings(file()).dataForKey("big").size(), 64u * 1024);
}

TEST_F(SettingsFile, ProcessKilledWhileWritingLeavesAReadableFile) {
    {
        Settings settings(file());
        settings.setInteger("round", 0);
    }
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t writer = fork();
    ASSERT_GE(writer, 0);
    // The child never leaves this loop. It ends only by the signal, so it runs neither the checks
    // below nor the fixture's cleanup.
    if (writer == 0) {
        Settings settings(file());
        for (int64_t round = 1;; ++round) {
            settings.setInteger("round", round);
            // The length is tied to the round, 7 letters for round 7 and 3 for round 5003, so a
            // file mixing two versions would show up as a mismatch.
            settings.setString("padding", std::string(static_cast<size_t>(round % 5000), 'p'));
            settings.synchronize();
            // The byte goes out after synchronize has returned for round 50, which is why the
            // parent can expect at least that round.
            if (round == 50) {
                (void)!write(ready[1], "x", 1);
            }
        }
    }
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    kill(writer, SIGKILL);
    // Waits until the writer is really gone, since kill only sends the signal and a write could
    // still be under way.
    waitpid(writer, nullptr, 0);
    close(ready[0]);
    close(ready[1]);

    // Whatever the moment of the kill, the file is one whole version; a stray temporary file
    // beside it is ignored.
    Settings settings(file());
    int64_t round = settings.integerForKey("round");
    EXPECT_GE(round, 50);
    EXPECT_EQ(settings.stringForKey("padding").size(), static_cast<size_t>(round % 5000));
    // No round has this value, so reading it back proves that a new write replaced the writer's
    // file.
    settings.setInteger("round", -1);
    EXPECT_TRUE(settings.synchronize());
    EXPECT_EQ(Settings(file()).integerForKey("round"), -1);
}

} // namespace settings_test
