/*
 * Mounts a tmpfs on the given folder and uses it up with filler files, by bytes or by inodes. The
 * fillers have fixed or numbered names, so makeRoom() can find them again.
 */
#include "SmallFileSystem.h"

#include "kit/base/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testing_support {

SmallFileSystem::SmallFileSystem(std::filesystem::path folder, const std::string& options)
    : m_folder(std::move(folder)) {
    m_mounted = ::mount("tmpfs", m_folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem() {
    // Runs even when the mount failed, since the fillers would then lie in the plain folder.
    makeRoom();
    if (m_mounted) {
        ::umount2(m_folder.c_str(), MNT_DETACH);
    }
}

void SmallFileSystem::fillBytes(size_t room) {
    int filler = ::open((m_folder / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(filler, 0);
    const std::string block(4096, 'f');
    std::optional<kit::DiskRoom> left;
    // The free room is asked anew before each write, and the last write is cut to fit: with 4096
    // bytes left and 1000 to keep, it writes 3096.
    while ((left = kit::roomOnDisk(m_folder)) && left->bytes > room &&
           ::write(filler, block.data(), std::min<size_t>(block.size(), left->bytes - room)) > 0) {
    }
    ::close(filler);
}

void SmallFileSystem::fillInodes() {
    int filler = -1;
    while ((filler = ::open(fillerPath(m_fillers).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)) >= 0) {
        ::close(filler);
        // Counts only files really made, so their numbers run from 0 to m_fillers - 1.
        ++m_fillers;
    }
    // Any other error would mean that the loop stopped before the inodes ran out.
    ASSERT_EQ(errno, ENOSPC);
}

void SmallFileSystem::makeRoom() {
    kit::removePath(m_folder / "filler");
    for (; m_fillers > 0; --m_fillers) {
        kit::removePath(fillerPath(m_fillers - 1));
    }
}

std::filesystem::path SmallFileSystem::fillerPath(int number) const {
    return m_folder / ("filler-" + std::to_string(number));
}

} // namespace testing_support
