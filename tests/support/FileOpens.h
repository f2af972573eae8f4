#pragma once
// How often the files of one folder are opened, by name: for tests and benchmarks that ask how
// often the app goes back to what it keeps on disk (the picture loader's copies), seen from outside
// the app through the kernel's file events, so the app carries no counting of its own. Every open
// counts, overlapping ones of one file too: each waits for the watch to take it in (a fanotify
// permission event, which the kernel never folds into another as it folds identical inotify events),
// so by the time an open returns it has been counted. Such a watch needs the administrator's right
// (root, as the tests run here); where it is refused, the folder's inotify open events are counted
// instead, which still tell a read from none but may fold opens of one file that follow each other.

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

class FileOpens {
public:
    // Watches `folder`, made first when it is missing; opens before this are not counted.
    explicit FileOpens(const std::filesystem::path& folder);
    ~FileOpens();
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;

    // Whether the watch could be set up.
    bool isWatching() const { return m_watch >= 0 || m_events >= 0; }
    // Whether every open counts, each one apart (else only whether files were opened is sure).
    bool countsEveryOpen() const { return m_watch >= 0; }
    // Opens so far of the file named `name` in the folder (for reading or writing).
    int of(const std::string& name);
    // Opens so far of every file in the folder.
    int total();
    // Opens so far of the files whose names hold `part`.
    int ofNamesHolding(const std::string& part);

private:
    // The watching thread: counts each open, then lets it go on.
    void answerOpens();
    void count(int openedFile);
    // Without the administrator's right: the open events queued so far, counted.
    void takeQueuedEvents();

    int m_watch = -1;
    int m_events = -1;
    // Written to when the watch ends, to wake the watching thread.
    int m_stop = -1;
    std::thread m_answering;
    std::mutex m_mutex;
    std::map<std::string, int> m_opens;
};

} // namespace testing_support
