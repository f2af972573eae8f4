/*
 * Keeps each user's credits and notes together as one JSON account, so that a balance and the note
 * explaining it are stored in a single write. Methods that change an account open a change on the
 * kept state, load a copy with account(), alter the copy, store it with keep() and commit.
 * Returning early leaves the stored account as it was. Notes are appended in time of writing and
 * found again by id, which is how a spending note is later refunded or updated.
 */
#include "CreditLedger.h"

#include "FixtureTimes.h"
#include "JsonFields.h"
#include "KeptState.h"
#include "ServerMessages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace devserver {

namespace {

constexpr const char* CreditAccountKind = "credits";
// One sequence numbers the notes of all users, so an id does not start over with each account.
constexpr const char* CreditNoteSequence = "credit note";
constexpr int64_t FirstCreditNoteID = 9001;

} // namespace

// A null `kept` is replaced here, so the other methods use m_kept without checking it.
CreditLedger::CreditLedger(std::shared_ptr<KeptState> kept)
    : m_kept(kept ? std::move(kept) : std::make_shared<KeptState>()) {}

std::optional<nlohmann::json> CreditLedger::account(const std::string& sign) const {
    std::optional<nlohmann::json> found = m_kept->get(CreditAccountKind, sign);
    return found && found->is_object() ? found : std::nullopt;
}

// Replaces the whole account, so `account` must come from a read within the same change, or notes
// added in between would be lost.
void CreditLedger::keep(const std::string& sign, const nlohmann::json& account) {
    m_kept->put(CreditAccountKind, sign, account);
}

void CreditLedger::open(const std::string& sign, int64_t uid, int64_t credits, const nlohmann::json& earlierNotes) {
    KeptState::Change change(*m_kept);
    // Checked inside the change, so that opening an account again neither resets its credits nor
    // repeats its notes.
    if (account(sign)) {
        return;
    }
    // `credits` is taken as the balance already reached; the earlier notes below are history and
    // do not add to it.
    nlohmann::json opened{{"uid", uid}, {"credits", credits}, {"notes", nlohmann::json::array()}};
    for (const auto& earlier : earlierNotes.is_array() ? earlierNotes : nlohmann::json::array()) {
        if (!earlier.is_object()) {
            continue;
        }
        nlohmann::json note = earlier;
        note["id"] = m_kept->next(CreditNoteSequence, FirstCreditNoteID);
        note["user_id"] = uid;
        if (!note.contains("source_type")) {
            note["source_type"] = Earned;
        }
        opened["notes"].push_back(std::move(note));
    }
    keep(sign, opened);
    change.commit();
}

bool CreditLedger::knows(const std::string& sign) const {
    return account(sign).has_value();
}

int64_t CreditLedger::balance(const std::string& sign) const {
    std::optional<nlohmann::json> found = account(sign);
    return found ? wholeNumber(*found, "credits") : 0;
}

// Alters only the caller's copy of the account: the caller adjusts "credits" and then calls
// keep(). The ledger's keys are set after the caller's, so a "score" or "id" passed in `note` is
// overwritten.
nlohmann::json CreditLedger::addNote(nlohmann::json& account, int sourceType, int64_t score, int64_t time,
                                     nlohmann::json note) {
    if (!note.is_object()) {
        note = nlohmann::json::object();
    }
    note["id"] = m_kept->next(CreditNoteSequence, FirstCreditNoteID);
    note["user_id"] = wholeNumber(account, "uid");
    note["score"] = score;
    note["create_time"] = time;
    note["source_type"] = sourceType;
    if (!account["notes"].is_array()) {
        account["notes"] = nlohmann::json::array();
    }
    account["notes"].push_back(note);
    return note;
}

std::optional<nlohmann::json> CreditLedger::earn(const std::string& sign, int64_t score, int64_t time,
                                                 nlohmann::json note) {
    KeptState::Change change(*m_kept);
    std::optional<nlohmann::json> found = account(sign);
    if (!found) {
        return std::nullopt;
    }
    (*found)["credits"] = wholeNumber(*found, "credits") + score;
    nlohmann::json added = addNote(*found, Earned, score, time, std::move(note));
    keep(sign, *found);
    change.commit();
    return added;
}

std::optional<nlohmann::json> CreditLedger::spend(const std::string& sign, int64_t score, int64_t time,
                                                  nlohmann::json note) {
    KeptState::Change change(*m_kept);
    std::optional<nlohmann::json> found = account(sign);
    // A negative score would raise the balance when subtracted. Spending everything is allowed: 50
    // credits less 50 leaves 0.
    if (!found || score < 0 || wholeNumber(*found, "credits") < score) {
        return std::nullopt;
    }
    (*found)["credits"] = wholeNumber(*found, "credits") - score;
    nlohmann::json added = addNote(*found, Spent, score, time, std::move(note));
    keep(sign, *found);
    change.commit();
    return added;
}

// The pointer leads into `account` itself, so it is good only while that copy lives and its notes
// array is not added to.
nlohmann::json* CreditLedger::noteOf(nlohmann::json& account, int64_t noteID) {
    nlohmann::json& notes = account["notes"];
    if (!notes.is_array()) {
        return nullptr;
    }
    for (auto& note : notes) {
        if (note.is_object() && note.value("id", int64_t(0)) == noteID) {
            return &note;
        }
    }
    return nullptr;
}

// Works once for each spending note: with 120 credits, spending 50 leaves 70, the refund restores
// 120, and a second refund finds "refunded" set and returns false. Earning notes are refused too.
bool CreditLedger::refund(const std::string& sign, int64_t noteID, const nlohmann::json& change) {
    KeptState::Change kept(*m_kept);
    std::optional<nlohmann::json> found = account(sign);
    nlohmann::json* note = found ? noteOf(*found, noteID) : nullptr;
    if (!note || note->value("source_type", 0) != Spent || note->value("refunded", false)) {
        return false;
    }
    (*found)["credits"] = wholeNumber(*found, "credits") + note->value("score", int64_t(0));
    (*note)["refunded"] = true;
    // Merged after the flag is set, so a "refunded" key in `change` would override it.
    if (change.is_object()) {
        note->merge_patch(change);
    }
    keep(sign, *found);
    return kept.commit();
}

bool CreditLedger::updateNote(const std::string& sign, int64_t noteID, const nlohmann::json& change) {
    KeptState::Change kept(*m_kept);
    std::optional<nlohmann::json> found = account(sign);
    nlohmann::json* note = found ? noteOf(*found, noteID) : nullptr;
    if (!note || !change.is_object()) {
        return false;
    }
    // A merge patch replaces the keys it names, removes those given as null and leaves the others.
    // The balance is not recalculated, even if "score" changes.
    note->merge_patch(change);
    keep(sign, *found);
    return kept.commit();
}

// Stored oldest first, so the copy is made from the back.
std::vector<nlohmann::json> CreditLedger::notes(const std::string& sign) const {
    std::optional<nlohmann::json> found = account(sign);
    if (!found || !(*found)["notes"].is_array()) {
        return {};
    }
    const nlohmann::json& notes = (*found)["notes"];
    return {notes.rbegin(), notes.rend()};
}

// Counted from the notes, with no separate counter to keep in step. A note without "task_id" reads
// as task 0, so asking for task 0 counts earned notes that belong to no task.
int64_t CreditLedger::timesAwarded(const std::string& sign, int64_t taskID) const {
    std::vector<nlohmann::json> all = notes(sign);
    return std::count_if(all.begin(), all.end(), [taskID](const nlohmann::json& note) {
        return note.is_object() && note.value("source_type", 0) == Earned &&
               note.value("task_id", int64_t(0)) == taskID;
    });
}

// Rounds down to whole seconds: 1000.9 becomes 1000.
std::optional<int64_t> readableRequestTime(const ReceivedRequest& received) {
    std::optional<double> time = signedAppTimeOf(received);
    return time ? std::optional(static_cast<int64_t>(std::floor(*time))) : std::nullopt;
}

// A result of 0 does not tell a missing time from a real 0; callers that need the difference use
// readableRequestTime().
int64_t requestTime(const ReceivedRequest& received) {
    return readableRequestTime(received).value_or(0);
}

} // namespace devserver
