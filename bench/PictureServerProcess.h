#pragma once
// A picture server in a process of its own, for benchmarks that measure the app's memory: a server
// in the benchmark's process holds every reply it sends, and its memory would mix with the app's.
// The benchmark program starts itself again with ServeFlag; its main hands that run to
// servePicture() before anything else.

#include "DevServer.h"

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bench {

inline constexpr const char* ServeFlag = "--serve-picture";

// In the server's process: serves `pictures` at "/picture/<k>" (the first also at "/picture") on a
// free port, and at "/served" how many pictures it has sent; writes "<port> <bytes of the first>" on
// its output, and serves until its input ends (the benchmark is over, or gone).
inline int servePictures(const std::vector<std::string>& pictures) {
    devserver::DevServer server{devserver::Options{}};
    auto served = std::make_shared<std::atomic<int>>(0);
    for (size_t k = 0; k < pictures.size(); ++k) {
        devserver::Reply reply{200, pictures[k], "image/png", {}, false};
        auto answer = [reply, served](const devserver::ReceivedRequest&) {
            ++*served;
            return reply;
        };
        server.addRoute("/picture/" + std::to_string(k), answer);
        if (k == 0) {
            server.addRoute("/picture", answer);
        }
    }
    server.addRoute("/served", [served](const devserver::ReceivedRequest&) {
        return devserver::Reply{200, std::to_string(served->load()), "text/plain", {}, false};
    });
    if (!server.start()) {
        return 1;
    }
    std::printf("%d %zu\n", server.port(), pictures.empty() ? size_t(0) : pictures.front().size());
    std::fflush(stdout);
    char ignored[64];
    while (::read(STDIN_FILENO, ignored, sizeof ignored) > 0) {
    }
    return 0;
}

inline int servePicture(const std::string& picture) {
    return servePictures({picture});
}

// The benchmark's side: starts the server's process and waits for its port; ending it ends the
// process.
class PictureServerProcess {
public:
    PictureServerProcess() {
        int input[2], output[2];
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        char program[] = "/proc/self/exe";
        std::string flag = ServeFlag;
        char* arguments[] = {program, flag.data(), nullptr};
        if (posix_spawn(&m_pid, program, &actions, nullptr, arguments, environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        m_input = input[1];
        FILE* said = ::fdopen(output[0], "r");
        if (said && std::fscanf(said, "%d %zu", &m_port, &m_pictureBytes) != 2) {
            m_port = 0;
        }
        if (said) {
            std::fclose(said);
        }
    }
    ~PictureServerProcess() {
        ::close(m_input);
        if (m_pid > 0) {
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    PictureServerProcess(const PictureServerProcess&) = delete;
    PictureServerProcess& operator=(const PictureServerProcess&) = delete;

    bool isRunning() const { return m_port > 0; }
    // The picture's address; `n` tells copies apart, so each is a download of its own.
    std::string pictureUrl(int n) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/picture?n=" + std::to_string(n);
    }
    // The `kind`-th picture of those served; `n` tells copies apart.
    std::string pictureUrl(int kind, int n) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/picture/" + std::to_string(kind) +
               "?n=" + std::to_string(n);
    }
    // Answers how many pictures the server has sent.
    std::string servedUrl() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/served"; }
    size_t pictureBytes() const { return m_pictureBytes; }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_port = 0;
    size_t m_pictureBytes = 0;
};

} // namespace bench
