#include "HeldWebProcesses.h"

#include "WebProcesses.h"

#include "desktop/EngineProcesses.h"

#include "kit/base/Patience.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace desktoptest {

namespace {

using Clock = std::chrono::steady_clock;

// How often the thread looks for new web processes.
constexpr auto LookEvery = std::chrono::milliseconds(5);

// A process is told from a later one of its number by its start time.
using Identity = std::pair<int, unsigned long long>;

Identity identityOf(const desktop::EngineProcess& process) {
    return {process.pid, process.startTime};
}

std::set<Identity> identitiesOf(const std::vector<desktop::EngineProcess>& processes) {
    std::set<Identity> identities;
    for (const auto& process : processes) {
        identities.insert(identityOf(process));
    }
    return identities;
}

// The web processes of the program and who holds them, for every holder at once.
class HoldingTable {
public:
    static HoldingTable& shared() {
        static HoldingTable table;
        return table;
    }

    int join(double seconds, HeldWebProcesses::Playing playing) {
        // What runs already is looked up before the holder counts, on the caller's thread: a page
        // the caller opens next starts a process that is surely new to it.
        std::set<Identity> before = identitiesOf(webProcessesNow());
        std::unique_lock lock(m_mutex);
        int id = ++m_lastHolder;
        m_holders[id] = {std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)), playing,
                         std::move(before), 0};
        // One that started since the look above, and that the thread has met already, is new to it too.
        for (const auto& [identity, process] : m_seen) {
            if (!m_holders[id].before.count(identity)) {
                claimFor(id, process);
            }
        }
        if (!m_thread.joinable()) {
            m_stop = false;
            m_thread = std::thread([this] { watch(); });
        }
        return id;
    }

    void leave(int holder) {
        std::thread ended;
        {
            std::unique_lock lock(m_mutex);
            m_holders.erase(holder);
            for (auto& [identity, watched] : m_watched) {
                watched.claims.erase(holder);
            }
            letGoUnclaimed(Clock::now());
            sayWhatIsHeld();
            if (m_holders.empty()) {
                m_stop = true;
                ended = std::move(m_thread);
            }
        }
        m_wake.notify_all();
        if (ended.joinable()) {
            ended.join();
        }
    }

    int heldCount(int holder) {
        std::unique_lock lock(m_mutex);
        auto found = m_holders.find(holder);
        return found == m_holders.end() ? 0 : found->second.held;
    }

private:
    struct Holder {
        Clock::duration holdFor;
        HeldWebProcesses::Playing playing;
        // The web processes that ran when it came: it leaves them alone.
        std::set<Identity> before;
        int held = 0;
    };
    struct Watched {
        desktop::EngineProcess process;
        // The socket it holds while the engine launches it, as first seen once it can be told.
        NumberSocket numberSocket;
        // Holder and until when it holds the process; the time counts once the process is stopped.
        std::map<int, Clock::time_point> claims;
        // Told to stop, and shown stopped by the system: a process stops only once it runs again,
        // which on a loaded machine may be a while after it is told.
        bool told = false;
        bool stopped = false;
    };

    void watch() {
        // Looking for processes is the test's doing, not the app's work.
        kit::Patience::Bystander bystander;
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            lock.unlock();
            std::vector<desktop::EngineProcess> now = webProcessesNow();
            lock.lock();
            for (const auto& process : now) {
                if (m_seen.emplace(identityOf(process), process).second) {
                    claim(process);
                }
            }
            holdLaunched();
            countStopped(now);
            letGoUnclaimed(Clock::now());
            sayWhatIsHeld();
            m_wake.wait_for(lock, LookEvery, [this] { return m_stop; });
        }
        // The last holder has gone: whatever is still held goes on, and the next holder starts afresh.
        for (auto& [identity, watched] : m_watched) {
            watched.claims.clear();
        }
        letGoUnclaimed(Clock::now());
        sayWhatIsHeld();
        m_seen.clear();
    }

    static Watched watching(const desktop::EngineProcess& process) {
        return Watched{process, numberSocketNow(process), {}, false, false};
    }

    // The engine has launched it once the socket it held then is closed (its number may come to
    // name another file later). One whose arguments could not be read yet is looked at again.
    static bool launched(Watched& watched) {
        if (!watched.numberSocket.known) {
            watched.numberSocket = numberSocketNow(watched.process);
            return false;
        }
        return !watched.numberSocket.socket || numberSocketOf(watched.process) != watched.numberSocket.socket;
    }

    // A process new to the table is claimed by every holder that came before it started.
    void claim(const desktop::EngineProcess& process) {
        Watched watched = watching(process);
        for (const auto& [id, holder] : m_holders) {
            if (!holder.before.count(identityOf(process))) {
                watched.claims[id] = Clock::time_point::max();
            }
        }
        if (!watched.claims.empty()) {
            m_watched.emplace(identityOf(process), std::move(watched));
        }
    }

    // A process the table met before the holder came.
    void claimFor(int id, const desktop::EngineProcess& process) {
        Watched& watched = m_watched.try_emplace(identityOf(process), watching(process)).first->second;
        if (!watched.stopped) {
            watched.claims[id] = Clock::time_point::max();
            return;
        }
        Holder& holder = m_holders.at(id);
        watched.claims[id] = Clock::now() + holder.holdFor;
        ++holder.held;
    }

    // The claimed processes that the engine has launched are told to stop.
    void holdLaunched() {
        for (auto& [identity, watched] : m_watched) {
            if (watched.told || !launched(watched)) {
                continue;
            }
            if (::kill(watched.process.pid, SIGSTOP) != 0) {
                watched.claims.clear();
                continue;
            }
            watched.told = true;
        }
    }

    // Those told to stop that the system shows stopped are held: their time starts.
    void countStopped(const std::vector<desktop::EngineProcess>& now) {
        for (const auto& process : now) {
            auto found = m_watched.find(identityOf(process));
            if (found == m_watched.end() || !found->second.told || found->second.stopped || process.state != 'T') {
                continue;
            }
            Watched& watched = found->second;
            watched.stopped = true;
            auto at = Clock::now();
            for (auto& [id, until] : watched.claims) {
                Holder& holder = m_holders.at(id);
                until = at + holder.holdFor;
                ++holder.held;
            }
        }
    }

    // While a process told to stop is held by a holder that plays a slow machine, no wait counts
    // the time.
    void sayWhatIsHeld() {
        bool slow = std::any_of(m_watched.begin(), m_watched.end(), [this](const auto& entry) {
            const Watched& watched = entry.second;
            return watched.told && std::any_of(watched.claims.begin(), watched.claims.end(), [this](const auto& claim) {
                       return m_holders.at(claim.first).playing == HeldWebProcesses::Playing::SlowMachine;
                   });
        });
        if (slow && !m_slowMachine) {
            m_slowMachine.emplace();
        } else if (!slow) {
            m_slowMachine.reset();
        }
    }

    // Drops the claims whose time has passed; a process nobody claims any longer goes on.
    void letGoUnclaimed(Clock::time_point now) {
        for (auto at = m_watched.begin(); at != m_watched.end();) {
            Watched& watched = at->second;
            std::erase_if(watched.claims, [now](const auto& claim) { return claim.second <= now; });
            if (!watched.claims.empty() && watched.process.isRunning()) {
                ++at;
                continue;
            }
            if (watched.told && watched.process.isRunning()) {
                ::kill(watched.process.pid, SIGCONT);
            }
            at = m_watched.erase(at);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    int m_lastHolder = 0;
    std::map<int, Holder> m_holders;
    std::map<Identity, Watched> m_watched;
    // Every web process the thread has met since the first holder came.
    std::map<Identity, desktop::EngineProcess> m_seen;
    std::optional<kit::Patience::Hold> m_slowMachine;
    std::thread m_thread;
};

} // namespace

HeldWebProcesses::HeldWebProcesses(double seconds, Playing playing)
    : m_holder(HoldingTable::shared().join(seconds, playing)) {}

HeldWebProcesses::~HeldWebProcesses() {
    HoldingTable::shared().leave(m_holder);
}

int HeldWebProcesses::heldCount() const {
    return HoldingTable::shared().heldCount(m_holder);
}

} // namespace desktoptest
