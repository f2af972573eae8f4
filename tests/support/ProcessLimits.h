#pragma once
// Lowers a limit of this process while a test needs it, as a full disk or a process that has run out
// of file descriptors would: FileSizeLimit fails every write past `bytes` (with SIGXFSZ ignored),
// which unlike a read-only folder holds for root too; OpenFileLimit fails every open. ModesBind makes
// file modes (a read-only folder) bind the calling thread when the tests run as root.

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <iterator>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testing_support {

class ProcessLimit {
public:
    ProcessLimit(int resource, rlim_t value) : m_resource(resource) {
        getrlimit(m_resource, &m_original);
        rlimit lowered = m_original;
        lowered.rlim_cur = value;
        setrlimit(m_resource, &lowered);
    }
    ~ProcessLimit() { setrlimit(m_resource, &m_original); }
    ProcessLimit(const ProcessLimit&) = delete;
    ProcessLimit& operator=(const ProcessLimit&) = delete;

private:
    int m_resource;
    rlimit m_original{};
};

class FileSizeLimit {
public:
    explicit FileSizeLimit(size_t bytes)
        : m_previousHandler(std::signal(SIGXFSZ, SIG_IGN)), m_limit(RLIMIT_FSIZE, bytes) {}
    ~FileSizeLimit() { std::signal(SIGXFSZ, m_previousHandler); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    void (*m_previousHandler)(int);
    ProcessLimit m_limit;
};

// No file can be opened while it lives: the descriptors already open stay usable.
class OpenFileLimit {
public:
    OpenFileLimit() : m_limit(RLIMIT_NOFILE, 0) {}

private:
    ProcessLimit m_limit;
};

// While it lives, the calling thread drops root's override of file modes, so that a folder without
// write permission refuses it as it refuses any user; capabilities belong to a thread, so the others
// keep theirs. Nothing changes for a thread that has no such override.
class ModesBind {
public:
    ModesBind() {
        if (::syscall(SYS_capget, &m_header, m_original) != 0) {
            return;
        }
        __user_cap_data_struct lowered[_LINUX_CAPABILITY_U32S_3];
        std::copy(std::begin(m_original), std::end(m_original), std::begin(lowered));
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~ModesBind() {
        if (m_lowered) {
            ::syscall(SYS_capset, &m_header, m_original);
        }
    }
    ModesBind(const ModesBind&) = delete;
    ModesBind& operator=(const ModesBind&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_original[_LINUX_CAPABILITY_U32S_3]{};
    bool m_lowered = false;
};

} // namespace testing_support
