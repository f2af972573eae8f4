/*
 * Counts opens in one folder by file name, through one of two kernel interfaces. With fanotify, a
 * thread receives each open, counts it and then allows it; with inotify, events stay queued until
 * a caller asks for a count. Both paths fill m_opens under m_mutex, and the queries read it there.
 */
#include "FileOpens.h"

#include <array>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace testing_support {

FileOpens::FileOpens(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Permission events need a content class such as this one. Being non-blocking, the watch lets
    // the thread's read return even when an interrupted poll left nothing to read.
    int watch = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY | O_LARGEFILE | O_CLOEXEC);
    if (watch < 0) {
        m_events = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_events >= 0 && ::inotify_add_watch(m_events, folder.c_str(), IN_OPEN) < 0) {
            ::close(m_events);
            m_events = -1;
        }
        return;
    }
    m_stop = ::eventfd(0, EFD_CLOEXEC);
    if (m_stop < 0 ||
        ::fanotify_mark(watch, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD, folder.c_str()) < 0) {
        ::close(watch);
        return;
    }
    // Set only once the mark is in place, so countsEveryOpen() stays false after a failure, and
    // before the thread starts, since the thread polls it.
    m_watch = watch;
    m_answering = std::thread([this] { answerOpens(); });
}

FileOpens::~FileOpens() {
    if (m_answering.joinable()) {
        // Any nonzero value makes the eventfd readable, which ends the thread's endless poll so
        // that the join can return.
        uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(m_stop, &one, sizeof one);
        m_answering.join();
    }
    // Opens still waiting for an answer go on once the watch is closed.
    for (int descriptor : {m_watch, m_stop, m_events}) {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    }
}

int FileOpens::of(const std::string& name) {
    takeQueuedEvents();
    std::lock_guard lock(m_mutex);
    auto found = m_opens.find(name);
    return found == m_opens.end() ? 0 : found->second;
}

int FileOpens::total() {
    // The empty string is found in every name, so this sums all the counts.
    return ofNamesHolding("");
}

int FileOpens::ofNamesHolding(const std::string& part) {
    takeQueuedEvents();
    std::lock_guard lock(m_mutex);
    int sum = 0;
    for (const auto& [name, count] : m_opens) {
        if (name.find(part) != std::string::npos) {
            sum += count;
        }
    }
    return sum;
}

void FileOpens::answerOpens() {
    std::array<pollfd, 2> waits{pollfd{m_watch, POLLIN, 0}, pollfd{m_stop, POLLIN, 0}};
    alignas(fanotify_event_metadata) char buffer[4096];
    for (;;) {
        if (::poll(waits.data(), waits.size(), -1) < 0 && errno != EINTR) {
            return;
        }
        if (waits[1].revents != 0) {
            return;
        }
        ssize_t got = ::read(m_watch, buffer, sizeof buffer);
        auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
        for (; got > 0 && FAN_EVENT_OK(event, got); event = FAN_EVENT_NEXT(event, got)) {
            // An event without a descriptor, such as a queue overflow, has no file to count and no
            // open to answer.
            if (event->fd < 0) {
                continue;
            }
            // Counting comes before the answer: the opener is still blocked here, so it cannot ask
            // for the count too early.
            count(event->fd);
            fanotify_response allow{event->fd, FAN_ALLOW};
            [[maybe_unused]] ssize_t written = ::write(m_watch, &allow, sizeof allow);
            ::close(event->fd);
        }
    }
}

// The event hands over the opened file itself; its name is where the process's descriptor points.
void FileOpens::count(int openedFile) {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(openedFile), error);
    if (error) {
        return;
    }
    std::lock_guard lock(m_mutex);
    ++m_opens[path.filename().string()];
}

void FileOpens::takeQueuedEvents() {
    if (m_events < 0) {
        return;
    }
    // Room for 64 events even with the longest names; a read into a buffer too small for the next
    // event would fail.
    alignas(inotify_event) char buffer[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
    std::lock_guard lock(m_mutex);
    for (;;) {
        ssize_t got = ::read(m_events, buffer, sizeof buffer);
        if (got <= 0) {
            return; // nothing more queued
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if ((event->mask & IN_OPEN) && event->len > 0) {
                ++m_opens[event->name];
            }
            // Events vary in length: a 16-byte header with a name padded to 16 bytes moves `at` on
            // by 32.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

} // namespace testing_support
