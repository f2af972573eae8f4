#pragma once
// What the picture cache's disk copies weigh and when each was last used, kept in memory so that
// keeping the copies within their limit reads no folder: the folder is read once (for the copies an
// earlier run left), and from then on each copy placed, read or removed is told here. The cache
// reads its folder off its lock, so the ledger is told of copies while that reading goes on; what
// it was told stands over what the reading found. Not locked itself: the cache's lock guards it.

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kit {

class CopyLedger {
public:
    struct Copy {
        std::string name;
        int64_t bytes = 0;
        double used = 0;
    };

    // Whether every copy in the folder is known: the folder has been read since the ledger began or
    // was last forgotten.
    bool isComplete() const { return m_complete; }
    // What the copies known weigh together.
    int64_t bytes() const { return m_bytes; }

    // A copy placed (or replaced) under `name`, used at `used`.
    void placed(const std::string& name, int64_t bytes, double used);
    // A copy read at `when`; one not known is left unknown once the ledger is complete.
    void used(const std::string& name, double when);
    void removed(const std::string& name);
    // Takes what a reading of the folder found, begun after the ledger was last forgotten: a copy
    // placed or removed since it began is as it was told, a copy read keeps the later use.
    void takeReading(const std::vector<Copy>& found);
    // Knows nothing again (the copies were cleared); the next reading is needed.
    void forget();

    // The names to remove, least recently used first, for the rest to weigh no more than `limit`;
    // `keep` is never among them.
    std::vector<std::string> overLimit(int64_t limit, const std::string& keep) const;

private:
    // Until the folder is read, a copy may be known as read (its weight still unknown) or removed.
    enum class State { Weighed, ReadOnly, Removed };
    struct Entry {
        int64_t bytes = 0;
        double used = 0;
        State state = State::Removed;
    };

    void weigh(const std::string& name, Entry& entry, int64_t bytes, double used);
    void unweigh(const std::string& name, Entry& entry);

    std::unordered_map<std::string, Entry> m_entries;
    // The weighed copies by their last use, for the least recently used to go first.
    std::set<std::pair<double, std::string>> m_byUse;
    int64_t m_bytes = 0;
    bool m_complete = false;
};

} // namespace kit
