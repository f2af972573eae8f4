/*
 * Answers a user's credit notes a page at a time. The sign in the request's header picks the user,
 * due gifts are shipped, the ledger's notes are filtered by type, and the page is cut from what
 * remains. The route shares ownership of the ledger, which so lives at least as long as the route
 * does.
 */
#include "ScoreNotesRoutes.h"

#include "CreditLedger.h"
#include "DevServer.h"
#include "DevServerErrnos.h"
#include "FixtureFiles.h"
#include "GiftDispatch.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace devserver {

namespace {

constexpr int64_t DefaultLimit = 40;
constexpr int IncomeType = 2;
constexpr int ExchangeType = 3;

// The number the pair starts with, as atoll reads it; `fallback` only when the pair is absent or empty.
int64_t leadingNumberPair(const ReceivedRequest& received, const char* key, int64_t fallback) {
    std::optional<std::string> value = received.pair(key);
    return value && !value->empty() ? std::atoll(value->c_str()) : fallback;
}

// A type other than 2 and 3 lets every note through. So does a pair like "abc", which reads as 0.
bool ofType(const nlohmann::json& note, int64_t type) {
    int sourceType = note.value("source_type", 0);
    if (type == IncomeType) {
        return sourceType == CreditLedger::Earned;
    }
    if (type == ExchangeType) {
        return sourceType == CreditLedger::Spent;
    }
    return true;
}

Reply notesPage(CreditLedger& ledger, const ReceivedRequest& received) {
    std::string sign = received.header("usersign").value_or("");
    Reply reply;
    if (sign.empty()) {
        reply.body = envelope(NotLoggedInErrno, "请先登录");
        return reply;
    }
    // Comes before the notes are read, so that this same answer shows what shipping changes in the
    // ledger.
    shipDueGifts(ledger, sign, requestTime(received));
    int64_t type = leadingNumberPair(received, "type", 1);
    std::vector<nlohmann::json> notes;
    for (const nlohmann::json& note : ledger.notes(sign)) {
        if (ofType(note, type)) {
            notes.push_back(note);
        }
    }
    // Counted over the filtered notes, so that pages have no gaps: of 100 notes with 45 of the
    // type, the second page of 40 holds 5.
    PageSpan span = pageSpanOf(received, static_cast<int64_t>(notes.size()), DefaultLimit);
    nlohmann::json list = nlohmann::json::array();
    for (int64_t index = span.first; index < span.end; ++index) {
        list.push_back(notes[static_cast<size_t>(index)]);
    }
    reply.body = envelope(0, "", list.dump());
    return reply;
}

} // namespace

void addScoreNotesRoutes(DevServer& server, std::shared_ptr<CreditLedger> ledger) {
    server.addRoute("ScoreTask/getUserScoreNotesList",
                    [ledger](const ReceivedRequest& received) { return notesPage(*ledger, received); });
}

} // namespace devserver
