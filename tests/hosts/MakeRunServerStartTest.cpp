// `make run` waits for the local server as long as it lives and works: a server carrying a large kept
// state over on a busy machine may take long before it answers, and says what it does in its own
// lines meanwhile. It gives up only on a server that died or stands still, and says which. The real
// server answers at once on a kept state of the layout before, and carries it over while the window
// runs, every picture served all along. The build folder the script is given holds a stand-in for the
// window, and the real server or a stand-in for it.
#include "FileText.h"
#include "MakeRunStandIns.h"
#include "ProgramRun.h"
#include "TempFolder.h"

#include "kit/base/Digest.h"
#include "kit/base/Sqlite.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace make_run_server_start_test {

namespace {

using make_run_test::standInWindow;
using make_run_test::writeProgram;

testing_support::ProgramOutcome makeRun(const std::filesystem::path& build, const std::filesystem::path& data,
                                        const std::string& variables = "") {
    return testing_support::runProgram("env XDG_DATA_HOME='" + data.string() + "' DISPLAY=:0 " + variables + " '" +
                                       ZORVA_RUN_APP "' '" + build.string() + "' 2>&1");
}

TEST(MakeRunServerStart, ItWaitsForAServerThatWorksAndGivesUpOnOneThatDiedOrStandsStill) {
    struct Case {
        const char* what;
        // The stand-in server's script, after its first line.
        std::string server;
        bool windowOpens;
        std::string said;
    };
    const Case cases[] = {
        // Longer than make run once waited for any server.
        {"a server working for eleven seconds before it answers",
         "end=$((SECONDS + 11)); while [ $SECONDS -lt $end ]; do :; done\necho http://127.0.0.1:9\nexec sleep 600\n",
         true, "run-app: waiting for the local API server, which is still starting (its lines say what it does)\n"},
        {"a server that cannot start", "echo 'zorva_devserver: cannot listen on 127.0.0.1:0' >&2\nexit 3\n", false,
         "zorva_devserver: cannot listen on 127.0.0.1:0\nrun-app: the local API server stopped before it answered "
         "(its exit status was 3); its lines above say why\n"},
        {"a server standing still", "exec sleep 600\n", false,
         " stood still for 2 s without answering (it used no CPU and read and wrote nothing): stopping it\n"},
        {"a server stopped", "kill -STOP $$\necho http://127.0.0.1:9\n", false,
         " stood still for 2 s without answering (it is stopped): stopping it\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempFolder build;
        testing_support::TempFolder data;
        const std::filesystem::path opened = build.path() / "window opened";
        writeProgram(build.path() / "tools/devserver/zorva_devserver", "#!/usr/bin/env bash\n" + c.server);
        writeProgram(build.path() / "hosts/desktop/zorva_desktop", "#!/bin/sh\ntouch '" + opened.string() + "'\n");

        auto outcome = makeRun(build.path(), data.path(), "ZORVA_SERVER_STILL_SECONDS=2");
        EXPECT_EQ(outcome.status, c.windowOpens ? 0 : 1) << outcome.output;
        EXPECT_EQ(std::filesystem::exists(opened), c.windowOpens) << outcome.output;
        EXPECT_NE(outcome.output.find(c.said), std::string::npos) << outcome.output;
    }
}

// A kept state of the layout before, its pictures among the records: an avatar for each of 40
// accounts, as a server of that version wrote them.
void writeStateWithPicturesAmongRecords(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    auto database = kit::SqliteDatabase::open(folder / "kept.db");
    ASSERT_TRUE(database && database->execute("PRAGMA journal_mode=WAL"));
    ASSERT_TRUE(database->execute(
        "CREATE TABLE records(kind TEXT NOT NULL, owner TEXT NOT NULL, item TEXT NOT NULL, value TEXT, PRIMARY "
        "KEY(kind, owner, item)) WITHOUT ROWID; PRAGMA application_id = 1514885972; PRAGMA user_version = 1"));
    ASSERT_TRUE(database->beginTransaction());
    for (int number = 1; number <= 40; ++number) {
        std::string address = "/static/uploads/" + std::to_string(number) + ".jpg";
        nlohmann::json picture{{"type", "image/jpeg"},
                               {"bytes", kit::base64Encode(std::to_string(number) + std::string(64 * 1024, 'j'))}};
        nlohmann::json account{{"uid", 20000 + number}, {"avatar", {{"avatar_200_200", "{{BASE}}" + address}}}};
        for (const auto& [kind, owner, value] : {std::tuple{"picture", address, picture},
                                                 std::tuple{"account", std::to_string(20000 + number), account}}) {
            kit::SqliteStatement* put = database->prepare("INSERT INTO records VALUES (?1, ?2, '', ?3)");
            ASSERT_TRUE(put && put->bindAll(std::string(kind), owner, value.dump()) &&
                        put->step() == kit::SqliteStatement::StepResult::Done);
        }
    }
    ASSERT_TRUE(database->commit());
}

TEST(MakeRunServerStart, AKeptStateOfTheLayoutBeforeIsAnsweredFromAtOnceAndCarriedOverMeanwhile) {
    testing_support::TempFolder build;
    testing_support::TempFolder data;
    const std::filesystem::path state = data.path() / "zorva/server";
    writeStateWithPicturesAmongRecords(state);
    std::filesystem::create_directories(build.path() / "tools/devserver");
    std::filesystem::create_symlink(ZORVA_DEVSERVER_PROGRAM, build.path() / "tools/devserver/zorva_devserver");
    const std::filesystem::path replies = build.path() / "replies";
    // Every avatar as the window opens, then again once the server has written them all to the
    // pictures' folder (looked for a while, never for ever).
    std::string askEveryAvatar = "for number in $(seq 40); do send GET /static/uploads/$number.jpg '' ''; done\n";
    writeProgram(build.path() / "hosts/desktop/zorva_desktop",
                 standInWindow(replies, askEveryAvatar + "for look in $(seq 6000); do [ \"$(ls '" +
                                            (state / "pictures").string() +
                                            "' | grep -c -v '\\.')\" -ge 40 ] && break; sleep 0.1; done\n" +
                                            askEveryAvatar));

    auto outcome = makeRun(build.path(), data.path());
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(outcome.output.find(": moving the 40 pictures an earlier version kept inside it to " +
                                  (state / "pictures").string() + ", a few at a time while the server answers\n"),
              std::string::npos)
        << outcome.output;
    std::string answered = testing_support::fileText(replies);
    size_t served = 0;
    for (size_t at = answered.find("HTTP/1.1 200 OK"); at != std::string::npos;
         at = answered.find("HTTP/1.1 200 OK", at + 1)) {
        ++served;
    }
    EXPECT_EQ(served, 80u) << answered.substr(0, 2000);
}

// Whether the process's main thread waits in a write to its standard output; nothing where the system
// does not tell.
std::optional<bool> waitsToWriteItsOutput(pid_t process) {
    std::ifstream syscall("/proc/" + std::to_string(process) + "/syscall");
    std::string told;
    if (!std::getline(syscall, told) || told.empty()) {
        return std::nullopt;
    }
    std::istringstream words(told);
    long number = -1;
    std::string firstArgument;
    return words >> number >> firstArgument && number == SYS_write && firstArgument == "0x1";
}

bool stillRuns(pid_t process) {
    int status = 0;
    return waitpid(process, &status, WNOHANG) == 0;
}

// The server prints its address, which `make run` waits for before it opens the window, before it moves
// a picture of a kept state of the layout before: the window is answered from at once, however long
// the move takes. Its standard output is a pipe kept full, so that the server waits as it prints the
// address: by then, not a picture may be in the pictures' folder.
TEST(MakeRunServerStart, TheServerPrintsItsAddressBeforeItMovesAPicture) {
    testing_support::TempFolder data;
    const std::filesystem::path state = data.path() / "server";
    writeStateWithPicturesAmongRecords(state);
    int output[2];
    ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
    ASSERT_EQ(::fcntl(output[1], F_SETFL, O_NONBLOCK), 0);
    const std::string filler(4096, '#');
    while (::write(output[1], filler.data(), filler.size()) > 0) {
    }
    ASSERT_EQ(::fcntl(output[1], F_SETFL, 0), 0);
    pid_t server = ::fork();
    ASSERT_NE(server, -1);
    if (server == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDERR_FILENO);
        ::execl(ZORVA_DEVSERVER_PROGRAM, "zorva_devserver", "--port", "0", "--state", state.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(output[1]);
    std::optional<bool> waits;
    while ((waits = waitsToWriteItsOutput(server)) && !*waits && stillRuns(server)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::error_code error;
    size_t moved = 0;
    for (const auto& entry : std::filesystem::directory_iterator(state / "pictures", error)) {
        moved += entry.path().filename().string().find('.') == std::string::npos;
    }
    std::string printed;
    char buffer[4096];
    auto addressRead = [&] {
        size_t address = printed.find("http://");
        return address != std::string::npos && printed.find('\n', address) != std::string::npos;
    };
    for (ssize_t read = 0; !addressRead() && (read = ::read(output[0], buffer, sizeof buffer)) > 0;) {
        printed.append(buffer, size_t(read));
    }
    ::close(output[0]);
    ::kill(server, SIGKILL);
    int status = 0;
    ::waitpid(server, &status, 0);
    if (!waits) {
        GTEST_SKIP() << "this system does not tell what a process waits for";
    }
    EXPECT_NE(printed.find("http://127.0.0.1:"), std::string::npos) << "the server stopped before it printed";
    EXPECT_EQ(moved, 0u) << "pictures moved before the address was printed";
}

} // namespace

} // namespace make_run_server_start_test
