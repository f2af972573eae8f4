#pragma once
// Every user's credits and the notes of what moved them: the one balance the server keeps, shared
// by the routes that earn credits (the credit tasks, invitations), those that spend them (gift
// exchanges) and those that list them (the score notes). Users are known by their sign (the
// "usersign" header). The accounts are kept in the server's KeptState; every member may be called
// from any thread.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class KeptState;
struct ReceivedRequest;

// The credit tasks (by their "task_id" in the fixtures' task list) that the server's own routes
// award and count: inviting a friend, who entered the user's code, and entering a friend's code.
inline constexpr int64_t InviteFriendTask = 5;
inline constexpr int64_t EnterInviteCodeTask = 6;

class CreditLedger {
public:
    // Keeps the accounts in `kept`; by default in a state of its own, in memory.
    explicit CreditLedger(std::shared_ptr<KeptState> kept = nullptr);

    // The "source_type" of a note: credits earned, or credits spent on a gift.
    static constexpr int Earned = 1;
    static constexpr int Spent = 2;

    // Opens a user's account with their credits and earlier notes (oldest first, as stored in the
    // fixtures; each keeps what it holds and gets an id, the user's id and a "source_type" when it
    // lacks them). A user already known keeps what they have.
    void open(const std::string& sign, int64_t uid, int64_t credits,
              const nlohmann::json& earlierNotes = nlohmann::json::array());
    bool knows(const std::string& sign) const;
    // 0 for a user the ledger does not know.
    int64_t balance(const std::string& sign) const;

    // Adds `score` credits and a note of source type 1 with the keys of `note` besides "id",
    // "user_id", "score", "create_time" and "source_type", which the ledger fills. Returns the note;
    // nullopt for an unknown user.
    std::optional<nlohmann::json> earn(const std::string& sign, int64_t score, int64_t time, nlohmann::json note);
    // Takes `score` credits when the user has that many, with a note of source type 2 built as in
    // earn(). nullopt, and nothing taken, for an unknown user or too few credits.
    std::optional<nlohmann::json> spend(const std::string& sign, int64_t score, int64_t time, nlohmann::json note);
    // Gives back the credits of a spending note (a gift out of stock) and merges `change` into it.
    bool refund(const std::string& sign, int64_t noteID, const nlohmann::json& change);
    // Merges `change` into a stored note (a shipped gift's status and carrier). False when the
    // user has no such note.
    bool updateNote(const std::string& sign, int64_t noteID, const nlohmann::json& change);
    // The user's notes, newest first.
    std::vector<nlohmann::json> notes(const std::string& sign) const;
    // How many times the user earned the credits of the task: each friend who entered the user's code
    // awarded InviteFriendTask once.
    int64_t timesAwarded(const std::string& sign, int64_t taskID) const;

private:
    // {"uid", "credits", "notes" (oldest first)}; nullopt for a user the ledger does not know.
    std::optional<nlohmann::json> account(const std::string& sign) const;
    void keep(const std::string& sign, const nlohmann::json& account);
    nlohmann::json addNote(nlohmann::json& account, int sourceType, int64_t score, int64_t time, nlohmann::json note);
    static nlohmann::json* noteOf(nlohmann::json& account, int64_t noteID);

    std::shared_ptr<KeptState> m_kept;
};

// The app's clock at the time it sent the request: its "timestamp" header in Unix seconds (0 when
// absent, or when it reads as no time the shop counts: a day or a week added to it stays a time),
// so that notes and days follow the clock a test gives the app.
int64_t requestTime(const ReceivedRequest& received);
// The same, none where the header is absent or reads as no such time.
std::optional<int64_t> readableRequestTime(const ReceivedRequest& received);

} // namespace devserver
