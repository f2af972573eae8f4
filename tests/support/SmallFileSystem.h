#pragma once
// A small file system of its own (tmpfs) mounted on a folder while it lives, for tests of what a
// program does where the disk takes no more: filled to its last byte or to its last inode, it is a
// full disk as the program meets one. Mounting needs root, outside a container that forbids it:
// mounted() says whether it is there.

#include <cstddef>
#include <filesystem>
#include <string>

namespace testing_support {

class SmallFileSystem {
public:
    // `options` as mount(8) takes them for tmpfs ("size=2m,nr_inodes=256,mode=0700").
    SmallFileSystem(std::filesystem::path folder, const std::string& options);
    // Makes room and unmounts.
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return m_mounted; }

    // Fills it with a file until no more than `room` bytes are left.
    void fillBytes(size_t room = 0);
    // Fills it with empty files until no inode is left: the bytes stay free.
    void fillInodes();
    // Removes what fillBytes() and fillInodes() put there.
    void makeRoom();

private:
    std::filesystem::path fillerPath(int number) const;

    std::filesystem::path m_folder;
    bool m_mounted = false;
    int m_fillers = 0;
};

} // namespace testing_support
