#pragma once
// The pictures the routes are asked for while a carry-over runs (KeptState::upkeep()) and they are
// still in the file the ways of earlier versions: the carry-over moves them first, at its next step,
// and until then each is served as it was first read, rather than read from the file and made out
// again for each request of a window that shows it. Every member may be called from any thread.

#include "KeptPictures.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class PicturesWantedFirst {
public:
    // Whether a carry-over runs: nothing is wanted or held while none does. Told that it runs again, it
    // keeps what is wanted and held.
    void carryOverRuns(bool runs);
    // A picture read from the file: wanted first, and held until its carry-over's step has ended.
    void readFromTheFile(const std::string& address, const KeptPicture& picture);
    std::optional<KeptPicture> held(const std::string& address) const;
    // A picture let go is no longer served from here.
    void letGo(const std::string& address);
    // The addresses wanted since the last call, for the carry-over's next step; the pictures held for
    // those of the call before, whose step has ended, are let go.
    std::vector<std::string> takeForNextStep();

private:
    void forget(const std::string& address);

    mutable std::mutex m_mutex;
    bool m_runs = false;
    std::vector<std::string> m_wanted;
    std::vector<std::string> m_inStep;
    std::map<std::string, KeptPicture, std::less<>> m_held;
    size_t m_heldBytes = 0;
};

} // namespace devserver
