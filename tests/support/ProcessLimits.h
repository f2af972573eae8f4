#pragma once
// Lowers a limit of this process while a test needs it, as a full disk or a process that has run out
// of file descriptors would: FileSizeLimit fails every write past `bytes` (with SIGXFSZ ignored),
// which unlike a read-only folder holds for root too; OpenFileLimit fails every open.

#include <csignal>
#include <cstddef>
#include <sys/resource.h>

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

} // namespace testing_support
