#pragma once
// A count per item kept beside what requests change: how many more users watch a goods item, follow
// a channel or collect an article than the fixtures say. A change that adds to it is part of the
// change of its cause (a watch, a follow), so the count never drifts from what it counts.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace devserver {

class KeptState;

class Tally {
public:
    Tally(std::shared_ptr<KeptState> kept, std::string kind) : m_kept(std::move(kept)), m_kind(std::move(kind)) {}

    void add(const std::string& item, int64_t change);
    // Every item's count that moved from the fixtures' (the others are 0), and one item's.
    std::map<std::string, int64_t> all() const;
    int64_t of(const std::string& item) const;

private:
    std::shared_ptr<KeptState> m_kept;
    std::string m_kind;
};

} // namespace devserver
