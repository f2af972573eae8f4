#pragma once
// The user's credit history as the server pages it ("ScoreTask/getUserScoreNotesList"): the
// request for one page of one record type, and the reading of a reply's entries into records by
// the acceptance rule of the list that asked. The credit records and exchange records screens use
// both.

#include "kit/base/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CreditModel;
class MMHTTPRequest;

class ScoreNotes {
public:
    using Records = std::vector<std::shared_ptr<CreditModel>>;

    static constexpr const char* Path = "ScoreTask/getUserScoreNotesList";
    static constexpr int64_t PageSize = 40;
    // The record types the server filters by.
    static constexpr int32_t AllRecords = 1;
    static constexpr int32_t IncomeRecords = 2;
    static constexpr int32_t ExchangeRecords = 3;

    // Which entries a list takes. The credit records list takes every earning and spending line
    // (a spending line of any level but 2 as a virtual exchange); the exchange records list only
    // gifts of level 1 (virtual) and 2 (physical).
    enum class Acceptance { CreditRecords, ExchangeRecords };

    // "limit/40/page/<page>/type/<type>".
    static std::string pageForm(int64_t page, int32_t type);
    // The GET of one page, not started yet.
    static std::shared_ptr<MMHTTPRequest> requestPage(int64_t page, int32_t type);

    // The records of the reply's "data" list in reply order, whatever its "errno" says; nothing
    // when the reply holds no list. An entry that is no object, or whose numbers cannot be read
    // (an object where a number belongs), is left out and its neighbours are still read.
    static std::optional<Records> recordsOfReply(const kit::Value& reply, Acceptance acceptance);
    // One entry as a record of the kind the rule gives it; null when the rule skips it.
    static std::shared_ptr<CreditModel> recordOfEntry(const kit::Value& entry, Acceptance acceptance);
};
