/*
 * Runs queued jobs in the order they came, on one to four threads. One mutex guards the queue and
 * the stop flag, and jobs run outside it, so a long decode holds up neither a submit nor another
 * thread.
 */
#include "kit/net/DecodingThreads.h"

#include <algorithm>
#include <iterator>

namespace kit {

DecodingThreads::DecodingThreads() {
    // The library may report 0 processors, which still gives one thread; 6 give three, 16 give
    // four.
    unsigned count = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u);
    for (unsigned i = 0; i < count; ++i) {
        m_threads.emplace_back([this] { run(); });
    }
}

DecodingThreads::~DecodingThreads() {
    stop();
}

void DecodingThreads::stop() {
    std::deque<Job> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        dropped.swap(m_jobs);
    }
    m_ready.notify_all();
    for (auto& thread : m_threads) {
        // A thread already joined is skipped, so the destructor may follow an explicit stop.
        if (thread.joinable()) {
            thread.join();
        }
    }
    for (Job& job : dropped) {
        // Run after the joins, so no job of the threads is still under way beside them.
        if (job.lasting) {
            job.work();
        }
    }
}

void DecodingThreads::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_ready.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // Asked before the queue is looked at, so a stop starts no further job here.
            if (m_stopping) {
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // The flag is read only before the job begins; one set later does not interrupt it.
        if (!job.abandoned->load()) {
            job.work();
        }
    }
}

void DecodingThreads::submit(Abandoned abandoned, std::function<void()> work) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(Job{std::move(abandoned), std::move(work)});
    }
    m_ready.notify_one();
}

void DecodingThreads::submitLasting(std::function<void()> work) {
    {
        std::lock_guard lock(m_mutex);
        // Nobody else holds this flag, so it stays false and dropAbandoned keeps the job.
        m_jobs.push_back(Job{std::make_shared<std::atomic<bool>>(false), std::move(work), true});
    }
    m_ready.notify_one();
}

void DecodingThreads::dropAbandoned() {
    std::deque<Job> dropped; // released outside the lock
    {
        std::lock_guard lock(m_mutex);
        auto kept =
            std::stable_partition(m_jobs.begin(), m_jobs.end(), [](const Job& job) { return !job.abandoned->load(); });
        std::move(kept, m_jobs.end(), std::back_inserter(dropped));
        m_jobs.erase(kept, m_jobs.end());
    }
}

} // namespace kit
