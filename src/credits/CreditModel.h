#pragma once
// One line of the user's credit history: credits earned by a task or the daily sign-in
// (`scoreForm` 1) or spent on a gift (`scoreForm` 2; a virtual gift comes with its exchange code).
// The credit and exchange record lists read them from the score-notes reply (ScoreNotes); the
// virtual gift page builds one by hand after an exchange to show its code. Nothing changes a
// record once it is read: the list, its rows and the pages opened for it share it.

#include "store/RecordFields.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class CreditModel {
public:
    static constexpr int64_t Income = 1;
    static constexpr int64_t Spending = 2;
    // The gift levels the server gives a spending line.
    static constexpr int64_t VirtualGift = 1;
    static constexpr int64_t PhysicalGift = 2;
    static constexpr int64_t SignInTask = 1;

    // The readers of the reply table: which keys a record of each kind takes.
    enum Reader : unsigned { IncomeReader = 1, VirtualReader = 2, PhysicalReader = 4 };
    static std::span<const RecordField<CreditModel>> fields();
    // The rule of the number fields: a number the server sends as an object or a list is no number
    // and the whole line is left out; JSON null and a missing key keep the default.
    static bool replyNumber(int64_t& field, const kit::Value* found);

    virtual ~CreditModel() = default;

    // A spending line with a physical gift shipped to the user (then it is a CreditEntity).
    virtual bool isPhysicalExchange() const { return false; }
    // A spending line with a virtual gift: its exchange code page can be shown.
    bool isVirtualExchange() const { return scoreForm == Spending && !isPhysicalExchange(); }

    int64_t creID = 0;
    int64_t uid = 0;
    int64_t score = 0;
    int64_t ctime = 0;
    std::string detail;
    std::string useDesc;
    int64_t scoreForm = 0;
    int64_t level = 0;
    int64_t task_id = 0;
    int64_t conNum = 0;
    int64_t totalNum = 0;
    std::string image;
    std::string wcode;
};
