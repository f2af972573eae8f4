#pragma once
// The image loader's decoding threads: they read and decode disk copies and album photos, and
// decode and keep downloads, so that the loop stays free. A few, so that a screen of thumbnails
// fills in at once. A job carries a flag that the loop sets once nobody waits for its result any
// more; such a job is dropped rather than run (after a flick through an album, the screen shown
// comes next, not every photo scrolled past).

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kit {

class DecodingThreads {
public:
    using Abandoned = std::shared_ptr<std::atomic<bool>>;

    DecodingThreads();
    // Waits for the job each thread is running; jobs not yet begun are dropped, except lasting ones.
    ~DecodingThreads();
    DecodingThreads(const DecodingThreads&) = delete;
    DecodingThreads& operator=(const DecodingThreads&) = delete;

    void submit(Abandoned abandoned, std::function<void()> work);
    // A job that is never dropped: one not yet begun when the threads stop runs on the thread that
    // stops them (a copy the app stored is written even as the app ends).
    void submitLasting(std::function<void()> work);
    // Jobs nobody waits for leave the queue at once, with what they hold (a download's body).
    void dropAbandoned();
    void stop();

private:
    struct Job {
        Abandoned abandoned;
        std::function<void()> work;
        bool lasting = false;
    };
    void run();

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
};

} // namespace kit
