#include "PicturesWantedFirst.h"

#include <algorithm>
#include <utility>

namespace devserver {

namespace {

// A few: the next step takes them all, and a window shows a few pictures at once.
constexpr size_t MostWanted = 64;
constexpr size_t MostHeld = 8;

} // namespace

void PicturesWantedFirst::carryOverRuns(bool runs) {
    std::lock_guard lock(m_mutex);
    m_runs = runs;
    m_wanted.clear();
    m_inStep.clear();
    m_held.clear();
}

void PicturesWantedFirst::readFromTheFile(const std::string& address, const KeptPicture& picture) {
    std::lock_guard lock(m_mutex);
    if (!m_runs) {
        return;
    }
    if (m_wanted.size() < MostWanted && std::find(m_wanted.begin(), m_wanted.end(), address) == m_wanted.end()) {
        m_wanted.push_back(address);
    }
    if (m_held.size() < MostHeld) {
        m_held.emplace(address, picture);
    }
}

std::optional<KeptPicture> PicturesWantedFirst::held(const std::string& address) const {
    std::lock_guard lock(m_mutex);
    auto found = m_held.find(address);
    return found == m_held.end() ? std::nullopt : std::optional(found->second);
}

void PicturesWantedFirst::letGo(const std::string& address) {
    std::lock_guard lock(m_mutex);
    m_held.erase(address);
    std::erase(m_wanted, address);
}

std::vector<std::string> PicturesWantedFirst::takeForNextStep() {
    std::lock_guard lock(m_mutex);
    for (const std::string& address : m_inStep) {
        m_held.erase(address);
    }
    m_inStep = std::exchange(m_wanted, {});
    return m_inStep;
}

} // namespace devserver
