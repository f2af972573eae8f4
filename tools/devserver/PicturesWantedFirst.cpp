#include "PicturesWantedFirst.h"

#include <algorithm>
#include <utility>

namespace devserver {

namespace {

// A few: the next step takes them all, and a window shows a few pictures at once.
constexpr size_t MostWanted = 64;
constexpr size_t MostHeldBytes = 32 << 20;

} // namespace

void PicturesWantedFirst::carryOverRuns(bool runs) {
    std::lock_guard lock(m_mutex);
    // Told again as the carry-over's thread begins: what was asked for since it was started stays.
    if (runs == m_runs) {
        return;
    }
    m_runs = runs;
    m_wanted.clear();
    m_inStep.clear();
    m_held.clear();
    m_heldBytes = 0;
}

void PicturesWantedFirst::readFromTheFile(const std::string& address, const KeptPicture& picture) {
    std::lock_guard lock(m_mutex);
    if (!m_runs) {
        return;
    }
    if (m_wanted.size() < MostWanted && std::find(m_wanted.begin(), m_wanted.end(), address) == m_wanted.end()) {
        m_wanted.push_back(address);
    }
    if (m_heldBytes + picture.bytes.size() <= MostHeldBytes && m_held.emplace(address, picture).second) {
        m_heldBytes += picture.bytes.size();
    }
}

std::optional<KeptPicture> PicturesWantedFirst::held(const std::string& address) const {
    std::lock_guard lock(m_mutex);
    auto found = m_held.find(address);
    return found == m_held.end() ? std::nullopt : std::optional(found->second);
}

void PicturesWantedFirst::letGo(const std::string& address) {
    std::lock_guard lock(m_mutex);
    forget(address);
    std::erase(m_wanted, address);
}

void PicturesWantedFirst::forget(const std::string& address) {
    if (auto held = m_held.find(address); held != m_held.end()) {
        m_heldBytes -= held->second.bytes.size();
        m_held.erase(held);
    }
}

std::vector<std::string> PicturesWantedFirst::takeForNextStep() {
    std::lock_guard lock(m_mutex);
    for (const std::string& address : m_inStep) {
        forget(address);
    }
    m_inStep = std::exchange(m_wanted, {});
    return m_inStep;
}

} // namespace devserver
