#include "WindowProgram.h"

#include "DesktopTestSupport.h"
#include "FileText.h"
#include "PrivateHome.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <utility>

extern char** environ;

namespace desktoptest {

namespace {

// The program prints this once its window is open and the app launched.
constexpr std::string_view RunningLine = "Zorva: Esc back";

// This process's environment with HOME and the session's folders of a person whose home is `home`
// and whose runtime folder is `runtime`. The XDG folders are set, to their defaults, because some
// libraries (the graphics driver's shader cache) find the home without them from the user database,
// never from HOME.
std::vector<std::string> sessionEnvironment(const std::filesystem::path& home, const std::filesystem::path& runtime) {
    auto folders = testing_support::defaultXdgFolders(home);
    folders.insert(folders.end(), {{"HOME", home}, {"XDG_RUNTIME_DIR", runtime}});
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        std::string_view variable(*entry);
        if (std::none_of(folders.begin(), folders.end(),
                         [&](const auto& folder) { return variable.starts_with(folder.first + "="); })) {
            environment.emplace_back(variable);
        }
    }
    for (const auto& [name, folder] : folders) {
        environment.push_back(name + "=" + folder.string());
    }
    return environment;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

WindowProgram::WindowProgram(const std::filesystem::path& personHome, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {ZORVA_DESKTOP_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const std::filesystem::path runtime = m_folder.path() / "runtime";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    std::vector<std::string> environment = sessionEnvironment(personHome, runtime);
    const std::string output = (m_folder.path() / "output").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (posix_spawn(&m_pid, argv.front().c_str(), &actions, nullptr, pointersTo(argv).data(),
                    pointersTo(environment).data()) != 0) {
        m_pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
}

WindowProgram::~WindowProgram() {
    stop();
}

::testing::AssertionResult WindowProgram::waitUntilRunning() {
    bool ended = false;
    auto running = spinUntil([&] {
        ended = m_pid < 0 || ::waitpid(m_pid, nullptr, WNOHANG) != 0;
        return ended || output().find(RunningLine) != std::string::npos;
    });
    if (ended) {
        m_pid = -1;
        return ::testing::AssertionFailure() << "it ended before it ran";
    }
    return running;
}

int WindowProgram::stop() {
    if (m_pid < 0) {
        return -1;
    }
    ::kill(m_pid, SIGTERM);
    int raw = 0;
    ::waitpid(m_pid, &raw, 0);
    m_pid = -1;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string WindowProgram::output() const {
    return testing_support::fileText(m_folder.path() / "output");
}

} // namespace desktoptest
