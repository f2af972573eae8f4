#include "CreditLedger.h"

#include "DevServer.h"

#include <cstdlib>

namespace devserver {

void CreditLedger::open(const std::string& sign, int64_t uid, int64_t credits, const nlohmann::json& earlierNotes) {
    std::lock_guard lock(m_mutex);
    auto [found, added] = m_accounts.try_emplace(sign);
    if (!added) {
        return;
    }
    Account& account = found->second;
    account.uid = uid;
    account.credits = credits;
    if (!earlierNotes.is_array()) {
        return;
    }
    for (const auto& earlier : earlierNotes) {
        if (!earlier.is_object()) {
            continue;
        }
        nlohmann::json note = earlier;
        note["id"] = m_nextNoteID++;
        note["user_id"] = uid;
        if (!note.contains("source_type")) {
            note["source_type"] = Earned;
        }
        account.notes.push_back(std::move(note));
    }
}

bool CreditLedger::knows(const std::string& sign) const {
    std::lock_guard lock(m_mutex);
    return m_accounts.count(sign) > 0;
}

int64_t CreditLedger::balance(const std::string& sign) const {
    std::lock_guard lock(m_mutex);
    auto found = m_accounts.find(sign);
    return found == m_accounts.end() ? 0 : found->second.credits;
}

nlohmann::json& CreditLedger::addNote(Account& account, int sourceType, int64_t score, int64_t time,
                                      nlohmann::json note) {
    if (!note.is_object()) {
        note = nlohmann::json::object();
    }
    note["id"] = m_nextNoteID++;
    note["user_id"] = account.uid;
    note["score"] = score;
    note["create_time"] = time;
    note["source_type"] = sourceType;
    account.notes.push_back(std::move(note));
    return account.notes.back();
}

std::optional<nlohmann::json> CreditLedger::earn(const std::string& sign, int64_t score, int64_t time,
                                                 nlohmann::json note) {
    std::lock_guard lock(m_mutex);
    auto found = m_accounts.find(sign);
    if (found == m_accounts.end()) {
        return std::nullopt;
    }
    found->second.credits += score;
    return addNote(found->second, Earned, score, time, std::move(note));
}

std::optional<nlohmann::json> CreditLedger::spend(const std::string& sign, int64_t score, int64_t time,
                                                  nlohmann::json note) {
    std::lock_guard lock(m_mutex);
    auto found = m_accounts.find(sign);
    if (found == m_accounts.end() || score < 0 || found->second.credits < score) {
        return std::nullopt;
    }
    found->second.credits -= score;
    return addNote(found->second, Spent, score, time, std::move(note));
}

nlohmann::json* CreditLedger::noteOf(Account& account, int64_t noteID) {
    for (auto& note : account.notes) {
        if (note.value("id", int64_t(0)) == noteID) {
            return &note;
        }
    }
    return nullptr;
}

bool CreditLedger::refund(const std::string& sign, int64_t noteID, const nlohmann::json& change) {
    std::lock_guard lock(m_mutex);
    auto found = m_accounts.find(sign);
    nlohmann::json* note = found == m_accounts.end() ? nullptr : noteOf(found->second, noteID);
    if (!note || note->value("source_type", 0) != Spent || note->value("refunded", false)) {
        return false;
    }
    found->second.credits += note->value("score", int64_t(0));
    (*note)["refunded"] = true;
    if (change.is_object()) {
        note->merge_patch(change);
    }
    return true;
}

bool CreditLedger::updateNote(const std::string& sign, int64_t noteID, const nlohmann::json& change) {
    std::lock_guard lock(m_mutex);
    auto found = m_accounts.find(sign);
    nlohmann::json* note = found == m_accounts.end() ? nullptr : noteOf(found->second, noteID);
    if (!note || !change.is_object()) {
        return false;
    }
    note->merge_patch(change);
    return true;
}

std::vector<nlohmann::json> CreditLedger::notes(const std::string& sign) const {
    std::lock_guard lock(m_mutex);
    auto found = m_accounts.find(sign);
    if (found == m_accounts.end()) {
        return {};
    }
    return {found->second.notes.rbegin(), found->second.notes.rend()};
}

int64_t requestTime(const ReceivedRequest& received) {
    return std::atoll(received.header("timestamp").value_or("0").c_str());
}

} // namespace devserver
