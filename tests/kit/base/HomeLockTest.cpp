// One program per home: the lock a program takes on its home folder refuses a second program with a
// line that names the home, and is free again as soon as the first one ends, a crash included.
#include "kit/base/HomeLock.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace home_lock_test {

namespace {

using kit::HomeLock;

// Another program holding the lock on `home` until it is killed, as a crash would end it.
class OtherProgram {
public:
    explicit OtherProgram(const std::filesystem::path& home) {
        int ready[2];
        if (::pipe(ready) != 0) {
            return;
        }
        m_process = ::fork();
        if (m_process == 0) {
            ::close(ready[0]);
            HomeLock lock(home);
            char held = lock.held() ? 'y' : 'n';
            if (::write(ready[1], &held, 1) == 1) {
                ::pause();
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char held = 'n';
        m_holds = m_process > 0 && ::read(ready[0], &held, 1) == 1 && held == 'y';
        ::close(ready[0]);
    }
    ~OtherProgram() { crash(); }

    bool holdsTheLock() const { return m_holds; }
    void crash() {
        if (m_process > 0) {
            ::kill(m_process, SIGKILL);
            ::waitpid(m_process, nullptr, 0);
            m_process = -1;
        }
    }

private:
    pid_t m_process = -1;
    bool m_holds = false;
};

TEST(HomeLock, ASecondProgramIsRefusedWithTheHomesPathUntilTheFirstEndsEvenByACrash) {
    testing_support::TempFolder folder;
    const std::filesystem::path home = folder.path() / "home";
    OtherProgram first(home);
    ASSERT_TRUE(first.holdsTheLock());

    {
        HomeLock second(home);
        EXPECT_FALSE(second.held());
        EXPECT_EQ(second.refusal(), "the home folder " + home.string() + " is in use by another program");
    }

    first.crash();
    HomeLock after(home);
    EXPECT_TRUE(after.held()) << after.refusal();
    EXPECT_TRUE(after.refusal().empty());
}

// A home copied through links shares its lock file with the original. The copy is locked apart: it
// runs while the original's program does and says neither is in use; each still refuses a second
// program of its own; and the original's lock file is left as it was.
TEST(HomeLock, AHomeCopiedThroughLinksIsLockedApartFromTheOriginal) {
    testing_support::TempFolder folder;
    const std::filesystem::path home = folder.path() / "home";
    const std::filesystem::path copy = folder.path() / "copy";
    OtherProgram first(home);
    ASSERT_TRUE(first.holdsTheLock());
    testing_support::copyThroughLinks(home, copy);
    ASSERT_EQ(std::filesystem::hard_link_count(copy / HomeLock::FileName), 2u);

    HomeLock onTheCopy(copy);
    EXPECT_TRUE(onTheCopy.held()) << onTheCopy.refusal();
    EXPECT_FALSE(HomeLock(copy).held());
    EXPECT_FALSE(HomeLock(home).held()) << "the original's program keeps its home";
    EXPECT_EQ(std::filesystem::hard_link_count(home / HomeLock::FileName), 1u);
    first.crash();
    EXPECT_TRUE(HomeLock(home).held());
}

TEST(HomeLock, AMissingHomeIsMadePrivateToItsUser) {
    testing_support::TempFolder folder;
    const std::filesystem::path home = folder.path() / "share" / "zorva" / "home";
    HomeLock lock(home);
    ASSERT_TRUE(lock.held()) << lock.refusal();
    EXPECT_EQ(std::filesystem::status(home).permissions(), std::filesystem::perms::owner_all);
}

} // namespace

} // namespace home_lock_test
