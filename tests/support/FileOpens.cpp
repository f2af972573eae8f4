#include "FileOpens.h"

#include <climits>
#include <sys/inotify.h>
#include <unistd.h>

namespace testing_support {

FileOpens::FileOpens(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    m_descriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_descriptor >= 0 && ::inotify_add_watch(m_descriptor, folder.c_str(), IN_OPEN) < 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

FileOpens::~FileOpens() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

int FileOpens::of(const std::string& name) {
    takeQueued();
    auto found = m_opens.find(name);
    return found == m_opens.end() ? 0 : found->second;
}

int FileOpens::total() {
    takeQueued();
    int sum = 0;
    for (const auto& [name, count] : m_opens) {
        sum += count;
    }
    return sum;
}

void FileOpens::takeQueued() {
    if (m_descriptor < 0) {
        return;
    }
    alignas(inotify_event) char buffer[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
        ssize_t got = ::read(m_descriptor, buffer, sizeof buffer);
        if (got <= 0) {
            return; // EAGAIN: nothing more queued
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if ((event->mask & IN_OPEN) && event->len > 0) {
                ++m_opens[event->name];
            }
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

} // namespace testing_support
