/*
 * Forks a child that execs a symlink in a temporary folder, so the kernel names it after the link;
 * the destructor kills and reaps it before that folder is removed.
 */
#include "FakeWebProcess.h"

#include "BusyCore.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace desktoptest {

FakeWebProcess::FakeWebProcess(const testing_support::BusyCore* starvedOn) {
    const std::string program = (m_folder.path() / "WebKitWebProcess").string();
    std::filesystem::create_symlink("/bin/sleep", program);
    m_pid = ::fork();
    if (m_pid == 0) {
        if (starvedOn) {
            starvedOn->starveHere();
        }
        ::execl(program.c_str(), "WebKitWebProcess", "600", static_cast<char*>(nullptr));
        ::_exit(127);
    }
}

FakeWebProcess::~FakeWebProcess() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

// The state follows the bracket that closes the name, searched from the end because a name may
// contain brackets itself: "42 (a) b) S 1" gives 'S'.
char FakeWebProcess::state() const {
    std::ifstream file("/proc/" + std::to_string(m_pid) + "/stat");
    std::string line;
    if (!std::getline(file, line) || line.rfind(')') == std::string::npos || line.rfind(')') + 2 >= line.size()) {
        return '?';
    }
    return line[line.rfind(')') + 2];
}

} // namespace desktoptest
