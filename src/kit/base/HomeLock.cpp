#include "kit/base/HomeLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace kit {

HomeLock::HomeLock(const std::filesystem::path& home) {
    std::error_code error;
    if (!std::filesystem::is_directory(home, error)) {
        std::filesystem::create_directories(home, error);
        if (error) {
            m_refusal = "cannot make the home folder " + home.string() + ": " + error.message();
            return;
        }
        std::filesystem::permissions(home, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                     error);
    }
    // Close-on-exec: a program started from the app (a browser, a helper) must not carry the lock
    // on after the app has ended.
    std::filesystem::path file = home / FileName;
    int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
        int reason = errno;
        m_refusal = "cannot lock the home folder " + home.string() + ": " + std::strerror(reason);
        return;
    }
    int locked = 0;
    do {
        locked = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        int reason = errno;
        m_refusal = reason == EWOULDBLOCK
                        ? "the home folder " + home.string() + " is in use by another program"
                        : "cannot lock the home folder " + home.string() + ": " + std::strerror(reason);
        ::close(descriptor);
        return;
    }
    m_descriptor = descriptor;
}

HomeLock::~HomeLock() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

} // namespace kit
