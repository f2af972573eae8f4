#pragma once
// The user's credit history, page by page ("ScoreTask/getUserScoreNotesList/limit/L/page/P/type/T"):
// the notes of the credit ledger, newest first, all of them (type 1), the credits earned (type 2)
// or the gifts exchanged (type 3), the gifts due by the request's time shipped (GiftDispatch.h). A
// request without a sign is refused as not logged in.

#include <memory>

namespace devserver {

class CreditLedger;
class DevServer;

void addScoreNotesRoutes(DevServer& server, std::shared_ptr<CreditLedger> ledger);

} // namespace devserver
