/*
 * Keeps three things in step: a map of entries by name, a set of the weighed ones ordered by last
 * use, and their total weight. Placing, using and removing a copy go through weigh and unweigh, so
 * the set and the total change together. Until a reading is taken, the map also holds marks for
 * copies used or removed, which takeReading settles against what the folder held.
 */
#include "kit/net/CopyLedger.h"

#include <algorithm>

namespace kit {

// The entry must not be weighed already: its bytes would count twice and its old pair would stay
// in the set.
void CopyLedger::weigh(const std::string& name, Entry& entry, int64_t bytes, double used) {
    entry = {bytes, used, State::Weighed};
    m_bytes += bytes;
    m_byUse.emplace(used, name);
}

// Finds the pair by the entry's old time, so it must run before `used` changes. A new entry starts
// as Removed and takes nothing off the total.
void CopyLedger::unweigh(const std::string& name, Entry& entry) {
    if (entry.state == State::Weighed) {
        m_bytes -= entry.bytes;
        m_byUse.erase({entry.used, name});
    }
    entry.state = State::Removed;
}

void CopyLedger::placed(const std::string& name, int64_t bytes, double used) {
    Entry& entry = m_entries[name];
    unweigh(name, entry);
    weigh(name, entry, bytes, used);
}

void CopyLedger::used(const std::string& name, double when) {
    auto found = m_entries.find(name);
    if (found == m_entries.end()) {
        if (!m_complete) {
            m_entries.emplace(name, Entry{0, when, State::ReadOnly});
        }
        return;
    }
    Entry& entry = found->second;
    // An earlier or equal time changes nothing, so the last use never goes back.
    if (entry.state == State::Weighed && when > entry.used) {
        int64_t bytes = entry.bytes;
        unweigh(name, entry);
        weigh(name, entry, bytes, when);
    } else if (entry.state == State::ReadOnly) {
        entry.used = std::max(entry.used, when);
    }
}

void CopyLedger::removed(const std::string& name) {
    auto found = m_entries.find(name);
    if (found != m_entries.end()) {
        unweigh(name, found->second);
        // Before the reading the entry stays as Removed, so that takeReading does not weigh the
        // name again.
        if (m_complete) {
            m_entries.erase(found);
        }
    } else if (!m_complete) {
        // A reading under way may still find it.
        m_entries.emplace(name, Entry{});
    }
}

void CopyLedger::takeReading(const std::vector<Copy>& found) {
    for (const Copy& copy : found) {
        auto [known, isNew] = m_entries.try_emplace(copy.name);
        Entry& entry = known->second;
        if (isNew) {
            weigh(copy.name, entry, copy.bytes, copy.used);
        } else if (entry.state == State::ReadOnly) {
            // A use told at 50 stands over a file time of 40.
            weigh(copy.name, entry, copy.bytes, std::max(entry.used, copy.used));
        }
    }
    // A copy read that the reading did not find is gone.
    std::erase_if(m_entries, [](const auto& entry) { return entry.second.state != State::Weighed; });
    m_complete = true;
}

void CopyLedger::forget() {
    m_entries.clear();
    m_byUse.clear();
    m_bytes = 0;
    m_complete = false;
}

// With a limit of 100 and copies of 60, 50 and 30, oldest first, the 60 is named and 80 are left.
// If `keep` is the 60, the 50 goes instead, leaving 90. The ledger itself is unchanged: the caller
// reports each removal.
std::vector<std::string> CopyLedger::overLimit(int64_t limit, const std::string& keep) const {
    std::vector<std::string> names;
    int64_t left = m_bytes;
    for (auto copy = m_byUse.begin(); copy != m_byUse.end() && left > limit; ++copy) {
        if (copy->second != keep) {
            names.push_back(copy->second);
            left -= m_entries.at(copy->second).bytes;
        }
    }
    return names;
}

} // namespace kit
