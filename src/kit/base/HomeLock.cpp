#include "kit/base/HomeLock.h"

#include "kit/base/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace kit {

namespace {

int lockWaitingThroughSignals(int descriptor, int operation) {
    int locked = 0;
    do {
        locked = ::flock(descriptor, operation);
    } while (locked != 0 && errno == EINTR);
    return locked;
}

// The lock file of a home copied through links is the other home's too, and a lock taken on it would
// tell the other home's program it is in use (and this one, while that runs): it is given a name of its
// own first. Two programs starting together on one home take turns at that on the folder itself, which
// a link-based copy never shares, so they never both replace it and each lock a file of its own.
int openOwnLockFile(const std::filesystem::path& home, const std::filesystem::path& file) {
    struct stat found {};
    if (::lstat(file.c_str(), &found) != 0 || found.st_nlink == 1) {
        return openToChangeInPlace(file, O_RDWR | O_CREAT);
    }
    int folder = ::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Where the folder cannot be locked (a network file system), the file is replaced all the same.
    if (folder >= 0) {
        lockWaitingThroughSignals(folder, LOCK_EX);
    }
    int descriptor = openToChangeInPlace(file, O_RDWR | O_CREAT);
    int reason = errno;
    if (folder >= 0) {
        ::close(folder);
    }
    errno = reason;
    return descriptor;
}

} // namespace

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
    // Opened close-on-exec: a program started from the app (a browser, a helper) must not carry the
    // lock on after the app has ended.
    int descriptor = openOwnLockFile(home, home / FileName);
    if (descriptor < 0) {
        int reason = errno;
        m_refusal = "cannot lock the home folder " + home.string() + ": " + std::strerror(reason);
        return;
    }
    if (lockWaitingThroughSignals(descriptor, LOCK_EX | LOCK_NB) != 0) {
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
